// Writing a status into one client slot, and giving a slot the user's own status back.
#include "messenger/client_conversation_win.h"
#include "messenger/client_win.h"
#include "messenger/custom_status_file.h"
#include "messenger/driver_rules.h"
#include "messenger/restore_journal_win.h"
#include "messenger/status_control.h"
#include "settings/settings_model.h"
#include "support/window_win.h"

namespace {

bool IsLiveSlot(const TClient& slot) {
  return IsLiveWindow(slot.StatusForm.Handle);
}

// File edits that could not be made yet, from a failed try until one succeeds or the file
// no longer holds the plug-in's texts; the restore journal keeps them over a restart.
std::vector<TClient> gPendingFileEdits;

// The one rule of every restore: the user's saved status goes back only where the client
// still shows what the plug-in wrote (LastSet). Whatever else it shows is the user's own,
// set by hand since, and is kept. A form that has gone leaves the file edit, which replaces
// only the plug-in's own texts.
bool ShowsWhatThePluginWrote(const TClient& slot) {
  if (!IsLiveSlot(slot)) return true;
  TStatus shown = ReadClientStatus(slot);
  return slot.LastSetUnknown || !StatusesDiffer(shown, slot.LastSet);
}

}  // namespace

bool ApplyStatus(TClient& slot, const TStatus& status) {
  if (!IsLiveSlot(slot)) {
    // The form has gone: only QIP's file can still be given the user's saved texts.
    if (!IsQipSlot(slot) || slot.ProcessId == 0) return false;
    GiveBackByFile(slot);
    return true;
  }
  if (!slot.WriteStatus) return false;
  // One cycle's work on the slot, unless it is part of a restore already under way.
  ClientOperation operation(slot.ProcessId);
  // While the player is stopped, the user's own status is written instead.
  if (CurrentSettings.Playing || CurrentSettings.RestoreDepth > 0)
    return slot.WriteStatus(slot, status);
  return slot.WriteStatus(slot, slot.Saved[slot.SavedIndex]);
}

void RestoreStatus(TClient& slot) {
  RestoreRun run;
  // Whatever the client missed before, the restore gives it a fresh, bounded chance.
  ClientOperation operation(slot.ProcessId, ClientOperation::kFresh);
  if (SettingChecked(SaveRestore) && ShowsWhatThePluginWrote(slot)) {
    for (int32_t n = slot.SavedIndex; n >= 0; --n) ApplyStatus(slot, slot.Saved[n]);
  }
  // A client that did not answer keeps its slot, and with it the status to give back: the
  // next restore or cycle tries again.
  if (!operation.Answered()) return;
  ClearSlot(slot);
}

void ReleaseSlot(TClient& slot) {
  if (slot.ProcessId == 0) return;
  RestoreStatus(slot);
  if (slot.ProcessId == 0) return;
  // No later chance in this run: a QIP that still does not answer gets the user's texts in
  // its file, where it finds them when it starts again, and the journal keeps what the
  // client is to get back for the next init.
  if (IsQipSlot(slot) && SettingChecked(SaveRestore)) GiveBackByFile(slot);
  KeepUnansweredSlot(slot);
  ClearSlot(slot);
}

RestoreRun::RestoreRun() {
  ++CurrentSettings.RestoreDepth;
}

RestoreRun::~RestoreRun() {
  --CurrentSettings.RestoreDepth;
}

TClient FileEditSlot(const Text& account, const Text& profileFolder, const Text& executablePath,
                     const TStatus& saved, const TStatus& lastSet) {
  const TClient& qip = KnownClients[0];
  TClient slot;
  slot.ProcessName = qip.ProcessName;
  slot.MainWindow.ClassName = qip.MainWindow.ClassName;
  slot.MainWindow.Text = account;
  slot.ProfileFolder = profileFolder;
  slot.ExecutablePath = executablePath;
  slot.Saved[0] = saved;
  slot.LastSet = lastSet;
  return slot;
}

void GiveBackByFile(const TClient& slot) {
  if (EditCustomStatusFile(slot, false) != FileEditOutcome::kNotNow) return;
  for (const TClient& pending : gPendingFileEdits) {
    if (pending.ProfileFolder == slot.ProfileFolder) return;
  }
  gPendingFileEdits.push_back(FileEditSlot(slot.MainWindow.Text, slot.ProfileFolder,
                                           slot.ExecutablePath, slot.Saved[slot.SavedIndex],
                                           slot.LastSet));
}

void RetryPendingFileEdits() {
  for (size_t i = 0; i < gPendingFileEdits.size();) {
    if (EditCustomStatusFile(gPendingFileEdits[i], true) == FileEditOutcome::kNotNow) {
      ++i;
    } else {
      gPendingFileEdits.erase(gPendingFileEdits.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

const std::vector<TClient>& PendingFileEdits() {
  return gPendingFileEdits;
}

void ReleaseForAnotherAccount(TClient& slot) {
  if (IsQipSlot(slot) && SettingChecked(SaveRestore)) GiveBackByFile(slot);
  ClearSlot(slot);
}
