// Once per update cycle: release the slots whose client has gone, and fill a free slot for
// every new main window of a known client.
// Toolhelp's header needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "messenger/client_conversation_win.h"
#include "messenger/client_win.h"
#include "messenger/custom_status_file.h"
#include "messenger/own_statuses.h"
#include "messenger/restore_journal_win.h"
#include "messenger/rnq_link_win.h"
#include "messenger/status_control.h"
#include "settings/settings_model.h"
#include "support/file.h"
#include "support/handles_win.h"
#include "support/window_win.h"

namespace {

const char kQipCaptionPrefix[] = "[qip] - ";

}  // namespace

TWindowsAr RunningMainWindows() {
  TWindowsAr list;
  const Text nul(1, '\0');
  for (const TClient& known : KnownClients) list.ClassFilter += known.MainWindow.ClassName + nul;
  CollectChildWindows(nullptr, list);
  return list;
}

namespace {

bool AccountAccepted(const TClient& slot) {
  if (SettingChecked(AllQIP)) return true;
  const Text wanted = SettingText(CustomQIP);
  return !wanted.empty() && slot.MainWindow.Text.find(wanted) != Text::npos;
}

// The first window of the form's class among the main window's siblings that belongs to
// the client's process.
HWND FindStatusForm(const TClient& slot) {
  HWND parent = GetParent(slot.MainWindow.Handle);
  const char* formClass = slot.StatusForm.ClassName.c_str();
  HWND form = FindWindowExA(parent, nullptr, formClass, nullptr);
  while (IsLiveWindow(form) && ProcessOfWindow(form) != slot.ProcessId) {
    form = FindWindowExA(parent, form, formClass, nullptr);
  }
  return form;
}

// The profile folder of the account the window now shows, for the slot's executable.
Text ProfileFolderFor(const TClient& slot, const Text& mainText) {
  Text account = ReplaceText(mainText, kQipCaptionPrefix, "", kReplaceAll | kReplaceIgnoreCase);
  return DirectoryOfPath(slot.ExecutablePath) + "Users\\" + account + "\\";
}

// A main window that a slot serves and whose caption is still the one last read shows the
// same account: its text is what it was. The caption is read without a message to the
// client; only a changed caption makes the window's text worth a question.
bool ServedUnchanged(DWORD processId, HWND window) {
  Text caption;
  bool captionRead = false;
  for (const TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId == 0 || slot.ProcessId != processId || slot.MainWindow.Handle != window)
      continue;
    if (!captionRead) caption = WindowCaption(window);
    captionRead = true;
    if (caption == slot.MainWindow.Caption) return true;
  }
  return false;
}

// An R&Q that runs our plug-in is worked through it alone: its main window is left to the
// plug-in's window, and the status form it opens for the user is never touched.
bool ServedByRnqLink(const std::vector<DWORD>& linked, DWORD processId, HWND window) {
  return std::find(linked.begin(), linked.end(), processId) != linked.end() &&
         WindowClassName(window) == KnownClients[1].MainWindow.ClassName;
}

// What a slot just filled found the client showing, where that is the plug-in's own texts
// (a client that kept the track through a switch of account, a restart or a slot let go
// of), is not the user's status: QIP's file keeps the account's own texts for the picture;
// wherever those are not known the picture stays with empty texts.
void NeverTakeOwnTexts(TClient& slot) {
  TStatus& saved = slot.Saved[slot.SavedIndex];
  if (slot.ProcessId == 0 || !IsOwnStatus(saved)) return;
  TStatus users;
  users.Picture = saved.Picture;
  Text text;
  TStatus kept;
  if (IsQipSlot(slot) && ReadWholeFile(slot.ProfileFolder + kCustomStatusFileName, text) &&
      CustomStatusEntry(text, saved.Picture, kept) && !IsOwnStatus(kept)) {
    users = kept;
  }
  saved = users;
}

// The main window of R&Q worked through its form names no account: its caption may change
// at will, and the slot goes on.
bool CaptionNamesAccount(const TClient& slot) {
  return IsQipSlot(slot) || IsRnqLinkSlot(slot);
}

bool Abandon(TClient& slot, bool result) {
  ClearSlot(slot);
  return result;
}

}  // namespace

