#!/usr/bin/env bash
# make test: set up, build both builds and the sanitizer build of the core tests, run the
# native tests, the same core tests under sanitizers, then the Windows tests under Wine,
# and close with one summary line over every test case of all of them.
set -uo pipefail
source "$(dirname "$0")/common.sh"

step "setup" "$top/tools/setup.sh"
step "configure native build" configure_native
step "build native" build_native
step "configure sanitizer build" configure_asan
step "build core tests with sanitizers" build_asan
step "configure 64-bit R&Q plug-in build" configure_win64
step "build 64-bit R&Q plug-in" build_win64
step "configure Windows build" configure_win
step "build Windows" build_win
step "build fuzzers" "$top/tools/fuzz.sh" --build
step "prepare the Wine prefix" wine_prefix

rm -f "$native_dir"/results/*.xml "$asan_dir"/results/*.xml "$win_dir"/results/*.xml \
  "$win_dir"/results/*.parts
trap stop_wine EXIT
tests_started=$SECONDS

echo "== native tests"
(cd "$native_dir" && ctest --output-on-failure)
native_status=$?

# A report of either sanitizer ends the program at once: its XML report is then missing,
# which the summary counts as a failure, and ctest sees the failing exit.
echo "== native core tests under address and undefined-behaviour sanitizers"
(cd "$asan_dir" && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -R '^core_tests$')
asan_status=$?

# Side by side, each lane a Wine with its own prefix and display (tools/wine_lanes.py). The
# lanes mostly wait, so there are more of them than processors.
lanes=${TEST_LANES:-$((jobs * 4 > 4 ? jobs * 4 : 4))}
# The fuzzers briefly: make fuzz runs them for long.
echo "== fuzzers, a few seconds each"
"$top/tools/fuzz.sh" --brief
fuzz_status=$?

echo "== Windows tests under Wine, $lanes lanes"
LC_ALL_WINE=$wine_locale python3 "$top/tools/wine_lanes.py" "$win_dir" "$WINEPREFIX" "$lanes"
win_status=$?

"$top/tools/summary.sh" "native=$native_dir" \
  "native under sanitizers (the core tests again)=$asan_dir" "Windows under Wine=$win_dir"
summary_status=$?
echo "time: tests $((SECONDS - tests_started)) s, make test $SECONDS s"
if [ $native_status -ne 0 ] || [ $asan_status -ne 0 ] || [ $fuzz_status -ne 0 ] || [ $win_status -ne 0 ] ||
  [ $summary_status -ne 0 ]; then
  exit 1
fi
