#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers), one per reader of outside input, and runs each in turn for FUZZ_SECONDS
# (default 600) on a corpus seeded from the tests' files. Per target it prints the
# executions, the coverage and the slowest input of the corpus. The first crash, sanitizer
# report or broken property stops the run and names the saved input (under
# build/fuzz/artifacts/<target>/). FUZZ_TARGETS="a b" runs only those targets.
set -uo pipefail
source "$(dirname "$0")/common.sh"

fuzz_dir="$top/build/fuzz"
seconds=${FUZZ_SECONDS:-600}
all_targets="script_fuzzer custom_status_fuzzer profile_fuzzer journal_fuzzer script_file_fuzzer db5_fuzzer"
targets=${FUZZ_TARGETS:-$all_targets}
# An input slower than this would hold up the player's window for a noticeable moment.
slow_ms=100

configure_fuzz() {
  quiet cmake -S "$top" -B "$fuzz_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DTUNEPOST_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

build_fuzzers() {
  # shellcheck disable=SC2086
  quiet ninja -C "$fuzz_dir" -j "$jobs" $targets
}

# Seeds of a target: the engine's in its code page (the default script as it is, the test
# scripts converted); the script file's the test scripts in each encoding; the other file
# readers' checked in under fuzz/seeds/, made from the tests' cases. A test script that is
# not UTF-8 (some are, on purpose, in another encoding) is a seed as it stands.
make_seeds() {
  local target=$1 seeds="$fuzz_dir/seeds/$1"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$fuzz_dir/corpus/$target" "$fuzz_dir/artifacts/$target"
  case $target in
    script_fuzzer)
      cp "$top/resources/default.script" "$seeds/default.script"
      for file in "$top"/tests/scripts/*.tps "$top"/cli/testdata/*.tps; do
        local seed
        seed="$seeds/$(basename "$file")"
        iconv -f UTF-8 -t CP1251 "$file" >"$seed" 2>/dev/null || cp "$file" "$seed"
      done
      ;;
    script_file_fuzzer)
      # The tests' scripts in each encoding an editor may choose.
      for file in "$top"/tests/scripts/*.tps "$top"/cli/testdata/*.tps; do
        local name
        name=$(basename "$file" .tps)
        cp "$file" "$seeds/$name.as-is"
        iconv -f UTF-8 -t CP1251 "$file" >"$seeds/$name.cp1251" 2>/dev/null || {
          rm -f "$seeds/$name.cp1251"
          continue
        }
        { printf '\357\273\277' && cat "$file"; } >"$seeds/$name.utf8-mark"
        { printf '\377\376' && iconv -f UTF-8 -t UTF-16LE "$file"; } >"$seeds/$name.utf16"
      done
      cp "$top/resources/default.script" "$seeds/default.cp1251"
      ;;
    *) cp "$top/fuzz/seeds/${target%_fuzzer}"/* "$seeds/" ;;
  esac
}

fuzz_options() {
  local target=$1
  echo "-timeout=5 -rss_limit_mb=2048 -print_final_stats=1"
  # Room for the tests' longest script in UTF-16.
  if [ "$target" = script_file_fuzzer ]; then echo "-max_len=10000"; else echo "-max_len=4096"; fi
  [ "$target" = script_fuzzer ] && echo "-dict=$top/fuzz/script.dict"
}

# The file readers' targets write their file on every run: in memory when the system has a
# memory file system (twenty times as many runs), else inside the build folder.
scratch_dir() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    echo /dev/shm
  else
    mkdir -p "$fuzz_dir/scratch"
    echo "$fuzz_dir/scratch"
  fi
}

fuzz() {
  local target=$1 log="$fuzz_dir/$1.log"
  shift
  # shellcheck disable=SC2046
  TMPDIR=$(scratch_dir) "$fuzz_dir/fuzz/$target" "$fuzz_dir/corpus/$target" \
    "$fuzz_dir/seeds/$target" $(fuzz_options "$target") -max_total_time="$seconds" "$@" \
    -artifact_prefix="$fuzz_dir/artifacts/$target/" >"$log" 2>&1
  local status=$?
  grep -E '^#[0-9]+.*(pulse|DONE)' "$log" | tail -n 3
  if [ $status -ne 0 ]; then
    grep -E -A 12 'ERROR|PROPERTY BROKEN|SUMMARY|runtime error' "$log" | head -n 60 >&2
    echo "crashing input: $(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)" >&2
    echo "full log: $log" >&2
  fi
  return $status
}

# Each corpus input replayed twice, timed by libFuzzer itself; an input's time is the
# shorter of its two, so that a moment of a busy machine does not count as a slow input.
# Prints the slowest: its time in ms and its file.
slowest() {
  local target=$1 round
  for round in 1 2; do
    find "$fuzz_dir/corpus/$target" -type f -print0 |
      TMPDIR=$(scratch_dir) xargs -0 -n 500 "$fuzz_dir/fuzz/$target" -runs=1 2>&1 |
      sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p'
  done | sort -k2,2 -k1,1n | sort -s -u -k2,2 | sort -rn | sed -n 1p
}

report() {
  local target=$1 log="$fuzz_dir/$1.log" done_line executions slow
  done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  slow=$(slowest "$target")
  [ -n "$slow" ] || slow="? (no input replayed)"
  echo "$target: ${executions:-?} executions in $seconds s;" \
    "coverage $(echo "$done_line" | grep -o 'cov: [0-9]*' | cut -d' ' -f2) edges," \
    "$(echo "$done_line" | grep -o 'ft: [0-9]*' | cut -d' ' -f2) features," \
    "$(echo "$done_line" | grep -o 'corp: [0-9]*' | cut -d' ' -f2) corpus inputs;" \
    "slowest input ${slow%% *} ms (${slow#* })"
  [ "${slow%% *}" != "?" ] && [ "${slow%% *}" -le "$slow_ms" ] || {
    echo "$target: an input takes more than $slow_ms ms" >&2
    return 1
  }
}

# For make test: "fuzz.sh --build" builds every target; "fuzz.sh --brief" then runs each over
# its seeds and a few thousand inputs more, a few seconds each, so that no target can stop
# building or running unseen. No slowest-input check there: the machine is busy with the
# other tests.
if [ "${1:-}" = --build ]; then
  step "configure fuzz build" configure_fuzz
  step "build fuzzers" build_fuzzers
  exit 0
fi
if [ "${1:-}" = --brief ]; then
  seconds=${FUZZ_SECONDS:-3}
  step "build fuzzers" build_fuzzers
  for target in $targets; do
    step "seed $target" make_seeds "$target"
    step "fuzz $target briefly" fuzz "$target" -runs=3000 >/dev/null
    echo "  $target: $(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_dir/$target.log") inputs, no fault"
  done
  exit 0
fi

step "setup" "$top/tools/setup.sh"
step "configure fuzz build" configure_fuzz
step "build fuzzers ($targets)" build_fuzzers
summary=()
slow_found=0
for target in $targets; do
  step "seed $target" make_seeds "$target"
  step "fuzz $target for $seconds s" fuzz "$target"
  line=$(report "$target") || slow_found=1
  echo "$line"
  summary+=("$line")
done
echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $slow_found
