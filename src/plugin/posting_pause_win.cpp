// The pause of posting: its state, its menu entry and what switching it does.
#include "plugin/posting_pause_win.h"

#include "messenger/status_control.h"
#include "plugin/gen_tunepost.h"
#include "plugin/menu_entries_win.h"
#include "plugin/sole_owner_win.h"
#include "plugin/tray_win.h"
#include "settings/notices.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"

bool PostingPaused = false;

Text PauseEntryText() {
  return NoticeText(PostingPaused ? Notice::ResumeEntry : Notice::PauseEntry, "");
}

Text PauseTipText() {
  return PostingPaused ? NoticeText(Notice::PausedTip, "") : Text();
}

void RestoreHeldSlots() {
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId != 0) RestoreStatus(slot);
  }
}

void TogglePostingPause() {
  PostingPaused = !PostingPaused;
  // The clients show the user's own status for as long as the pause lasts.
  if (PostingPaused) RestoreHeldSlots();
  // A copy that leaves the clients to another player keeps its pause to itself: the shared
  // settings file would start the owner paused at its next init.
  if (OwnsClients()) WritePostingPaused(PostingPaused);
  ShowPauseEntry(HostMenu(), PauseEntryText(), PostingPaused);
  ShowTrayTip(TrayTipText());
}
