// The script commands (README.md describes them): the play controls as buttons, keys and
// their Shift and Ctrl variants, wait, select, the playlist's edits, config, the menus and
// their picks, command, log, caption, close, the system's events, resources and crash; and
// the two ways of closing the player.
#include "script_runner.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "log_text.h"
#include "main_window.h"
#include "player_ipc.h"
#include "system_events.h"

namespace standin {
namespace {

enum class Outcome { kContinue, kClose, kError };

// The exit code of a player ended by "crash".
constexpr UINT kCrashExitCode = 9;
// When a plug-in refuses the close at the script's end the player asks again after a pause,
// this many times in all, and then closes anyway so that a test never hangs on it.
constexpr int kCloseAttempts = 20;
constexpr DWORD kCloseRetryPauseMs = 100;

// WM_QUIT ends the player's message loop: what comes after it is never dispatched.
void PumpPending(PlayerContext& player) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      player.closeRequested = true;
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Wait(PlayerContext& player, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPending(player);
    const DWORD elapsed = GetTickCount() - start;
    if (player.closeRequested || elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

int PlayCommandId(const std::string& word) {
  if (word == "play") return kCommandPlay;
  if (word == "pause") return kCommandPause;
  if (word == "stop") return kCommandStop;
  if (word == "next") return kCommandNext;
  if (word == "prev") return kCommandPrevious;
  return 0;
}

Outcome SendCommand(PlayerContext& player, long id, WORD source = kFromButton) {
  if (id <= 0 || id > 0xFFFF) return Outcome::kError;
  SendMessageW(player.window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), source), 0);
  return Outcome::kContinue;
}

// "key X", "shift X", "ctrl X": the keyboard's way, through the accelerator table.
Outcome KeyCommand(PlayerContext& player, const std::string& word, const std::string& argument) {
  const int id = PlayCommandId(argument);
  if (!id) return Outcome::kError;
  const WORD offset = word == "shift"  ? kShiftCommandOffset
                      : word == "ctrl" ? kCtrlCommandOffset
                                       : 0;
  return SendCommand(player, id + offset, kFromAccelerator);
}

bool IsKeyWord(const std::string& word) {
  return word == "key" || word == "shift" || word == "ctrl";
}

bool ParseIds(const std::string& text, std::vector<UINT>& ids) {
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    char* end = nullptr;
    errno = 0;
    const unsigned long id = std::strtoul(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || word[0] == '-') return false;
    ids.push_back(static_cast<UINT>(id));
  }
  return true;
}

Outcome TaskbarRestart(PlayerContext& player, const std::string& argument) {
  std::vector<UINT> ids;
  if (!ParseIds(argument, ids)) return Outcome::kError;
  PlayTaskbarRestart(player, ids);
  return Outcome::kContinue;
}

Outcome TrayCheck(PlayerContext& player, const std::string& argument) {
  std::vector<UINT> ids;
  if (!ParseIds(argument, ids) || ids.size() != 1) return Outcome::kError;
  LogTrayIcon(player, ids[0]);
  return Outcome::kContinue;
}

// The script's "close": when a plug-in refuses, the window stays and the script goes on.
Outcome Close(PlayerContext& player) {
  player.log.Write(LogLine("close"));
  SendMessageW(player.window, WM_CLOSE, 0, 0);
  return player.window && !player.closeRequested ? Outcome::kContinue : Outcome::kClose;
}

Outcome Select(PlayerContext& player, const std::string& argument) {
  long position = 0;
  if (!ParseNumber(argument, position) ||
      !player.transport.Select(static_cast<std::int32_t>(position)))
    return Outcome::kError;
  // Playing, the music goes on; stopped, the entry is what Play will start.
  if (player.transport.state == PlayState::kStopped) LoadEntryAtPosition(player);
  player.log.Write(LogLine("select").Number("position", position));
  UpdateTitle(player);
  return Outcome::kContinue;
}

// "delete N" and "clear": the user edits the playlist; the music goes on.
Outcome EditPlaylist(PlayerContext& player, const std::string& word, const std::string& argument) {
  long index = 0;
  if (word == "clear") {
    if (!argument.empty()) return Outcome::kError;
    ClearPlaylist(player);
  } else if (!ParseNumber(argument, index) ||
             !RemoveEntry(player, static_cast<std::int32_t>(index))) {
    return Outcome::kError;
  }
  LogLine line(word);
  if (word == "delete") line.Number("index", index);
  player.log.Write(
      line.Number("position", player.transport.position).Number("entries", player.transport.count));
  UpdateTitle(player);
  return Outcome::kContinue;
}

// "pick N", "system-pick N": the user picks the entry at index N of the main menu, or of the
// system menu's "Winamp" submenu (the taskbar's menu); the window gets its id as WM_COMMAND,
// or as WM_SYSCOMMAND.
Outcome Pick(PlayerContext& player, const std::string& word, const std::string& argument) {
  const bool system = word == "system-pick";
  const HMENU menu = system ? SystemMenuWinamp(player.window) : player.mainMenu.Get();
  long index = 0;
  if (!menu || !ParseNumber(argument, index) || index < 0) return Outcome::kError;
  const UINT id = GetMenuItemID(menu, static_cast<int>(index));
  // No entry there, a separator or a submenu.
  if (id == 0 || id == static_cast<UINT>(-1)) return Outcome::kError;
  player.log.Write(LogLine(word).Number("index", index).Number("id", id));
  SendMessageW(player.window, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  return Outcome::kContinue;
}

Outcome WaitCommand(PlayerContext& player, const std::string& argument) {
  long milliseconds = 0;
  if (!ParseNumber(argument, milliseconds) || milliseconds < 0) return Outcome::kError;
  Wait(player, static_cast<DWORD>(milliseconds));
  return Outcome::kContinue;
}

// Committed private memory, summed over the address space: Wine leaves PrivateUsage at 0.
std::int64_t PrivateBytes() {
  std::int64_t total = 0;
  MEMORY_BASIC_INFORMATION region = {};
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  return total;
}

// Wine answers GetProcessHandleCount with 0; its handles are small multiples of 4, so the
// open ones are counted by asking each.
constexpr std::uintptr_t kHighestHandleCounted = 1 << 16;

std::int64_t OpenHandles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  std::int64_t open = 0;
  DWORD flags = 0;
  for (std::uintptr_t value = 4; value < kHighestHandleCounted; value += 4) {
    open += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
  }
  return open;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<std::int64_t*>(count);
  EnumChildWindows(window, CountWindow, count);
  return TRUE;
}

// The windows of the player's thread and their descendants.
std::int64_t OwnWindows() {
  std::int64_t count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

// What the player's process holds now, as the process itself sees it.
void LogResources(PlayerContext& player) {
  player.log.Write(
      LogLine("resources")
          .Number("private", PrivateBytes())
          .Number("handles", OpenHandles())
          .Number("windows", OwnWindows())
          .Number("user",
                  static_cast<std::int64_t>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)))
          .Number("gdi",
                  static_cast<std::int64_t>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))));
}

