// The system's messages as Windows and Explorer send them. Tray icons are looked for with
// NIM_MODIFY and no flags: it changes nothing and succeeds only for an icon that exists.
#include "system_events.h"

#include <shellapi.h>

#include "player_ipc.h"

namespace standin {
namespace {

// How long the player waits at most for each top-level window to hear "TaskbarCreated": a
// hung program must not hold up the script.
constexpr UINT kBroadcastLimitMs = 2000;
// The full-screen monitor's timers fire once, a quarter second after being set.
constexpr UINT kFullscreenTimerMs = 250;

NOTIFYICONDATAA IconOf(HWND window, UINT iconId) {
  NOTIFYICONDATAA icon = {};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = iconId;
  return icon;
}

}  // namespace

void PlayFullscreenProgram(PlayerContext& player) {
  player.log.Write(LogLine("fullscreen"));
  SetTimer(player.window, kFullscreenOpenedTimer, kFullscreenTimerMs, nullptr);
  SetTimer(player.window, kFullscreenClosedTimer, kFullscreenTimerMs, nullptr);
}

void PlayEndSession(PlayerContext& player) {
  const LRESULT answer = SendMessageW(player.window, WM_QUERYENDSESSION, 0, 0);
  player.log.Write(LogLine("endsession query").Number("answer", answer));
  SendMessageW(player.window, WM_ENDSESSION, answer ? TRUE : FALSE, 0);
}

void PlayTaskbarRestart(PlayerContext& player, const std::vector<UINT>& iconIds) {
  for (UINT id : iconIds) {
    NOTIFYICONDATAA icon = IconOf(player.window, id);
    const BOOL removed = Shell_NotifyIconA(NIM_DELETE, &icon);
    player.log.Write(LogLine("tray delete").Number("id", id).Number("result", removed ? 1 : 0));
  }
  player.log.Write(LogLine("taskbar-created"));
  const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                      kBroadcastLimitMs, &result);
}

void LogTrayIcon(PlayerContext& player, UINT iconId) {
  NOTIFYICONDATAA icon = IconOf(player.window, iconId);
  const BOOL present = Shell_NotifyIconA(NIM_MODIFY, &icon);
  player.log.Write(LogLine("tray").Number("id", iconId).Number("present", present ? 1 : 0));
}

}  // namespace standin
