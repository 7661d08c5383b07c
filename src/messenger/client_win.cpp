// What a slot's status form shows, read with messages to the client.
#include "messenger/client_win.h"

#include "messenger/client_conversation_win.h"
#include "messenger/rnq_link_win.h"

TStatus ReadClientStatus(const TClient& slot) {
  if (IsRnqLinkSlot(slot)) return ReadThroughRnqLink(slot);
  TStatus shown;
  shown.Picture = static_cast<int32_t>(
      SendToClient(slot.Controls[kControlPictures].Handle, CB_GETCURSEL, 0, 0));
  shown.Status = ClientWindowText(slot.Controls[kControlShortText].Handle);
  shown.Status2 = ClientWindowText(slot.Controls[kControlLongText].Handle);
  return shown;
}
