// The plug-in's own messages to the user, apart from the script engine's diagnostics and
// the captions the settings carry: one table of texts in code page 1251, so that a
// translation touches this one place.
#pragma once

#include <cstdint>

#include "support/text.h"

enum class Notice {
  // The save could not write where it meant to (the place named).
  SaveFailed,
  // The save wrote its files but could not remove an older copy that a later load would
  // read instead (the copy named).
  OlderCopyKept,
  // The settings file could not be read (the file named): the defaults are in use, and the
  // file is not written over, so OK cannot save.
  SettingsUnreadable,
  // The script file could not be read (the file named): the default script runs, and the
  // file is not written over.
  ScriptUnreadable,
  // The script file holds a NUL character (the file named): only the text before it is read,
  // and the file is not written over.
  ScriptCutAtNul,
  // The script file held characters that code page 1251 lacks (how many): each became "?".
  ScriptUnmapped,
  // OK is about to write the script over a file that another program changed since it was
  // read (the file named): the user says whether to write over it.
  ScriptChangedOnDisk,
  // OK is about to write the script, and the file held characters that code page 1251 lacks
  // (how many): they would be "?" from then on; the user says whether to write.
  ScriptCharactersLost,
  // The script was written but the settings file could not be (the place named): the save
  // is not whole.
  ScriptSavedSettingsNot,
  // Another player runs the plug-in with the same settings and keeps the clients' statuses:
  // this copy stays out of their way (the tray tip).
  AnotherPlayerPosts,
  // The player menu's entry of the pause, while posting runs and while it is paused, and the
  // tray tip while it is paused.
  PauseEntry,
  ResumeEntry,
  PausedTip,
  // The tray tip while a cycle's writes into the clients are not made because the restore
  // journal cannot record them first: a journal the last run left is held open by another
  // program, or the journal could not be written.
  JournalHeldTip,
  JournalFailedTip,
  // The tray tip while our plug-in in R&Q refuses the cycle's set because it cannot read the
  // texts the set would write over exactly (characters the code page lacks, picture 0's
  // hidden texts): that R&Q keeps its status, and the next cycle tries again.
  RnqTextsRefusedTip,
};

// The title of the plug-in's message boxes.
extern const char kNoticeTitle[];

// The notice's text with "%1" replaced by the detail (a path or a number).
Text NoticeText(Notice notice, const Text& detail);
