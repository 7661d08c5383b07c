// The player's main window: the Unicode window plug-ins get as hwndParent, subclass, query
// and command. Its procedure answers the queries, carries out the play-control commands, runs
// the player's own timers and closes the player as the real one does.
#pragma once

#include <windows.h>

#include "player_context.h"

namespace standin {

constexpr const char* kMainWindowClass = "Winamp v1.x";

// Creates the main window and its pop-up menu; the player must outlive the window.
HWND CreateMainWindow(HINSTANCE instance, PlayerContext& player);

// Shows the current entry and play state in the window title.
void UpdateTitle(PlayerContext& player);

// Logs whether the window is still a Unicode one and its caption as it reads now.
void LogCaption(PlayerContext& player);

// Logs the main pop-up menu's entries, one line each.
void LogMainMenu(PlayerContext& player);

// The system menu's "Winamp" submenu (the taskbar's menu offers the main menu there); null
// when the system menu has none.
HMENU SystemMenuWinamp(HWND window);

// Logs that submenu's entries, one line each, their texts as the menu holds them (wide, the
// log's UTF-8).
void LogSystemMenu(PlayerContext& player);

// Whether the window's procedure is the player's own again (no subclass left in place).
bool HasOwnProcedure(HWND window);

}  // namespace standin
