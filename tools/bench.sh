#!/usr/bin/env bash
# make bench: builds the native benchmarks and runs them (five repetitions, medians), then
# prints the ratio of the engine's tick to the same work in Lua 5.4; then the size of the
# module, and the benchmark of the whole update cycle under Wine (bench/cycle), with every
# process of it pinned to one processor.
#
# CYCLE_CPU picks the processor (default 0), CYCLE_RUNS the runs (default 3); CYCLE_QUICK=1
# runs short phases only, to check that everything works; CYCLE_CLIENTS=N runs only the
# configurations of N clients (after the host alone); CYCLE_ONLY=1 skips the native benchmarks.
set -uo pipefail
source "$(dirname "$0")/common.sh"

bench="$native_dir/bench/script_bench"
results="$native_dir/results/bench.csv"
cycle_dir="$win_dir/bench/cycle"
cycle_run="$cycle_dir/run"
module="$win_dir/src/plugin/gen_tunepost.dll"
cpu=${CYCLE_CPU:-0}
runs=${CYCLE_RUNS:-3}

run_bench() {
  mkdir -p "$native_dir/results"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=csv
}

# CPU time of a benchmark's median, from the CSV the run wrote.
median_cpu() {
  awk -F, -v name="\"$1_median\"" '$1 == name { print $4 }' "$results"
}

# The folder the cycle benchmark runs in: the clients (QIP keeps its profiles beside
# itself; the R&Q of today runs as today\R&Q.exe with our R&Q plug-in in its plugins
# folder), the module with DelayV 0 so that cycles follow each other at the timer's
# shortest interval, the playlist, and an empty command file for the clients.
prepare_cycle_run() {
  rm -rf "$cycle_run"
  mkdir -p "$cycle_run/Plugins" "$cycle_run/today/plugins"
  cp "$win_dir/testbed/qip/qip.exe" "$win_dir/testbed/rnq/rnq.exe" "$cycle_dir/cycle_bench.exe" "$cycle_run/"
  cp "$win_dir/testbed/rnq_today/rnq_today.exe" "$cycle_run/today/R&Q.exe"
  cp "$win_dir/src/rnq_plugin/tunepost_rnq.dll" "$cycle_run/today/plugins/"
  cp "$module" "$cycle_run/Plugins/"
  printf '[ICQ client status_Russian]\r\nDelayV.Value=0\r\n' >"$cycle_run/Plugins/gen_tunepost.dll.ini"
  cp "$top/bench/cycle/bench.playlist" "$cycle_run/"
  : >"$cycle_run/empty.commands"
}

# One wine server of the prefix's own, started here so that its CPU can be read from /proc,
# and everything (Xvfb, server, host, clients) on one processor: unpinned, the figures of
# this two-processor machine vary several times between runs.
run_cycle_bench() {
  local quick=""
  [ "${CYCLE_QUICK:-0}" = 1 ] && quick="--quick"
  [ -n "${CYCLE_CLIENTS:-}" ] && quick="$quick --clients $CYCLE_CLIENTS"
  wineserver -k >/dev/null 2>&1 || true
  env LC_ALL=$wine_locale taskset -c "$cpu" xvfb-run -a sh -c '
    wineserver -f -p &
    server=$!
    display=$(pgrep -f "Xvfb $DISPLAY( |\$)" | head -n 1)
    sleep 1
    wine "$1/cycle_bench.exe" --folder "Z:$(echo "$1" | tr / \\\\)" --server-pid $server \
      --display-pid "${display:-0}" \
      --clock-ticks "$(getconf CLK_TCK)" --runs "$2" \
      --pinned "host, clients, wineserver and Xvfb pinned to processor $3 (taskset -c $3)" $4
    status=$?
    wineserver -k
    wait $server
    exit $status' sh "$cycle_run" "$runs" "$cpu" "$quick"
}

step "setup" "$top/tools/setup.sh"
if [ "${CYCLE_ONLY:-0}" != 1 ]; then
  step "configure native build" configure_native
  step "build benchmarks" quiet ninja -C "$native_dir" -j "$jobs" bench/script_bench
  step "run benchmarks" run_bench
  tick=$(median_cpu Tick)
  lua=$(median_cpu LuaTick)
  awk -v a="$tick" -v b="$lua" 'BEGIN { printf "== (a)/(b): engine tick %.0f ns / Lua tick %.0f ns = %.2f\n", a, b, a / b }'
fi

step "configure Windows build" configure_win
step "build the module and the cycle benchmark" quiet ninja -C "$win_dir" -j "$jobs" gen_tunepost cycle_bench qip rnq \
  rnq_today tunepost_rnq
echo "== module: gen_tunepost.dll $(stat -c %s "$module") bytes"
step "prepare the Wine prefix" wine_prefix
step "prepare the cycle benchmark" prepare_cycle_run
step "run the cycle benchmark" run_cycle_bench
