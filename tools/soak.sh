#!/usr/bin/env bash
# make soak: builds the Windows build and runs the soak benchmark under Wine: the module in
# the stand-in player at the shortest interval with three clients for 3000 cycles, printing
# the player's private bytes, handles, USER and GDI objects and cycles per second.
set -uo pipefail
source "$(dirname "$0")/common.sh"

step "setup" "$top/tools/setup.sh"
step "configure Windows build" configure_win
step "build soak" quiet ninja -C "$win_dir" -j "$jobs" bench/soak/soak.exe
step "prepare the Wine prefix" wine_prefix
trap stop_wine EXIT
echo "== soak"
(cd "$win_dir" && env LC_ALL=$wine_locale xvfb-run -a sh -c 'wine bench/soak/soak.exe; status=$?; wineserver -w; exit $status')