Outcome Execute(PlayerContext& player, PluginHost& plugins, const std::string& line) {
  const std::string::size_type space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
  if (const int id = PlayCommandId(word))
    return argument.empty() ? SendCommand(player, id) : Outcome::kError;
  if (IsKeyWord(word)) return KeyCommand(player, word, argument);
  if (word == "taskbar-created") return TaskbarRestart(player, argument);
  if (word == "tray-check") return TrayCheck(player, argument);
  if (word == "wait") return WaitCommand(player, argument);
  if (word == "select") return Select(player, argument);
  if (word == "delete" || word == "clear") return EditPlaylist(player, word, argument);
  if (word == "pick" || word == "system-pick") return Pick(player, word, argument);
  if (word == "command") {
    long id = 0;
    return ParseNumber(argument, id) ? SendCommand(player, id) : Outcome::kError;
  }
  if (word == "log") {
    player.log.Write(LogLine("mark").Text("text", argument));
    return Outcome::kContinue;
  }
  if (!argument.empty()) return Outcome::kError;
  if (word == "config") {
    plugins.ConfigAll();
    return Outcome::kContinue;
  }
  if (word == "menu") {
    LogMainMenu(player);
    return Outcome::kContinue;
  }
  if (word == "system-menu") {
    LogSystemMenu(player);
    return Outcome::kContinue;
  }
  if (word == "resources") {
    LogResources(player);
    return Outcome::kContinue;
  }
  if (word == "caption") {
    LogCaption(player);
    return Outcome::kContinue;
  }
  if (word == "fullscreen") {
    PlayFullscreenProgram(player);
    return Outcome::kContinue;
  }
  if (word == "endsession") {
    PlayEndSession(player);
    return player.window ? Outcome::kContinue : Outcome::kClose;
  }
  if (word == "crash") {
    // As a player that fails: no close, no quit, no unload, at once.
    player.log.Write(LogLine("crash"));
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  }
  if (word == "close") return player.oldCloseOrder ? Outcome::kClose : Close(player);
  return Outcome::kError;
}

