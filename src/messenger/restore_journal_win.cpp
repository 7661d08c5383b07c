// Keeping the restore journal in step with the client slots, and mending a run that did not
// end in order from the journal it left.
#include "messenger/restore_journal_win.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "messenger/client_conversation_win.h"
#include "messenger/custom_status_file.h"
#include "messenger/driver_rules.h"
#include "messenger/own_statuses.h"
#include "messenger/restore_journal.h"
#include "messenger/status_control.h"
#include "settings/settings_model.h"
#include "settings/settings_place.h"
#include "support/file.h"
#include "support/window_win.h"

namespace {

// The settings' place and the journal in it, taken at init for the run; empty before it,
// and then nothing is kept.
Text gSettingsBase;
Text gJournalPath;
// The journal's text as last written by this run; empty while there is none on disk. And its
// entries as a reader takes them.
Text gWritten;
std::vector<TJournalEntry> gWrittenEntries;
// From init until a journal left behind that could not be read (another program held it)
// is read or gone: meanwhile this run neither writes over it nor deletes it, so that the
// crashed run's entries are never lost.
bool gUnread = false;
// Entries of a journal left behind whose client runs but did not answer: kept in the
// journal and tried again at each cycle, from their reading until the client answered and
// the restore's rule was applied, its process ended, a slot took the entry over, or the
// plug-in let go of everything at switch-off.
std::vector<TJournalEntry> gAwaiting;

// A write of the plug-in's texts recorded ahead of it, from just before it is made until the
// slot knows what the client shows afterwards.
struct WriteUnderWay {
  DWORD processId = 0;
  HWND window = nullptr;
  TStatus before;
  TStatus written;
};
std::vector<WriteUnderWay> gWrites;

bool IsWriteOf(const WriteUnderWay& write, const TClient& slot) {
  return slot.ProcessId != 0 && write.processId == slot.ProcessId &&
         write.window == slot.MainWindow.Handle;
}

const WriteUnderWay* WriteOf(const TClient& slot) {
  for (const WriteUnderWay& write : gWrites) {
    if (IsWriteOf(write, slot)) return &write;
  }
  return nullptr;
}

// A write is settled once its slot read what the client shows afterwards, or has gone.
bool Settled(const WriteUnderWay& write) {
  for (const TClient& slot : CurrentSettings.ClientSlots) {
    if (IsWriteOf(write, slot)) return !slot.LastSetUnknown;
  }
  return true;
}

void SettleWrites() {
  for (size_t i = 0; i < gWrites.size();) {
    if (Settled(gWrites[i])) {
      gWrites.erase(gWrites.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The kinds in the order of KnownClients.
const char* const kKindOfKnownClient[kKnownClientCount] = {kJournalQip, kJournalRnq,
                                                           kJournalRnqLink};

const char* KindOf(const TClient& slot) {
  for (int i = 0; i < kKnownClientCount; ++i) {
    if (slot.MainWindow.ClassName == KnownClients[i].MainWindow.ClassName)
      return kKindOfKnownClient[i];
  }
  return kJournalRnq;
}

const Text& MainClassOf(const Text& kind) {
  for (int i = 0; i < kKnownClientCount; ++i) {
    if (kind == kKindOfKnownClient[i]) return KnownClients[i].MainWindow.ClassName;
  }
  return KnownClients[1].MainWindow.ClassName;
}

TJournalEntry EntryOf(const TClient& slot, bool pending) {
  TJournalEntry entry;
  entry.Kind = KindOf(slot);
  entry.Account = slot.MainWindow.Text;
  entry.ProfileFolder = slot.ProfileFolder;
  entry.ExecutablePath = slot.ExecutablePath;
  entry.Saved = slot.Saved[slot.SavedIndex];
  entry.Saved.Tray.clear();
  entry.LastSet = slot.LastSet;
  entry.LastSet.Tray.clear();
  entry.PendingFileEdit = pending;
  if (const WriteUnderWay* write = WriteOf(slot)) {
    // The client shows LastSet or the other one of the write's two ends.
    entry.Writing = true;
    entry.AlsoWritten =
        StatusesDiffer(slot.LastSet, write->written) ? write->written : write->before;
    entry.AlsoWritten.Tray.clear();
  }
  return entry;
}

// A slot has something to give back while the client may show what the plug-in wrote.
bool HasSomethingToGiveBack(const TClient& slot) {
  return slot.ProcessId != 0 &&
         (slot.LastSetUnknown || StatusesDiffer(slot.LastSet, slot.Saved[slot.SavedIndex]) ||
          WriteOf(slot) != nullptr);
}

// Whether the client's status is one the entry says the plug-in left it with.
bool ShowsEntrysWrite(const TJournalEntry& entry, const TStatus& shown) {
  return !StatusesDiffer(shown, entry.LastSet) ||
         (entry.Writing && !StatusesDiffer(shown, entry.AlsoWritten));
}

std::vector<TJournalEntry> CurrentEntries() {
  std::vector<TJournalEntry> entries;
  if (!SettingChecked(SaveRestore)) return entries;
  for (const TClient& slot : CurrentSettings.ClientSlots) {
    if (HasSomethingToGiveBack(slot)) entries.push_back(EntryOf(slot, false));
  }
  for (const TClient& pending : PendingFileEdits()) entries.push_back(EntryOf(pending, true));
  entries.insert(entries.end(), gAwaiting.begin(), gAwaiting.end());
  return entries;
}

// Where the entry's client runs: a main window of its kind's class, from the same executable,
// that shows the account. The window's text says so when the client answers; one that does
// not answer is known by the caption the system keeps. 0 when the client does not run.
HWND RunningWindowOf(const TJournalEntry& entry, DWORD& processId, bool& answers) {
  const Text& mainClass = MainClassOf(entry.Kind);
  TWindowsAr list = RunningMainWindows();
  for (int32_t i = 0; i < list.Count; ++i) {
    HWND window = list.Windows[i];
    if (WindowClassName(window) != mainClass) continue;
    processId = ProcessOfWindow(window);
    if (!SameText(ProcessExePath(processId), entry.ExecutablePath)) continue;
    ClientOperation operation(processId, ClientOperation::kFresh);
    const Text text = ClientWindowText(window);
    answers = operation.Answered();
    // R&Q's main window names no account: its program is all there is to know it by.
    if (entry.Kind == kJournalRnq) return window;
    if ((answers ? text : WindowCaption(window)) == entry.Account) return window;
  }
  return nullptr;
}

// The file edit for the entry's QIP profile; an R&Q has no other way.
void GiveBackByFileOf(const TJournalEntry& entry) {
  if (entry.Kind != kJournalQip) return;
  TStatus lastSet = entry.LastSet;
  // A write under way at the crash may have reached the file instead.
  Text text;
  if (entry.Writing && ReadWholeFile(entry.ProfileFolder + kCustomStatusFileName, text) &&
      !CustomStatusFileStillHolds(text, entry.LastSet) &&
      CustomStatusFileStillHolds(text, entry.AlsoWritten)) {
    lastSet = entry.AlsoWritten;
  }
  GiveBackByFile(
      FileEditSlot(entry.Account, entry.ProfileFolder, entry.ExecutablePath, entry.Saved, lastSet));
}

// The restore's own rule decides: the saved status goes back only while the client shows
// exactly what was written last. False when the client did not answer, in the filling of
// the slot or in the restore, or showed no status form, and so is to be asked again.
bool GiveBackToRunningClient(const TJournalEntry& entry, DWORD processId, HWND window) {
  TClient slot;
  {
    // One operation with the filling's own, so that a reading left unanswered is known.
    ClientOperation operation(processId, ClientOperation::kFresh);
    const bool filled = FillSlot(slot, processId, window);
    if (!operation.Answered()) return false;
    if (!filled || slot.ProcessId == 0) {
      // No form to read, or none of its controls: what the client shows is not known. QIP's
      // file gets the user's texts now; the entry waits for the form, so that the track
      // the form will show is never taken for the user's.
      GiveBackByFileOf(entry);
      return false;
    }
  }
  // The fill took what the client shows.
  const TStatus shown = slot.Saved[0];
  slot.SavedIndex = 0;
  slot.Saved[0] = entry.Saved;
  slot.LastSet = entry.Writing && !StatusesDiffer(shown, entry.AlsoWritten) ? entry.AlsoWritten
                                                                            : entry.LastSet;
  RestoreStatus(slot);
  // A client that did not answer the restore keeps its slot.
  const bool answered = slot.ProcessId == 0;
  ClearSlot(slot);
  return answered;
}

// True when the entry's client runs but did not answer: it is to be tried again. A QIP
// that no longer runs, or runs under another account, gets the file edit.
bool GiveBackAfterCrash(const TJournalEntry& entry) {
  if (!SettingChecked(SaveRestore)) return false;
  if (!entry.PendingFileEdit) {
    DWORD processId = 0;
    bool answers = false;
    HWND window = RunningWindowOf(entry, processId, answers);
    if (window != nullptr) return !answers || !GiveBackToRunningClient(entry, processId, window);
  }
  GiveBackByFileOf(entry);
  return false;
}

bool ServesEntry(const TClient& slot, const TJournalEntry& entry) {
  return slot.ProcessId != 0 && entry.Kind == KindOf(slot) &&
         (entry.Kind == kJournalRnq || slot.MainWindow.Text == entry.Account) &&
         SameText(slot.ExecutablePath, entry.ExecutablePath);
}

// A slot of this run serves the entry's client: what the slot holds as the user's status and
// is exactly what the plug-in last wrote before the crash is no status of the user's, and the
// entry's saved status takes its place. The slot's own restore does the rest.
void TakeOver(TClient& slot, const TJournalEntry& entry) {
  for (int32_t n = 0; n <= slot.SavedIndex; ++n) {
    if (ShowsEntrysWrite(entry, slot.Saved[n])) slot.Saved[n] = entry.Saved;
  }
}

bool TakenOverBySlot(const TJournalEntry& entry) {
  if (entry.PendingFileEdit) return false;
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (!ServesEntry(slot, entry)) continue;
    TakeOver(slot, entry);
    return true;
  }
  return false;
}

// Each entry of a journal just read gets its status back, by a slot of the same client
// where there is one, else as after a crash; what did not answer is kept for another try.
void ActOnEntries(const std::vector<TJournalEntry>& entries) {
  for (const TJournalEntry& entry : entries) {
    RememberOwnStatus(entry.LastSet, entry.Saved);
    if (entry.Writing) RememberOwnStatus(entry.AlsoWritten, entry.Saved);
    if (!TakenOverBySlot(entry) && GiveBackAfterCrash(entry)) gAwaiting.push_back(entry);
  }
}

void KeepAsWritten(const Text& text) {
  gWritten = text;
  if (!ParseJournal(text, gWrittenEntries)) gWrittenEntries.clear();
}

bool SameClientAndSaved(const TJournalEntry& a, const TJournalEntry& b) {
  return a.Kind == b.Kind && a.Account == b.Account && a.ProfileFolder == b.ProfileFolder &&
         a.ExecutablePath == b.ExecutablePath && !StatusesDiffer(a.Saved, b.Saved) &&
         a.PendingFileEdit == b.PendingFileEdit;
}

// Whether the entry on disk already gives back whatever the current one would: the same
// client and saved status, and every status the current one names among those it names.
bool Covers(const TJournalEntry& onDisk, const TJournalEntry& current) {
  return SameClientAndSaved(onDisk, current) && ShowsEntrysWrite(onDisk, current.LastSet) &&
         (!current.Writing || ShowsEntrysWrite(onDisk, current.AlsoWritten));
}

// The journal on disk serves for the current entries, one for one: a write whose outcome is
// now known leaves an entry that named both ends of it, and rewriting it merely to drop the
// end the client does not show would cost a flush every cycle that changes the track.
bool WrittenCovers(const std::vector<TJournalEntry>& entries) {
  if (entries.size() != gWrittenEntries.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!Covers(gWrittenEntries[i], entries[i])) return false;
  }
  return true;
}

// A journal left behind: read whole and acted on, set aside when damaged, or, held open by
// another program, left for another try.
void ReadJournalLeftBehind() {
  gUnread = false;
  if (gJournalPath.empty() || !FileExists(gJournalPath)) return;
  std::vector<TJournalEntry> entries;
  if (!ReadJournal(gJournalPath, entries)) {
    // A damaged journal is never trusted in part.
    Text bytes;
    if (ReadWholeFile(gJournalPath, bytes)) {
      SetJournalAside(gJournalPath);
    } else {
      gUnread = true;
    }
    return;
  }
  // Known as on disk, so that it is deleted or rewritten.
  KeepAsWritten(JournalText(entries));
  ActOnEntries(entries);
}

// The journal rewritten when what is to be given back has changed, deleted when nothing is
// left. True when the disk holds what is to be given back: written now or before, or nothing
// to keep (none to give back, or no journal place for this run).
bool WriteCurrentJournal() {
  if (gJournalPath.empty()) return true;
  // A journal left behind that could not be read yet is never written over.
  if (gUnread) return false;
  std::vector<TJournalEntry> entries = CurrentEntries();
  if (entries.empty()) {
    if (!gWritten.empty() && DeleteJournal(gJournalPath)) KeepAsWritten(Text());
    return true;
  }
  Text text = JournalText(entries);
  if (text == gWritten || WrittenCovers(entries)) return true;
  // The settings' place may be a folder no save has made yet.
  MakeSettingsFolder(gSettingsBase);
  if (!WriteJournal(gJournalPath, entries)) return false;
  KeepAsWritten(text);
  return true;
}

// The slot's record of a write under way, for a write that is not made after all.
void ForgetWriteOf(const TClient& slot) {
  for (size_t i = 0; i < gWrites.size(); ++i) {
    if (!IsWriteOf(gWrites[i], slot)) continue;
    gWrites.erase(gWrites.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

JournalAhead Refusal() {
  return gUnread ? JournalAhead::kUnread : JournalAhead::kNotWritten;
}

// The writes of the open CycleWrites, innermost; none outside one.
std::vector<CycleWrites::Waiting>* gWaiting = nullptr;

}  // namespace

void RecoverFromRestoreJournal(const Text& settingsBase) {
  gSettingsBase = settingsBase;
  gJournalPath = settingsBase.empty() ? Text() : JournalPath(settingsBase);
  KeepAsWritten(Text());
  gAwaiting.clear();
  gWrites.clear();
  ReadJournalLeftBehind();
  KeepRestoreJournal();
}

void RetryRestoreJournal() {
  for (size_t i = 0; i < gAwaiting.size();) {
    if (GiveBackAfterCrash(gAwaiting[i])) {
      ++i;
    } else {
      gAwaiting.erase(gAwaiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (gUnread) ReadJournalLeftBehind();
}

void TakeOverAwaitingEntry(TClient& slot) {
  for (size_t i = 0; i < gAwaiting.size(); ++i) {
    if (!ServesEntry(slot, gAwaiting[i])) continue;
    TakeOver(slot, gAwaiting[i]);
    gAwaiting.erase(gAwaiting.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void KeepUnansweredSlot(const TClient& slot) {
  if (SettingChecked(SaveRestore) && HasSomethingToGiveBack(slot))
    gAwaiting.push_back(EntryOf(slot, false));
}

void ReleaseAwaitingEntries() {
  std::vector<TJournalEntry> unanswered;
  for (const TJournalEntry& entry : gAwaiting) {
    if (!GiveBackAfterCrash(entry)) continue;
    GiveBackByFileOf(entry);
    unanswered.push_back(entry);
  }
  gAwaiting = unanswered;
}

// A write that waits for the cycle's journal, with the slot's client as it was when the
// write was decided on and the operation it belongs to.
struct CycleWrites::Waiting {
  TClient* slot;
  DWORD processId;
  HWND window;
  ClientOperation::State operation;
  std::function<void()> write;
};

namespace {

// The write is the slot's own still: the slot serves the same client and its form lives.
bool StillServes(const CycleWrites::Waiting& waiting) {
  const TClient& slot = *waiting.slot;
  return slot.ProcessId == waiting.processId && slot.MainWindow.Handle == waiting.window &&
         IsLiveWindow(slot.StatusForm.Handle);
}

// Notes the write under way; a write of LastSet again is recorded already.
void NoteWriteUnderWay(const TClient& slot, const TStatus& written) {
  if (!StatusesDiffer(written, slot.LastSet)) return;
  WriteUnderWay write;
  write.processId = slot.ProcessId;
  write.window = slot.MainWindow.Handle;
  write.before = slot.LastSet;
  write.written = written;
  for (WriteUnderWay& known : gWrites) {
    if (!IsWriteOf(known, slot)) continue;
    known = write;
    return;
  }
  gWrites.push_back(write);
}

}  // namespace

void JournalAheadOfWrite(TClient& slot, const TStatus& written,
                         const std::function<void()>& write) {
  if (GivingUsersStatusBack()) return write();
  RememberOwnStatus(written, slot.Saved[slot.SavedIndex]);
  NoteWriteUnderWay(slot, written);
  if (gWaiting != nullptr) {
    gWaiting->push_back(CycleWrites::Waiting{&slot, slot.ProcessId, slot.MainWindow.Handle,
                                             RunningOperation(), write});
    return;
  }
  if (!WriteCurrentJournal()) return ForgetWriteOf(slot);
  write();
}

CycleWrites::CycleWrites() : waiting_(new std::vector<Waiting>), outer_(gWaiting) {
  gWaiting = waiting_.get();
}

CycleWrites::~CycleWrites() {
  gWaiting = outer_;
  // Never made: the client shows what it showed, and no write is under way.
  for (const Waiting& waiting : *waiting_) ForgetWriteOf(*waiting.slot);
}

JournalAhead CycleWrites::CarryOut(const std::function<bool()>& stillWanted) {
  std::vector<Waiting> writes;
  writes.swap(*waiting_);
  if (writes.empty()) return JournalAhead::kRecorded;
  if (!WriteCurrentJournal()) {
    for (const Waiting& waiting : writes) ForgetWriteOf(*waiting.slot);
    return Refusal();
  }
  for (const Waiting& waiting : writes) {
    if (!StillServes(waiting) || !stillWanted()) {
      ForgetWriteOf(*waiting.slot);
      continue;
    }
    ClientOperation operation(waiting.operation);
    waiting.write();
  }
  return JournalAhead::kRecorded;
}

void KeepRestoreJournal() {
  SettleWrites();
  WriteCurrentJournal();
}