bool DiscoverClients() {
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId != 0 && !IsLiveWindow(slot.StatusForm.Handle)) RestoreStatus(slot);
  }
  RetryPendingFileEdits();
  RetryRestoreJournal();
  TWindowsAr list = RunningMainWindows();
  const std::vector<DWORD> linked = RnqLinkProcesses();
  for (int32_t i = 0; i < list.Count; ++i) {
    const DWORD processId = ProcessOfWindow(list.Windows[i]);
    if (ServedByRnqLink(linked, processId, list.Windows[i])) continue;
    ConsiderWindow(processId, list.Windows[i]);
  }
  return true;
}

void ConsiderWindow(DWORD processId, HWND window) {
  if (ServedUnchanged(processId, window)) return;
  // One operation: reading the window, and filling a slot for it.
  ClientOperation operation(processId, ClientOperation::kFresh);
  TWindowEx current;
  current.Handle = window;
  ReadClientWindow(current);
  // A client that does not answer keeps its slot; its text is not known this cycle.
  if (!operation.Answered()) return;
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId == 0 || slot.ProcessId != processId || slot.MainWindow.Handle != window)
      continue;
    // The window shows something else now: the slot is filled afresh, once its status is
    // given back. Under another account the window is no longer the old account's: its
    // file gets the status instead.
    if (slot.MainWindow.Text != current.Text && !CaptionNamesAccount(slot)) {
      slot.MainWindow.Text = current.Text;
      slot.MainWindow.Caption = current.Caption;
    } else if (slot.MainWindow.Text != current.Text) {
      if (ProfileFolderFor(slot, current.Text) != slot.ProfileFolder) {
        ReleaseForAnotherAccount(slot);
      } else {
        RestoreStatus(slot);
      }
    } else {
      slot.MainWindow.Caption = current.Caption;
    }
    if (slot.ProcessId != 0) processId = 0;
  }
  if (processId == 0) return;
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId == 0) {
      FillSlot(slot, processId, window);
      TakeOverAwaitingEntry(slot);
      NeverTakeOwnTexts(slot);
      return;
    }
  }
}

bool FillSlot(TClient& slot, DWORD processId, HWND window) {
  ClearSlot(slot);
  ClientOperation operation(processId);
  slot.ProcessId = processId;
  slot.MainWindow.Handle = window;
  ReadClientWindow(slot.MainWindow);
  if (!operation.Answered() || !AccountAccepted(slot)) return Abandon(slot, false);
  AdoptDescriptor(slot);
  if (!slot.FindControls) return Abandon(slot, false);
  slot.ExecutablePath = ProcessExePath(processId);
  slot.ProfileFolder = ProfileFolderOf(slot);
  slot.StatusForm.Handle = FindStatusForm(slot);
  if (!IsLiveWindow(slot.StatusForm.Handle)) return Abandon(slot, false);
  ReadClientWindow(slot.StatusForm);
  if (!slot.FindControls(slot)) return Abandon(slot, true);
  TStatus shown = ReadClientStatus(slot);
  // A client that did not answer every reading is tried afresh next cycle: a status read in
  // part is never taken for the user's own.
  if (!operation.Answered()) return Abandon(slot, true);
  slot.Saved[slot.SavedIndex] = shown;
  slot.LastSet = shown;
  return true;
}

Text ProfileFolderOf(const TClient& slot) {
  return ProfileFolderFor(slot, slot.MainWindow.Text);
}

void AdoptDescriptor(TClient& slot) {
  for (const TClient& known : KnownClients) {
    if (known.MainWindow.ClassName != slot.MainWindow.ClassName) continue;
    slot.ProcessName = known.ProcessName;
    slot.FindControls = known.FindControls;
    slot.WriteStatus = known.WriteStatus;
    slot.StatusForm = known.StatusForm;
  }
}

Text ProcessExePath(DWORD processId) {
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
  if (!snapshot.valid()) return Text();
  MODULEENTRY32 module{};
  module.dwSize = sizeof module;
  if (!Module32First(snapshot.get(), &module)) return Text();
  return TextFromBuffer(module.szExePath);
}
