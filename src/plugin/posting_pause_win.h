// Pausing the posting from the player's menu: a second entry beside the plug-in's own gives
// every client the user's own status back and keeps the update cycles from writing to the
// clients until it is picked again; the tray icon's tip says so meanwhile.
#pragma once

#include "support/text.h"

// Read from the settings file at init, changed only by the menu entry (which writes it back
// at once); module-wide from then until the next init.
extern bool PostingPaused;

// The entry's text: it offers to pause, or, while paused, to resume. In Russian when the
// dialog's language is Russian, in English otherwise.
Text PauseEntryText();
// The tray icon's tip: empty, or that posting is paused.
Text PauseTipText();

// The menu entry's work: the pause switched, kept in the settings file, and shown.
void TogglePostingPause();
// Gives the user's status back to every slot the plug-in still holds; a client that does not
// answer keeps its slot, and the next call (the next cycle of the pause) asks it again.
void RestoreHeldSlots();
