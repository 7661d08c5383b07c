// What the system does to the player from outside, played on request of the script: a
// full-screen program opening and closing, the session's end, Explorer's restart with the
// tray icons it loses, and a look at whether a tray icon is there.
#pragma once

#include <windows.h>

#include <vector>

#include "player_context.h"

namespace standin {

// The full-screen monitor sees a program open and then close: timer 99, then timer 100, on
// the main window.
void PlayFullscreenProgram(PlayerContext& player);

// WM_QUERYENDSESSION, then WM_ENDSESSION with its answer; when the session ends the player's
// window procedure ends the process, so this returns only when it goes on running.
void PlayEndSession(PlayerContext& player);

// Explorer restarts: the main window's tray icons with these ids are gone, and every top-level
// window hears "TaskbarCreated".
void PlayTaskbarRestart(PlayerContext& player, const std::vector<UINT>& iconIds);

// Logs whether the main window has a tray icon with this id.
void LogTrayIcon(PlayerContext& player, UINT iconId);

}  // namespace standin
