#!/usr/bin/env bash
# make native-test: the native build only (the script engine, the settings and text core,
# tunepost-script and the portable tests), without the cross compiler, Wine or Xvfb. Ends
# with the same summary line as make test, over the native tests alone.
set -uo pipefail
source "$(dirname "$0")/common.sh"

step "setup (native packages)" "$top/tools/setup.sh" native
step "configure native build" configure_native
step "build native" build_native

rm -f "$native_dir"/results/*.xml
echo "== native tests"
(cd "$native_dir" && ctest --output-on-failure)
native_status=$?

"$top/tools/summary.sh" "$native_dir"
summary_status=$?
if [ $native_status -ne 0 ] || [ $summary_status -ne 0 ]; then
  exit 1
fi
