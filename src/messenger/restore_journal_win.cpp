// Keeping the restore journal in step with the client slots, and mending a run that did not
// end in order from the journal it left.
#include "messenger/restore_journal_win.h"

#include <windows.h>

#include <vector>

#include "messenger/client_conversation_win.h"
#include "messenger/driver_rules.h"
#include "messenger/restore_journal.h"
#include "messenger/status_control.h"
#include "settings/settings_model.h"
#include "support/file.h"
#include "support/window_win.h"

namespace {

// The journal of this run, from init on; empty before it, and then nothing is kept.
Text gJournalPath;
// The journal's text as last written by this run; empty while there is none on disk.
Text gWritten;

TJournalEntry EntryOf(const TClient& slot, bool pending) {
  TJournalEntry entry;
  entry.Kind = IsQipSlot(slot) ? kJournalQip : kJournalRnq;
  entry.Account = slot.MainWindow.Text;
  entry.ProfileFolder = slot.ProfileFolder;
  entry.ExecutablePath = slot.ExecutablePath;
  entry.Saved = slot.Saved[slot.SavedIndex];
  entry.Saved.Tray.clear();
  entry.LastSet = slot.LastSet;
  entry.LastSet.Tray.clear();
  entry.PendingFileEdit = pending;
  return entry;
}

// A slot has something to give back while the client may show what the plug-in wrote.
bool HasSomethingToGiveBack(const TClient& slot) {
  return slot.ProcessId != 0 &&
         (slot.LastSetUnknown || StatusesDiffer(slot.LastSet, slot.Saved[slot.SavedIndex]));
}

std::vector<TJournalEntry> CurrentEntries() {
  std::vector<TJournalEntry> entries;
  if (!SettingChecked(SaveRestore)) return entries;
  for (const TClient& slot : CurrentSettings.ClientSlots) {
    if (HasSomethingToGiveBack(slot)) entries.push_back(EntryOf(slot, false));
  }
  for (const TClient& pending : PendingFileEdits()) entries.push_back(EntryOf(pending, true));
  return entries;
}

// The running main window of the entry's client: the kind's class, the account's text and
// the same executable; 0 when there is none.
HWND RunningWindowOf(const TJournalEntry& entry, DWORD& processId) {
  const Text& mainClass = KnownClients[entry.Kind == kJournalQip ? 0 : 1].MainWindow.ClassName;
  TWindowsAr list = RunningMainWindows();
  for (int32_t i = 0; i < list.Count; ++i) {
    HWND window = list.Windows[i];
    processId = ProcessOfWindow(window);
    ClientOperation operation(processId, ClientOperation::kFresh);
    TWindowEx main;
    main.Handle = window;
    ReadClientWindow(main);
    if (operation.Answered() && main.ClassName == mainClass && main.Text == entry.Account &&
        SameText(ProcessExePath(processId), entry.ExecutablePath)) {
      return window;
    }
  }
  return nullptr;
}

void GiveBackAfterCrash(const TJournalEntry& entry) {
  TClient slot;
  DWORD processId = 0;
  HWND window = entry.PendingFileEdit ? nullptr : RunningWindowOf(entry, processId);
  if (window != nullptr) {
    // The restore's own rule decides: the saved status goes back only while the client
    // shows exactly what was written last.
    if (!FillSlot(slot, processId, window) || slot.ProcessId == 0) return;
    slot.SavedIndex = 0;
    slot.Saved[0] = entry.Saved;
    slot.LastSet = entry.LastSet;
    RestoreStatus(slot);
    ClearSlot(slot);
    return;
  }
  if (entry.Kind != kJournalQip) return;
  slot.ProcessName = kJournalQip;
  slot.MainWindow.ClassName = KnownClients[0].MainWindow.ClassName;
  slot.MainWindow.Text = entry.Account;
  slot.ProfileFolder = entry.ProfileFolder;
  slot.ExecutablePath = entry.ExecutablePath;
  slot.Saved[0] = entry.Saved;
  slot.LastSet = entry.LastSet;
  if (SettingChecked(SaveRestore)) GiveBackByFile(slot);
}

}  // namespace

void RecoverFromRestoreJournal(const Text& journalPath) {
  gJournalPath = journalPath;
  gWritten.clear();
  if (gJournalPath.empty() || !FileExists(gJournalPath)) return;
  std::vector<TJournalEntry> entries;
  if (!ReadJournal(gJournalPath, entries)) {
    // Held open by another program it stays for the next start; damaged, it is set aside
    // and never trusted in part.
    Text bytes;
    if (ReadWholeFile(gJournalPath, bytes)) SetJournalAside(gJournalPath);
    return;
  }
  // Known as on disk, so that it is deleted or rewritten below.
  gWritten = JournalText(entries);
  for (const TJournalEntry& entry : entries) GiveBackAfterCrash(entry);
  KeepRestoreJournal();
}

void KeepRestoreJournal() {
  if (gJournalPath.empty()) return;
  std::vector<TJournalEntry> entries = CurrentEntries();
  if (entries.empty()) {
    if (!gWritten.empty() && DeleteJournal(gJournalPath)) gWritten.clear();
    return;
  }
  Text text = JournalText(entries);
  if (text == gWritten) return;
  if (WriteJournal(gJournalPath, entries)) gWritten = text;
}
