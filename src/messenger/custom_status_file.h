// QIP's custom status file "_st_cust.txt" in the account's profile folder: one line per
// status picture, the short text, the separator and the long text, each line ended by
// CR LF. When QIP's status form has gone, the user's saved texts go back into the file.
#pragma once

#include "messenger/client.h"

extern const char kCustomStatusFileName[];
extern const char kCustomStatusSeparator[];

// A text as QIP keeps it in the file: every CR and every LF inside it a blank, since one
// entry is one line.
Text QipStoredText(const Text& text);
// The file's text with line 0 emptied and the entry of the plug-in's last texts (LastSet)
// replaced by the saved texts.
Text RestoredCustomStatusText(const TClient& slot, const Text& text);
// The texts the file keeps for the picture (line n for picture n); false when the file has
// no such line.
bool CustomStatusEntry(const Text& text, int32_t picture, TStatus& entry);
// Whether the file's text still holds the entry of the plug-in's last texts, that is, whether
// an edit not made yet still has something to give back.
bool CustomStatusFileStillHolds(const Text& text, const TStatus& lastSet);
// What became of an edit of the file.
enum class FileEditOutcome {
  kDone,               // written back
  kNothingToGiveBack,  // no picture seen, no file, not text, or the plug-in's texts gone
  kNotNow,             // the file could not be read or written now (held open): try again
};
// The edit of RestoredCustomStatusText, made whole or not at all. A retry touches the file
// only while it still holds the plug-in's last texts.
FileEditOutcome EditCustomStatusFile(const TClient& slot, bool retry);
// True when the file was found and written back.
bool RestoreCustomStatusFile(TClient& slot);
