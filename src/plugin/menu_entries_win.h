// The plug-in's two entries in the player's main menu: the settings, and the pause of posting.
// The player shows that menu in its window and once more as the "Winamp" submenu of the
// taskbar's menu (the window's system menu), whose picks come as WM_SYSCOMMAND rather than
// WM_COMMAND. The entries' ids are the player's to hand out, so that no other plug-in's entry
// shares them; their texts are code page 1251, the player's menus Unicode.
#pragma once

#include <windows.h>

#include "support/text.h"

// The ids of a player that hands out none (one older than 5).
constexpr UINT kMenuCommandId = 2005;
constexpr UINT kPauseCommandId = 2006;
extern const char kMenuEntryText[];

// Asks the player for the two ids once; they serve from then until the module is unloaded,
// so that a later init (the dialog's) finds its entries under the same ids. The player's
// answers pass the host window's procedure: asked before the subclass reacts to them.
void SettleMenuEntryIds();

// Both entries at the menu's end, the pause entry with the text and check mark given; nothing
// without a menu or when the settings keep the entries out of it. Removing takes them away.
void AddMenuEntries(HMENU menu, const Text& pauseText, bool paused);
void RemoveMenuEntries(HMENU menu);
// The pause entry's text and check mark changed in place.
void ShowPauseEntry(HMENU menu, const Text& pauseText, bool paused);

enum class MenuPick { None, Settings, Pause };
// Which entry a message to the host window picks: a click in the main menu (WM_COMMAND with a
// high word of 0) or in the taskbar's "Winamp" submenu (WM_SYSCOMMAND with the id as it is).
MenuPick PickedEntry(UINT message, WPARAM wParam);
