// The main window's procedure. Play-control commands arrive as WM_COMMAND, from the script,
// the menu, the keyboard or a plug-in alike, so a plug-in's subclass sees every one of them.
// The window is a Unicode one: a plug-in that subclasses it with the ANSI functions turns it
// into an ANSI window for everyone, and its caption then loses what the code page lacks.
#include "main_window.h"

#include <algorithm>
#include <string>

#include "guarded_proc.h"
#include "player_ipc.h"
#include "plugin_host.h"
#include "testbed/cycle_report/cycle_report.h"
#include "wide_text.h"

namespace standin {
namespace {

PlayerContext* g_player = nullptr;

constexpr const wchar_t* kMainWindowClassW = L"Winamp v1.x";
// How often the display timer ticks; it only keeps the player's own WM_TIMER traffic going.
constexpr UINT kDisplayTimerMs = 500;

const char* CommandName(WORD id) {
  switch (id) {
    case kCommandPrevious:
      return "prev";
    case kCommandPlay:
      return "play";
    case kCommandPause:
      return "pause";
    case kCommandStop:
      return "stop";
    case kCommandNext:
      return "next";
    case kCommandExit:
      return "exit";
    default:
      return "other";
  }
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, &text[0], length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

}  // namespace

// The title the player shows: "N. title - Winamp", marked while paused or stopped.
void UpdateTitle(PlayerContext& player) {
  if (!player.window) return;
  std::wstring title = L"Winamp";
  if (player.hasLoaded) {
    title = std::to_wstring(player.transport.position + 1) + L". " + player.loaded.listTitle +
            L" - Winamp";
    if (player.transport.state == PlayState::kPaused) title += L" [Paused]";
    if (player.transport.state == PlayState::kStopped) title += L" [Stopped]";
  }
  SetWindowTextW(player.window, title.c_str());
}

void LogCaption(PlayerContext& player) {
  player.log.Write(LogLine("caption")
                       .Number("unicode", IsWindowUnicode(player.window) ? 1 : 0)
                       .Utf8("text", WindowText(player.window)));
}

namespace {

bool ApplyCommand(Transport& transport, WORD id) {
  switch (id) {
    case kCommandPrevious:
      return transport.Previous();
    case kCommandPlay:
      return transport.Play();
    case kCommandPause:
      return transport.Pause();
    case kCommandStop:
      return transport.Stop();
    case kCommandNext:
      return transport.Next();
    default:
      return false;
  }
}

// Tells the window, as the player does, that a track has started.
void AnnounceTrackStart(PlayerContext& player) {
  if (!player.hasLoaded) return;
  player.playingFile = ToAnsiPath(player.loaded.path);
  player.log.Write(
      LogLine("notice").Number("code", kIpcPlayingFile).Text("file", player.playingFile));
  SendMessageW(player.window, kIpcMessage, reinterpret_cast<WPARAM>(player.playingFile.c_str()),
               kIpcPlayingFile);
}

// Before moving on the player asks its own window which entry comes next.
void AskNextPosition(PlayerContext& player) {
  const LRESULT answer = SendMessageW(player.window, kIpcMessage, 0, kIpcGetNextListPos);
  player.log.Write(LogLine("notice")
                       .Number("code", kIpcGetNextListPos)
                       .Number("wparam", 0)
                       .Number("answer", answer));
}

void OnCommand(PlayerContext& player, WPARAM wParam) {
  const WORD id = LOWORD(wParam);
  const WORD base = BasePlayCommand(id);
  if (base == kCommandNext && player.transport.count > 0) AskNextPosition(player);
  const bool started = ApplyCommand(player.transport, base);
  // Play, Next and Previous load the entry they leave the position at.
  if (base && base != kCommandPause && base != kCommandStop) LoadEntryAtPosition(player);
  player.log.Write(LogLine("command")
                       .Number("id", id)
                       .Word("name", CommandName(base ? base : id))
                       .Word("state", PlayStateName(player.transport.state))
                       .Number("position", player.transport.position)
                       .Number("hi", HIWORD(wParam)));
  if (id == kCommandExit) PostMessageW(player.window, WM_CLOSE, 0, 0);
  if (base) UpdateTitle(player);
  if (started) AnnounceTrackStart(player);
}

// The main menu is also the "Winamp" submenu of the window's system menu (the taskbar's menu):
// a pick there comes as WM_SYSCOMMAND with the entry's id. The player carries out its own
// commands from there; a plug-in's entry reaches only the subclasses, as this message.
bool OnSystemCommand(PlayerContext& player, WPARAM wParam) {
  const WORD id = LOWORD(wParam);
  const bool own = HIWORD(wParam) == 0 && (BasePlayCommand(id) || id == kCommandExit);
  player.log.Write(LogLine("syscommand").Number("id", static_cast<std::int64_t>(wParam)));
  if (own) OnCommand(player, id);
  return own;
}

// The full-screen monitor's timers are one-shot: the handler kills them. Whoever else set a
// timer with the same id on this window lost it to the player's.
bool OnOwnTimer(PlayerContext& player, HWND window, WPARAM id) {
  if (id == kFullscreenOpenedTimer || id == kFullscreenClosedTimer) {
    KillTimer(window, id);
    player.log.Write(LogLine("player timer").Number("id", static_cast<std::int64_t>(id)));
    return true;
  }
  return id == kDisplayTimer;
}

// The player asks itself first, so that a plug-in's subclass may refuse; then it stops,
// and destroys its own window inside the message: a subclass sees WM_CLOSE come back after
// WM_DESTROY and WM_NCDESTROY have passed.
void OnClose(PlayerContext& player, HWND window) {
  player.log.Write(LogLine("message").Word("name", "WM_CLOSE"));
  if (player.oldCloseOrder) {
    // Closed outside this procedure, so that plug-ins are unloaded only once no subclass
    // procedure of theirs is running.
    player.closeRequested = true;
    return;
  }
  if (SendMessageW(window, kIpcMessage, 0, kIpcHookOkToQuit) == 0) {
    player.log.Write(LogLine("close refused"));
    return;
  }
  if (player.transport.state != PlayState::kStopped) {
    player.transport.Stop();
    player.log.Write(LogLine("playback stop").Number("position", player.transport.position));
  }
  DestroyWindow(window);
}

// Windows asks whether the session may end: the player answers what it answers a close,
// IPC_HOOK_OKTOQUIT, which a plug-in's subclass may refuse.
LRESULT OnQueryEndSession(PlayerContext& player, HWND window) {
  player.log.Write(LogLine("message").Word("name", "WM_QUERYENDSESSION"));
  return SendMessageW(window, kIpcMessage, 0, kIpcHookOkToQuit) != 0 ? TRUE : FALSE;
}

// Windows is shutting down: the player stops, lets its plug-ins quit while its window still
// exists and ends there, without destroying the window or freeing a module.
void OnEndSession(PlayerContext& player) {
  player.log.Write(LogLine("message").Word("name", "WM_ENDSESSION"));
  if (player.transport.state != PlayState::kStopped) {
    player.transport.Stop();
    player.log.Write(LogLine("playback stop").Number("position", player.transport.position));
  }
  if (player.plugins) player.plugins->QuitAll();
  player.log.Write(LogLine("player exit").Number("code", 0));
  ExitProcess(0);
}

// The module's test copy reports the texts of every update cycle.
void OnCycleReport(PlayerContext& player, LPARAM lParam) {
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!copy || copy->dwData != kCycleReportTag || !copy->lpData) return;
  const std::string data(static_cast<const char*>(copy->lpData), copy->cbData);
  std::string texts[3];
  std::size_t from = 0;
  for (std::string& text : texts) {
    const std::size_t end = std::min(data.find('\0', from), data.size());
    if (from < data.size()) text = data.substr(from, end - from);
    from = end + 1;
  }
  player.log.Write(
      LogLine("report").Text("status", texts[0]).Text("status2", texts[1]).Text("tray", texts[2]));
}

// The system menu would destroy the main menu with the window; the main menu has an owner of
// its own.
void TakeMenuFromSystemMenu(HWND window) {
  const HMENU system = GetSystemMenu(window, FALSE);
  const HMENU offered = SystemMenuWinamp(window);
  const int count = system ? GetMenuItemCount(system) : 0;
  for (int i = 0; offered && i < count; ++i) {
    if (GetSubMenu(system, i) == offered) RemoveMenu(system, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

LRESULT Dispatch(PlayerContext& player, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      OnCycleReport(player, lParam);
      return TRUE;
    case kIpcMessage:
      return AnswerQuery(player, wParam, lParam);
    case WM_COMMAND:
      OnCommand(player, wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSystemCommand(player, wParam)) return 0;
      break;
    case WM_TIMER:
      if (player.ownTimers && OnOwnTimer(player, window, wParam)) return 0;
      break;
    case WM_CLOSE:
      OnClose(player, window);
      return 0;
    case WM_QUERYENDSESSION:
      return OnQueryEndSession(player, window);
    case WM_ENDSESSION:
      if (wParam) OnEndSession(player);
      return 0;
    case WM_DESTROY:
      player.log.Write(LogLine("message").Word("name", "WM_DESTROY"));
      TakeMenuFromSystemMenu(window);
      if (!player.oldCloseOrder) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      player.log.Write(LogLine("message").Word("name", "WM_NCDESTROY"));
      player.window = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT PlayerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_player) return Dispatch(*g_player, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

const WNDPROC MainWindowProc = GuardedWindowProc<PlayerMessage>;

HMENU BuildMainMenu() {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCommandPrevious, L"Previous");
  AppendMenuW(menu, MF_STRING, kCommandPlay, L"Play");
  AppendMenuW(menu, MF_STRING, kCommandPause, L"Pause");
  AppendMenuW(menu, MF_STRING, kCommandStop, L"Stop");
  AppendMenuW(menu, MF_STRING, kCommandNext, L"Next");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCommandExit, L"Exit");
  return menu;
}

// The main menu offered once more at the top of the system menu, under "Winamp".
void OfferMenuInSystemMenu(HWND window, HMENU menu) {
  const HMENU system = GetSystemMenu(window, FALSE);
  if (!system || !menu) return;
  InsertMenuW(system, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
              L"Winamp");
}

bool RegisterMainClass(HINSTANCE instance) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"#102");
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClassW;
  return RegisterClassW(&windowClass) != 0;
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance, PlayerContext& player) {
  if (!RegisterMainClass(instance)) return nullptr;
  g_player = &player;
  player.window =
      CreateWindowExW(0, kMainWindowClassW, L"Winamp", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 275, 116, nullptr, nullptr, instance, nullptr);
  if (!player.window) return nullptr;
  player.mainMenu.Reset(BuildMainMenu());
  OfferMenuInSystemMenu(player.window, player.mainMenu.Get());
  LoadEntryAtPosition(player);
  UpdateTitle(player);
  ShowWindow(player.window, SW_SHOWNORMAL);
  if (player.ownTimers) SetTimer(player.window, kDisplayTimer, kDisplayTimerMs, nullptr);
  return player.window;
}

void LogMainMenu(PlayerContext& player) {
  const HMENU menu = player.mainMenu.Get();
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    player.log.Write(
        LogLine("menu")
            .Number("index", i)
            .Number("id", static_cast<int>(GetMenuItemID(menu, i)))
            .Text("text", text)
            .Number(
                "checked",
                (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) ? 1 : 0));
  }
}

HMENU SystemMenuWinamp(HWND window) {
  const HMENU system = window ? GetSystemMenu(window, FALSE) : nullptr;
  const int count = system ? GetMenuItemCount(system) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(system, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    if (std::wstring(text) == L"Winamp" && GetSubMenu(system, i)) return GetSubMenu(system, i);
  }
  return nullptr;
}

void LogSystemMenu(PlayerContext& player) {
  const HMENU menu = SystemMenuWinamp(player.window);
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    player.log.Write(LogLine("sysmenu")
                         .Number("index", i)
                         .Number("id", static_cast<int>(GetMenuItemID(menu, i)))
                         .Utf8("text", text));
  }
}

bool HasOwnProcedure(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == MainWindowProc;
}

}  // namespace standin
