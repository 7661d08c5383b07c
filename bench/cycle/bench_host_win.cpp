// The host's loop takes messages as the player's does; it recognises the update timer's
// message, so it can time the dispatch of each cycle without any help from the module.
#include "bench_host_win.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "main_window.h"
#include "player_ipc.h"

namespace cyclebench {
namespace {

// The module's update timer, on a window of the module's own; the host's own ticks (without
// the module) use the same id on the host's window and the shortest interval.
constexpr UINT_PTR kUpdateTimerId = 100;
constexpr char kModuleTimerClass[] = "TunepostOpenUpdateTimer";

bool IsUpdateTick(const MSG& message, HWND hostWindow) {
  if (message.message != WM_TIMER || message.wParam != kUpdateTimerId) return false;
  if (message.hwnd == hostWindow) return true;
  char className[64] = {};
  GetClassNameA(message.hwnd, className, sizeof className);
  return lstrcmpA(className, kModuleTimerClass) == 0;
}
constexpr UINT kShortestInterval = 0;
constexpr UINT kProbeMessage = WM_APP + 0x51;
// Enough probe messages for the longest phase at one a millisecond.
constexpr std::size_t kMaxProbes = 200000;

double Milliseconds(LONGLONG ticks) {
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  return static_cast<double>(ticks) * 1000.0 / frequency;
}

LONGLONG Now() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto hundredNs = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(hundredNs(kernel) + hundredNs(user)) / 10000.0;
}

// Posts the player a numbered message every millisecond and notes when.
class Prober {
 public:
  Prober(HWND window, LPARAM generation) : times_(kMaxProbes) {
    thread_ = std::thread([this, window, generation] {
      for (std::size_t i = 0; i < times_.size() && !stop_; ++i) {
        times_[i] = Now();
        PostMessageA(window, kProbeMessage, static_cast<WPARAM>(i), generation);
        Sleep(1);
      }
    });
  }
  ~Prober() {
    stop_ = true;
    thread_.join();
  }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;
  LONGLONG PostedAt(WPARAM index) const { return times_[index]; }

 private:
  std::vector<LONGLONG> times_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& content) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD count = 0;
  content.clear();
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    content.append(buffer, count);
  CloseHandle(file);
  return true;
}

// The CPU time of a process of the system underneath, from its /proc entry.
double SystemProcessCpuMs(DWORD systemPid, int clockTicksPerSecond) {
  if (systemPid == 0) return -1;
  std::string stat;
  if (!ReadWholeFile("Z:\\proc\\" + std::to_string(systemPid) + "\\stat", stat)) return -1;
  // The fields after the command name: state is the 3rd field, utime the 14th, stime the 15th.
  const std::string::size_type close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  const char* cursor = stat.c_str() + close + 1;
  unsigned long long values[13] = {};
  for (unsigned long long& value : values) {
    while (*cursor == ' ') ++cursor;
    char* end = nullptr;
    value = std::strtoull(cursor, &end, 10);
    while (*end && *end != ' ') ++end;
    cursor = end;
  }
  return static_cast<double>(values[11] + values[12]) * 1000.0 / clockTicksPerSecond;
}

bool BenchHost::Start(const std::string& folder, const std::string& playlistPath, DWORD serverPid,
                      DWORD displayPid, int clockTicksPerSecond) {
  serverPid_ = serverPid;
  displayPid_ = displayPid;
  clockTicks_ = clockTicksPerSecond > 0 ? clockTicksPerSecond : 100;
  std::string content, error;
  if (!ReadWholeFile(playlistPath, content) || !ParsePlaylist(content, player_.playlist, error)) {
    std::fprintf(stderr, "cycle_bench: cannot read the playlist %s %s\n", playlistPath.c_str(),
                 error.c_str());
    return false;
  }
  player_.transport.count = static_cast<std::int32_t>(player_.playlist.entries.size());
  player_.iniDirectory = folder;
  player_.iniFile = folder + "\\winamp.ini";
  if (!standin::CreateMainWindow(GetModuleHandleA(nullptr), player_)) return false;
  SendMessageA(player_.window, WM_COMMAND, standin::kCommandPlay, 0);
  return player_.transport.state == standin::PlayState::kPlaying;
}

bool BenchHost::LoadModule(const std::string& pluginsFolder) {
  plugins_.LoadAll(pluginsFolder, player_.window);
  loaded_ = !standin::HasOwnProcedure(player_.window);
  // The module arms its timer on the first message it sees after init; the player gets
  // messages all the time, the bench's host only when it sends itself one.
  SendMessageA(player_.window, WM_NULL, 0, 0);
  return loaded_;
}

void BenchHost::UnloadModule() {
  plugins_.QuitAll();
  // A tick that was already queued would call into the module after it is gone.
  DropPendingTicks();
  plugins_.UnloadAll();
  loaded_ = false;
}

void BenchHost::DropPendingTicks() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_TIMER || message.message == kProbeMessage) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

PhaseFigures BenchHost::Run(Track track, const PhaseLength& length, bool probeWaits) {
  PhaseFigures figures;
  const HWND window = player_.window;
  if (!loaded_) SetTimer(window, kUpdateTimerId, kShortestInterval, nullptr);
  const double cpuBefore = ThreadCpuMs();
  const double serverBefore = SystemProcessCpuMs(serverPid_, clockTicks_);
  const double displayBefore = SystemProcessCpuMs(displayPid_, clockTicks_);
  const LONGLONG start = Now();
  const LPARAM generation = ++probeGeneration_;
  std::unique_ptr<Prober> prober(probeWaits ? new Prober(window, generation) : nullptr);
  // Every cycle of a change phase, the first too, finds another track than the one before.
  if (track == Track::kChange) SendMessageA(window, WM_COMMAND, standin::kCommandNext, 0);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == kProbeMessage) {
      if (prober && message.lParam == generation) {
        figures.waitsMs.push_back(Milliseconds(Now() - prober->PostedAt(message.wParam)));
      }
      continue;
    }
    const bool tick = IsUpdateTick(message, window);
    if (!tick) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    const LONGLONG before = Now();
    DispatchMessageA(&message);
    figures.cycleWallMs += Milliseconds(Now() - before);
    ++figures.cycles;
    // The last cycle's track stays, so that a steady phase after this one is steady at once.
    if (figures.cycles >= length.minCycles && Milliseconds(Now() - start) >= length.minMs) break;
    if (track == Track::kChange) SendMessageA(window, WM_COMMAND, standin::kCommandNext, 0);
  }
  prober.reset();
  figures.threadCpuMs = ThreadCpuMs() - cpuBefore;
  const double serverAfter = SystemProcessCpuMs(serverPid_, clockTicks_);
  figures.serverCpuMs = serverBefore < 0 || serverAfter < 0 ? -1 : serverAfter - serverBefore;
  const double displayAfter = SystemProcessCpuMs(displayPid_, clockTicks_);
  figures.displayCpuMs = displayBefore < 0 || displayAfter < 0 ? -1 : displayAfter - displayBefore;
  if (!loaded_) KillTimer(window, kUpdateTimerId);
  return figures;
}

}  // namespace cyclebench
