// The restore journal: what each client slot has to give back to the user, kept on disk
// while the plug-in's texts show in a client, so that a run that did not end in order (the
// player crashed or was killed) can be mended at the next start. It lies beside the settings
// files, named like them ("gen_tunepost.dll.journal"); deleting it is always safe.
//
// Format: plain text in code page 1251, every line ended by CR LF:
//
//   Tunepost Open restore journal<TAB>2
//   <entry>                                  one line per client to give back to
//   end<TAB><number of entries>
//
// An entry is 15 fields separated by TABs: client kind ("QIP", "RnQ" for R&Q worked
// through its status form, "RnQPlugin" for R&Q worked through our plug-in), account (the main
// window's text), profile folder, executable path, saved picture, saved short text, saved
// long text, last-set picture, last-set short text, last-set long text, pending file edit
// ("1" or "0"), a write whose outcome is not known ("1" or "0"), and that write's picture,
// short text and long text (the client shows them or the last-set ones). A journal of
// version 1 has the first 11 fields only, and is read as well. Pictures are decimal numbers from
// -1. Inside texts a backslash escapes a backslash ("\\"), a TAB ("\t"), a CR ("\r") and an LF
// ("\n"), so an entry is always one line. The end line makes a file cut off anywhere fail to read;
// a journal that is not whole and well formed is never trusted in part.
#pragma once

#include <vector>

#include "messenger/client.h"

// The slot kinds a journal entry names, as the client descriptors name them.
extern const char kJournalQip[];
extern const char kJournalRnq[];
extern const char kJournalRnqLink[];

// Every client slot, every file edit still to be made and every entry of a journal left
// behind that still waits for its client: each at most one per client, and clients fewer
// than this by far. A damaged count above it is caught.
constexpr int32_t kJournalEntryLimit = 1024;

// One slot that has something to give back. Saved and LastSet carry no Tray text.
struct TJournalEntry {
  Text Kind;
  Text Account;
  Text ProfileFolder;
  Text ExecutablePath;
  TStatus Saved;
  TStatus LastSet;
  // A QIP file edit that could not be made yet and is to be tried again.
  bool PendingFileEdit = false;
  // A write of the plug-in's own texts under way, or left unanswered: the client shows
  // either LastSet or these.
  bool Writing = false;
  TStatus AlsoWritten;
};

// The journal's path for the settings files' common base (the module's path).
Text JournalPath(const Text& settingsBase);
// The journal's text: every entry the module holds. An entry no reader would accept (a text
// over the length limit, far above anything a client shows, or an unknown kind) is left
// out, so that the rest stays readable.
Text JournalText(const std::vector<TJournalEntry>& entries);
// The entries of a whole, well-formed journal; false and no entries for anything else.
bool ParseJournal(const Text& text, std::vector<TJournalEntry>& entries);

// Writes the journal through a temporary file that then takes its place, so the file on
// disk is always the old journal or the new one, whole.
bool WriteJournal(const Text& path, const std::vector<TJournalEntry>& entries);
// False when there is no journal, when it cannot be read (held open), or when it is damaged.
bool ReadJournal(const Text& path, std::vector<TJournalEntry>& entries);
// True when no journal is left.
bool DeleteJournal(const Text& path);
// Moves a damaged journal to its path + ".bad", replacing one set aside before, so that the
// next run starts without it and a person can still look at it.
bool SetJournalAside(const Text& path);
