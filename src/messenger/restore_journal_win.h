// The restore journal at work: kept beside the settings files while any client shows what
// the plug-in wrote, and read at the next start when the last run did not end in order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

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
// What became of the journal that was to record a cycle's writes ahead of them.
enum class JournalAhead {
  // Recorded (or nothing to record): the writes were made.
  kRecorded,
  // A journal left behind could not be read yet (another program holds it open): this run
  // may not write over it, so nothing is written into a client.
  kUnread,
  // The journal could not be written (a full disk, a folder that cannot be written): the
  // writes were not made, and the clients keep what they show.
  kNotWritten,
};

// A write of the plug-in's own texts into the slot's client (never a give-back): the texts
// are remembered as the plug-in's own, and the write is recorded in the journal, flushed,
// before it is made, so that a crash at any moment of it can be mended: the client then
// shows the slot's LastSet or the written status, and either is given back. The record stays
// until the slot knows the write's outcome. A write the journal could not record is not made
// at all. While a CycleWrites is open the write waits for its CarryOut; otherwise the journal
// is written for it alone. A give-back, or a write while the player is stopped (the user's
// own status), is made at once. The write carries on the running client operation.
void JournalAheadOfWrite(TClient& slot, const TStatus& written, const std::function<void()>& write);

// A cycle's writes into the clients, recorded by one journal write ahead of them all: the
// journal is flushed once per cycle, not once per client, and still before the first write
// it records. Writes not carried out when it ends are dropped, never made unrecorded.
class CycleWrites {
 public:
  CycleWrites();
  ~CycleWrites();
  CycleWrites(const CycleWrites&) = delete;
  CycleWrites& operator=(const CycleWrites&) = delete;

  // Writes the journal for every write waiting, then makes each whose slot still serves the
  // same client, while stillWanted holds; when the journal cannot record them none is made.
  JournalAhead CarryOut(const std::function<bool()>& stillWanted);

  struct Waiting;

 private:
  std::unique_ptr<std::vector<Waiting>> waiting_;
  std::vector<Waiting>* outer_;
};

// After every cycle and restore: the journal rewritten when what is to be given back has
// changed (never merely because a cycle ran), deleted when nothing is left. Its folder is
// made when the settings' place does not exist yet (the player's Plugins folder).
void KeepRestoreJournal();
