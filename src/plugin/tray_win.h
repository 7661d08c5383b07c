// The plug-in's tray icon and its balloon: the record the shell is handed, sized for the
// shell that runs, the picture taken from the host player, and the three operations.
#pragma once

#include <windows.h>

#include <cstdint>

#include "messenger/restore_journal_win.h"
#include "support/text.h"

constexpr UINT kTrayIconId = 1000;

// The shell library's version times 100 (6.00 gives 600); 400 until a probe succeeds.
extern int32_t ShellVersion;

// Asks the shell library for its version; a failed probe leaves ShellVersion as it was.
int32_t ProbeShellVersion();
// How many bytes of the record the shell of this version reads.
uint32_t TrayRecordSize(int32_t shellVersion);
// The host's own tray picture as its INI file names it, or the module's "MAINICON".
HICON LoadTrayIcon();
// Removes the icon, and adds it again while the plug-in is enabled with SetTray set.
void SetUpTrayIcon();
void RemoveTrayIcon();
// Shows the text in the icon's balloon: its first line as the title, the rest as the
// body. A text without a second line takes any balloon down and opens none.
void ShowTrayText(const Text& text);
// Shows the text as the icon's tip (empty: no tip), while the icon is there.
void ShowTrayTip(const Text& text);
// The icon's one tip: that another player keeps the statuses, for as long as it does (the
// pause of this copy changes nothing in the clients then); else that posting is paused;
// else, while the cycles' writes are not made because the journal cannot record them, why;
// else, while our plug-in in an R&Q refuses the cycle's set over texts it cannot read
// exactly, that; else none.
Text TrayTipText();
// What became of a cycle's writes: the journal's outcome ahead of them, and whether an R&Q
// refused its set over its texts. The tip changes with them, told once when they change, not
// at every cycle that finds the same.
void ShowCycleOutcome(JournalAhead journal, bool rnqTextsRefused);
// False once no balloon can be showing: none was asked for since the last one was taken
// down or the icon was added.
bool TrayBalloonMayShow();
