// R&Q's status form worked from outside.
#include "messenger/rnq_driver_win.h"

#include "messenger/client_conversation_win.h"
#include "messenger/client_win.h"
#include "messenger/driver_rules.h"
#include "messenger/restore_journal_win.h"
#include "settings/settings_model.h"
#include "support/window_win.h"

namespace {

void PressEnterAndClose(HWND form) {
  SendToClient(form, WM_KEYDOWN, VK_RETURN, 0);
  SendToClient(form, WM_KEYUP, VK_RETURN, 0);
  SendToClient(form, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ClickCell(HWND form, int32_t cell) {
  TPoint at = StatusCellPosition(cell);
  LPARAM position = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  SendToClient(form, WM_LBUTTONDOWN, MK_LBUTTON, position);
  SendToClient(form, WM_LBUTTONUP, 0, position);
}

// The boxes found before still serve while their windows live: R&Q keeps them for the
// form's life. They are looked up again once the short text's box, or a long text's box
// that was found, has gone.
bool KnownControlsLive(const TClient& slot) {
  HWND longText = slot.Controls[kControlLongText].Handle;
  return IsLiveWindow(slot.Controls[kControlShortText].Handle) &&
         (longText == nullptr || IsLiveWindow(longText));
}

// The write itself, and LastSet from what the form shows afterwards. Whether the form is open
// on screen is read once, as for QIP; a box that has gone since it was found gets nothing, or
// leaves the write unanswered, as the reading that follows would.
void CarryOutWrite(TClient& slot, const TStatus& wanted) {
  HWND form = slot.StatusForm.Handle;
  // A form open on screen is confirmed by the user.
  const bool onScreen = IsWindowVisible(form) != FALSE;
  if (SettingChecked(Compatible)) {
    ClickCell(form, 0);
    if (!onScreen) PressEnterAndClose(form);
  }
  HWND shortText = slot.Controls[kControlShortText].Handle;
  HWND longText = slot.Controls[kControlLongText].Handle;
  if (SettingChecked(SetStatus) && shortText != nullptr) SetClientText(shortText, wanted.Status);
  if (SettingChecked(SetLongStatus) && longText != nullptr) SetClientText(longText, wanted.Status2);
  if (!onScreen) PressEnterAndClose(form);
  TStatus after = ReadClientStatus(slot);
  slot.LastSetUnknown = !ClientAnswers();
  if (!slot.LastSetUnknown) slot.LastSet = after;
}

}  // namespace

bool FindRnqControls(TClient& slot) {
  for (const TWindowEx& box : ReadClientChildWindows(slot.StatusForm.Handle)) {
    if (box.ClassName == "TEdit") slot.Controls[kControlShortText] = box;
    if (box.ClassName == "TMemo") slot.Controls[kControlLongText] = box;
  }
  // R&Q from build 1124 on makes the form only while the user has it open, with the short
  // text's box hidden: that form is the user's, at work, and never worked from outside.
  HWND shortText = slot.Controls[kControlShortText].Handle;
  return IsLiveWindow(shortText) && (GetWindowLongA(shortText, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool WriteRnqStatus(TClient& slot, const TStatus& request) {
  if (!KnownControlsLive(slot)) {
    // Boxes that have gone are forgotten, so that a form without a long text's box is not
    // searched again every cycle.
    slot.Controls[kControlShortText] = TWindowEx();
    slot.Controls[kControlLongText] = TWindowEx();
    if (!FindRnqControls(slot)) return false;
  }
  TStatus shown = ReadClientStatus(slot);
  if (!ClientAnswers()) return true;
  // As for QIP: what the client shows after a write it did not answer in full is that
  // write's outcome; anything else that differs from the last write was set by hand, and
  // becomes the user's saved status.
  SettleUnansweredWrite(slot, shown);
  if (StatusesDiffer(shown, slot.LastSet)) TakeAsUsersStatus(slot, shown);
  // While the player is stopped the request is the slot's saved status itself, so a change
  // just adopted is what is written.
  const TStatus wanted = request;
  // The form's R&Q shows its texts whatever the picture: "any status" needs nothing more.
  const bool go = GivingUsersStatusBack() || SettingChecked(IfAny) ||
                  (SettingChecked(IfStatus) && ShowsReferenceStatus(shown.Status));
  if (!go || !TextsWouldChange(shown, wanted)) return true;
  TStatus written = shown;
  if (SettingChecked(SetStatus)) written.Status = wanted.Status;
  if (SettingChecked(SetLongStatus)) written.Status2 = wanted.Status2;
  JournalAheadOfWrite(slot, written, [&slot, wanted] { CarryOutWrite(slot, wanted); });
  return true;
}