bool IsBlankOrComment(const std::string& line) {
  const std::string::size_type first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

int RunScript(PlayerContext& player, PluginHost& plugins, CommandSource& commands) {
  int lineNumber = 0;
  for (;;) {
    PumpPending(player);
    if (player.closeRequested || !player.window) return 0;
    std::string line;
    bool ended = false;
    if (commands.Take(line, ended)) {
      ++lineNumber;
      if (IsBlankOrComment(line)) continue;
      const Outcome outcome = Execute(player, plugins, line);
      if (outcome == Outcome::kClose) return 0;
      if (outcome == Outcome::kError) {
        player.log.Write(LogLine("script error").Number("line", lineNumber).Text("text", line));
        return 1;
      }
      continue;
    }
    if (ended) return 0;
    const HANDLE ready = commands.ReadyEvent();
    MsgWaitForMultipleObjects(1, &ready, FALSE, INFINITE, QS_ALLINPUT);
  }
}

namespace {

// The old order: quit while the window still exists, the window procedure checked, the
// window destroyed, the modules unloaded.
void CloseTheOldWay(PlayerContext& player, PluginHost& plugins) {
  if (!player.closeRequested) {
    player.log.Write(LogLine("close"));
    SendMessageW(player.window, WM_CLOSE, 0, 0);
  }
  plugins.QuitAll();
  player.log.Write(
      LogLine("window").Word("procedure", HasOwnProcedure(player.window) ? "own" : "foreign"));
  DestroyWindow(player.window);
  player.window = nullptr;
  plugins.UnloadAll();
}

// Asks the window to close until it does; a plug-in that keeps refusing is overruled.
void CloseWindow(PlayerContext& player) {
  for (int attempt = 1; player.window; ++attempt) {
    if (attempt == 1) {
      player.log.Write(LogLine("close"));
    } else {
      player.log.Write(LogLine("close again").Number("attempt", attempt));
    }
    SendMessageW(player.window, WM_CLOSE, 0, 0);
    if (!player.window) return;
    if (attempt == kCloseAttempts) {
      player.log.Write(LogLine("close forced").Number("attempts", attempt));
      DestroyWindow(player.window);
      return;
    }
    Wait(player, kCloseRetryPauseMs);
  }
}

}  // namespace

void ClosePlayer(PlayerContext& player, PluginHost& plugins) {
  if (player.oldCloseOrder) {
    CloseTheOldWay(player, plugins);
    return;
  }
  CloseWindow(player);
  // The message loop runs to its WM_QUIT before the plug-ins hear of the end.
  if (!player.closeRequested) PumpPending(player);
  plugins.QuitAll();
  plugins.KeepAll();
}

}  // namespace standin
