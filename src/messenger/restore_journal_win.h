// The restore journal at work: kept beside the settings files while any client shows what
// the plug-in wrote, and read at the next start when the last run did not end in order.
#pragma once

#include "messenger/client.h"
#include "support/text.h"

// At init, before the first discovery: the journal's place, beside the settings files of
// settingsBase, is taken for the run, and a journal left behind is acted on. Each entry
// whose client runs under the same account and still shows exactly the texts last written
// gets its saved status back; a QIP that no longer runs, or runs under another account,
// gets the file edit for its profile folder; a client that shows anything else is left
// alone. A client that runs but does not answer keeps its entry (RetryRestoreJournal); a
// journal held open by another program is read later (RetryRestoreJournal) and meanwhile
// neither written over nor deleted; a journal that cannot be read whole is set aside.
void RecoverFromRestoreJournal(const Text& settingsBase);
// At each cycle, where pending file edits are retried: the entries whose client did not
// answer are tried again, until it answers, its process ends (a QIP then gets the file
// edit) or a slot takes them over; a journal that could not be read is read again.
void RetryRestoreJournal();
// A slot just filled for a client whose entry still waits for its answer takes the entry
// over: the status it read, where that is what the plug-in last wrote, is not the user's,
// and the entry's saved status takes its place.
void TakeOverAwaitingEntry(TClient& slot);
// A slot let go of whose client did not answer its restore: what it has to give back stays
// in the journal, and the next init (the same run after the dialog, or the next start)
// acts on it before any discovery may take what the client shows for the user's.
void KeepUnansweredSlot(const TClient& slot);
// At switch-off, once the slots are let go of: the entries still waiting get one last try;
// a QIP that still does not answer gets its file edit, as a slot let go of does, and every
// entry still unanswered stays in the journal for the next init.
void ReleaseAwaitingEntries();
// Before a cycle writes the plug-in's own texts into the slot's client (never for a
// give-back): they are remembered as the plug-in's own, and the journal records the write
// before it is made, so that a crash at any moment of it can be mended: the client then shows
// the slot's LastSet or the written status, and either is given back. The record stays until
// the slot knows the write's outcome.
void JournalAheadOfWrite(const TClient& slot, const TStatus& written);
// After every cycle and restore: the journal rewritten when what is to be given back has
// changed (never merely because a cycle ran), deleted when nothing is left. Its folder is
// made when the settings' place does not exist yet (the player's Plugins folder).
void KeepRestoreJournal();
