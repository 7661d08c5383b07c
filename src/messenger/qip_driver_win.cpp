// QIP's status form worked from outside: a picture list, two edit boxes and an "OK" panel.
#include "messenger/qip_driver_win.h"

#include <set>

#include "messenger/client_conversation_win.h"
#include "messenger/client_win.h"
#include "messenger/driver_rules.h"
#include "messenger/restore_journal_win.h"
#include "settings/settings_model.h"
#include "support/window_win.h"

namespace {

// At most this many panels of the main window are walked.
constexpr int kMaxMainPanels = 20;

// Status forms the driver opened to find their controls and could not close again at once
// (the client answered the opening click too late): each is closed at the next operation
// on its client, and leaves the list once the close was answered or the form has gone.
std::set<HWND> gFormsLeftOpen;

LPARAM Position(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void Press(HWND window, LPARAM position, WPARAM releaseKeys) {
  SendToClient(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
  SendToClient(window, WM_LBUTTONUP, releaseKeys, position);
}

void TakeControl(TClient& slot, const TWindowEx& control) {
  if (control.ClassName == "TPanel") {
    if (control.Text == "OK") {
      slot.Controls[kControlOk] = control;
    } else {
      // The form keeps some panels hidden until it is opened by hand; the asynchronous call
      // waits for no answer from the client.
      ShowWindowAsync(control.Handle, SW_SHOW);
    }
  } else if (control.ClassName == "TComboBox") {
    slot.Controls[kControlPictures] = control;
  } else if (control.ClassName == "TEdit") {
    // The first edit box of the walk holds the long text, a later one the short text.
    int role =
        slot.Controls[kControlLongText].Handle == nullptr ? kControlLongText : kControlShortText;
    slot.Controls[role] = control;
  }
}

struct PanelWalk {
  int count = 0;
  HWND last = nullptr;
  RECT lastRect{};
};

void WalkMainPanels(HWND main, PanelWalk& walk) {
  walk.count = 0;
  HWND panel = nullptr;
  for (int i = 0; i < kMaxMainPanels; ++i) {
    panel = FindWindowExA(main, panel, "TPanel", nullptr);
    if (panel == nullptr) break;
    if (!IsLiveWindow(panel)) continue;
    ++walk.count;
    walk.last = panel;
    GetWindowRect(panel, &walk.lastRect);
  }
}

// Whether the form is open on screen, which leaves it to the user. A write reads it once: its
// passes follow each other at once, and under Wine each reading is a request to its server.
bool OnScreen(const TClient& slot) {
  return IsWindowVisible(slot.StatusForm.Handle) != FALSE;
}

// Confirms the form by a click on "OK"; a form open on screen is left to the user.
void Confirm(TClient& slot, bool onScreen) {
  if (onScreen) return;
  Press(slot.Controls[kControlOk].Handle, Position(1, 1), MK_LBUTTON);
}

// A control found on the form. Whether it still lives is not asked before each message: one
// that has gone meanwhile gets nothing, or leaves the write unanswered, as the reading that
// follows every write would.
bool Found(const TClient& slot, int role) {
  return slot.Controls[role].Handle != nullptr;
}

void WriteTexts(TClient& slot, const Text& shortText, const Text& longText) {
  if (SettingChecked(SetStatus) && Found(slot, kControlShortText)) {
    SetClientText(slot.Controls[kControlShortText].Handle, shortText);
  }
  if (SettingChecked(SetLongStatus) && Found(slot, kControlLongText)) {
    SetClientText(slot.Controls[kControlLongText].Handle, longText);
  }
}

void FillDirect(TClient& slot, const TStatus& status) {
  SendToClient(slot.Controls[kControlPictures].Handle, CB_SETCURSEL,
               static_cast<WPARAM>(status.Picture), 0);
  SetClientText(slot.Controls[kControlShortText].Handle, status.Status);
  SetClientText(slot.Controls[kControlLongText].Handle, status.Status2);
  Confirm(slot, OnScreen(slot));
}

TStatus WantedStatus(const TClient& slot, const TStatus& request) {
  TStatus want = request;
  want.Status = ShortStatusText(SubstituteSavedStatus(slot, request.Status));
  want.Status2 = SubstituteSavedStatus(slot, request.Status2);
  return want;
}

// The user has set a status by hand since the last write: it becomes the saved one.
void AdoptUsersChange(TClient& slot, const TStatus& shown) {
  for (int32_t n = slot.SavedIndex; n >= 0; --n) FillQipForm(slot, slot.Saved[n], true, shown);
  slot.SavedIndex = 0;
  FillQipForm(slot, shown, true, shown);
  slot.Saved[0] = shown;
}

void CloseFormLeftOpen(const TClient& slot) {
  HWND form = slot.StatusForm.Handle;
  if (gFormsLeftOpen.count(form) == 0) return;
  if (IsLiveWindow(form)) SendToClient(form, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (!IsLiveWindow(form) || ClientAnswers()) gFormsLeftOpen.erase(form);
}

// What a write of want over shown puts into the form when it is carried out.
TStatus WrittenStatus(const TStatus& want, bool direct, const TStatus& shown) {
  if (direct) return want;
  TStatus written = shown;
  if (SettingChecked(SetStatus)) written.Status = want.Status;
  if (SettingChecked(SetLongStatus)) written.Status2 = want.Status2;
  return written;
}

// The compatible pass's empty status where a write meant a picture: all a write cut short
// after that pass leaves.
bool LeftAfterCompatiblePass(const TStatus& shown, const TStatus& meant) {
  return SettingChecked(Compatible) && shown.Picture == 0 && shown.Status.empty() &&
         shown.Status2.empty() && meant.Picture > 0;
}

// The write itself, and LastSet from what the form shows afterwards.
void CarryOutWrite(TClient& slot, const TStatus& want, bool direct, const TStatus& target) {
  FillQipForm(slot, want, direct, target);
  TStatus after = ReadClientStatus(slot);
  slot.LastSetUnknown = !ClientAnswers();
  const TStatus written = WrittenStatus(want, direct, target);
  if (!slot.LastSetUnknown) {
    slot.LastSet = after;
  } else if (StatusesDiffer(written, slot.Saved[slot.SavedIndex])) {
    // Not known, LastSet is the best guess at what the write left: what was written. A
    // client that goes away before it answers again leaves its file to be searched for
    // just that.
    slot.LastSet = written;
  }
  // The user's own status written and not answered in full leaves LastSet the plug-in's
  // own texts: the file may still hold them, and only they may be replaced there.
}

}  // namespace

bool FindQipControls(TClient& slot) {
  CloseFormLeftOpen(slot);
  bool ok = CollectQipControls(slot);
  if (!ok && OpenQipStatusForm(slot)) ok = CollectQipControls(slot);
  return ok;
}

bool CollectQipControls(TClient& slot) {
  for (const TWindowEx& control : ReadClientChildWindows(slot.StatusForm.Handle))
    TakeControl(slot, control);
  return IsLiveWindow(slot.Controls[kControlOk].Handle);
}

bool OpenQipStatusForm(TClient& slot) {
  HWND main = slot.MainWindow.Handle;
  RECT mainRect{};
  GetWindowRect(main, &mainRect);
  PanelWalk walk;
  WalkMainPanels(main, walk);
  if (walk.count == 2) {
    for (int i = 0; i < 2; ++i)
      SendToClient(walk.last, WM_LBUTTONDBLCLK, MK_LBUTTON, Position(25, 5));
    WalkMainPanels(main, walk);
  }
  if (!IsLiveWindow(walk.last)) return false;
  slot.Controls[kControlOpenPanel].Handle = walk.last;
  ReadClientWindow(slot.Controls[kControlOpenPanel]);
  int x = static_cast<int16_t>(walk.lastRect.right - mainRect.left - 15);
  gFormsLeftOpen.insert(slot.StatusForm.Handle);
  Press(walk.last, Position(x, 15), 0);
  CloseFormLeftOpen(slot);
  return true;
}

void FillQipForm(TClient& slot, const TStatus& status, bool direct, const TStatus& shown) {
  if (direct) return FillDirect(slot, status);
  HWND pictures = slot.Controls[kControlPictures].Handle;
  const bool onScreen = OnScreen(slot);
  if (SettingChecked(Compatible) && pictures != nullptr && Found(slot, kControlOk)) {
    // The client first passes through an empty status.
    SendToClient(pictures, CB_SETCURSEL, 0, 0);
    WriteTexts(slot, "", "");
    Confirm(slot, onScreen);
  }
  SendToClient(pictures, CB_SETCURSEL, static_cast<WPARAM>(shown.Picture), 0);
  if (SendToClient(pictures, CB_GETCURSEL, 0, 0) > 0)
    WriteTexts(slot, status.Status, status.Status2);
  Confirm(slot, onScreen);
}

bool WriteQipStatus(TClient& slot, const TStatus& request) {
  bool alive = IsLiveWindow(slot.StatusForm.Handle);
  CloseFormLeftOpen(slot);
  // A form the user has open on screen is not touched.
  if (IsWindowVisible(slot.StatusForm.Handle) && SettingChecked(Enable)) return alive;
  if (!alive) return alive;
  TStatus want = WantedStatus(slot, request);
  bool restoring = CurrentSettings.RestoreDepth > 0;
  TStatus shown;
  // What the write is to leave the form with besides the texts: its picture, as shown.
  TStatus target;
  if (!restoring) {
    shown = ReadClientStatus(slot);
    if (!ClientAnswers()) return alive;
    target = shown;
    // What the client shows after a write it did not answer in full is that write's
    // outcome, not a change by hand. Cut short right after the compatible pass, the write left the
    // client without its picture: the picture the write was for is written again, until the client
    // shows it.
    if (slot.LastSetUnknown && LeftAfterCompatiblePass(shown, slot.LastSet))
      target.Picture = slot.LastSet.Picture;
    SettleUnansweredWrite(slot, shown);
    if (StatusesDiffer(shown, slot.LastSet)) {
      AdoptUsersChange(slot, shown);
      want = WantedStatus(slot, request);
    }
    const bool go = GivingUsersStatusBack() || ConditionsAllowTrack(target.Picture, shown.Status);
    if (!go || (!TextsWouldChange(shown, want) && target.Picture == shown.Picture)) return alive;
  }
  if (restoring) {
    CarryOutWrite(slot, want, true, target);
  } else {
    JournalAheadOfWrite(slot, WrittenStatus(want, false, target),
                        [&slot, want, target] { CarryOutWrite(slot, want, false, target); });
  }
  return alive;
}
