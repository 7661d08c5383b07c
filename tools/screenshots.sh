#!/usr/bin/env bash
# The README's pictures: builds the Windows build, opens the configuration dialog with the
# built-in settings in the stand-in player under Xvfb, takes the dialog and the Test button's
# message box from the screen, then runs the installer into a folder holding the stand-in
# player as winamp.exe, with the R&Q plug-in into a folder holding a 32-bit program as
# R&Q.exe, and takes its finish page (dialog_pictures.exe), and writes them as
# docs/images/settings-dialog.png, test-message.png and installer-finish.png. Run it again
# whenever the dialog or the installer changes.
set -uo pipefail
source "$(dirname "$0")/common.sh"

step "setup" "$top/tools/setup.sh"
step "configure Windows build" configure_win
step "build Windows" build_win

# A prefix of its own in which Wine draws the windows' title bars and borders itself: Xvfb
# has no window manager to draw them, and the pictures should show the dialog whole.
export WINEPREFIX="$win_dir/pictures-prefix"
pictures_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  quiet env LC_ALL=$wine_locale xvfb-run -a sh -c \
    'wineboot -i && wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f && wineserver -w'
}
step "prepare the pictures' Wine prefix" pictures_prefix

version=$(sed -n 's/^project(TunepostOpen VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
installer="$win_dir/installer/tunepost-open-$version-setup.exe"
[ -f "$installer" ] || { echo "screenshots: no installer was built (is makensis installed?)" >&2; exit 1; }

work="$win_dir/pictures"
rm -rf "$work"
mkdir -p "$work/Plugins" "$work/out" "$work/Winamp" "$work/R&Q"
cp "$win_dir/testbed/player/winamp_standin.exe" "$work/Winamp/winamp.exe"
# The installer reads only R&Q's program header, for its bitness.
cp "$win_dir/testbed/player/winamp_standin.exe" "$work/R&Q/R&Q.exe"
# The shipped module, with no settings file: the dialog shows the built-in settings.
cp "$win_dir/src/plugin/gen_tunepost.dll" "$work/Plugins/"
trap stop_wine EXIT

winpath() { echo "Z:$1" | tr / '\\'; }

echo "== the dialog, the Test message box and the installer's finish page, taken from the screen"
env LC_ALL=$wine_locale xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  wine "$1" "$2" "$3" "$4" "$5" "$6" "$7"; status=$?; wineserver -w; exit $status' sh \
  "$win_dir/tests/windows/dialog_pictures.exe" "$(winpath "$win_dir/testbed/player/winamp_standin.exe")" \
  "$(winpath "$work")" "$(winpath "$work/out")" "$(winpath "$installer")" "$(winpath "$work/Winamp")" \
  "$(winpath "$work/R&Q")"
status=$?
if [ $status -ne 0 ]; then
  echo "FAILED: dialog_pictures.exe ended with $status" >&2
  exit 1
fi

mkdir -p "$top/docs/images"
convert "$work/out/dialog.bmp" -strip "$top/docs/images/settings-dialog.png" &&
  convert "$work/out/test-message.bmp" -strip "$top/docs/images/test-message.png" &&
  convert "$work/out/installer-finish.bmp" -strip "$top/docs/images/installer-finish.png" || exit 1
identify "$top/docs/images/settings-dialog.png" "$top/docs/images/test-message.png" \
  "$top/docs/images/installer-finish.png"
