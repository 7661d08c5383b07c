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
step "prepare the Wine prefix" wine_prefix

rm -f "$native_dir"/results/*.xml "$asan_dir"/results/*.xml "$win_dir"/results/*.xml
trap stop_wine EXIT

echo "== native tests"
(cd "$native_dir" && ctest --output-on-failure)
native_status=$?

# A report of either sanitizer ends the program at once: its XML report is then missing,
# which the summary counts as a failure, and ctest sees the failing exit.
echo "== native core tests under address and undefined-behaviour sanitizers"
(cd "$asan_dir" && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -R '^core_tests$')
asan_status=$?

echo "== Windows tests under Wine"
(cd "$win_dir" && env LC_ALL=$wine_locale xvfb-run -a sh -c 'ctest --output-on-failure; status=$?; wineserver -w; exit $status')
win_status=$?

"$top/tools/summary.sh" "native=$native_dir" \
  "native under sanitizers (the core tests again)=$asan_dir" "Windows under Wine=$win_dir"
summary_status=$?
if [ $native_status -ne 0 ] || [ $asan_status -ne 0 ] || [ $win_status -ne 0 ] ||
  [ $summary_status -ne 0 ]; then
  exit 1
fi
