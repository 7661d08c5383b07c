// A long run of the module in the stand-in player: the shortest update interval, three
// stand-in clients, one of them quitting and a new one starting every 200 cycles. The
// player's private bytes, handles, USER and GDI objects and its cycles per second are
// printed after the warm-up, in the middle and at the end: they must stay flat.
// Not a test: the figures are for people to judge.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_start.h"

namespace {

constexpr int kCycles = 3000;
constexpr int kReplaceEvery = 200;
// The first cycles fill caches and slots; growth is measured from here on.
constexpr int kWarmUp = 200;
constexpr int kClientCount = 3;
// A run that makes no progress for this long has hung.
constexpr DWORD kStallMs = 30000;

const char kPlaylist[] =
    "[entry]\r\npath=C:\\Music\\01 Song.mp3\r\nartist=Artist\r\ntitle=Song\r\nlength=285\r\n";
const char kScript[] = "Status=TAGArtist\r\nStatus2=TAGArtist+\" - \"+TAGTitle\r\nTray=TAGTitle";

bool WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return written == bytes.size();
}

// A program started with a pipe on its standard input; closing the pipe ends a stand-in.
struct Program {
  PROCESS_INFORMATION process{};
  HANDLE input = nullptr;

  bool Start(const std::string& commandLine, const std::string& folder) {
    return StartWithInput(commandLine, folder.c_str(), process, input);
  }
  void Send(const std::string& text) { SendInput(input, text); }
  void End(DWORD waitMs) {
    if (input) CloseHandle(input);
    input = nullptr;
    if (process.hProcess) AwaitExit(process, waitMs);
  }
};

// Counts the player's cycle reports as its log grows, reading only what is new.
class CycleCounter {
 public:
  explicit CycleCounter(std::string path) : path_(std::move(path)) {}
  int Count() {
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return count_;
    LARGE_INTEGER at;
    at.QuadPart = offset_;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
      offset_ += read;
      for (DWORD i = 0; i < read; ++i) {
        if (buffer[i] == '\n') {
          if (line_.compare(0, 7, "report ") == 0) ++count_;
          if (line_.compare(0, 10, "resources ") == 0) resources_ = line_;
          line_.clear();
        } else if (line_.size() < kLongestLine) {
          line_ += buffer[i];
        }
      }
    }
    CloseHandle(file);
    return count_;
  }
  // The player's last "resources" line; taking it forgets it.
  std::string TakeResources() {
    std::string line;
    line.swap(resources_);
    return line;
  }

 private:
  // Enough for a resources line; report lines are only told by their start.
  static constexpr size_t kLongestLine = 200;
  std::string path_, line_, resources_;
  long long offset_ = 0;
  int count_ = 0;
};

long long Field(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + key.size() + 2);
}

// The figures the player logs of itself: Wine answers these queries only for the calling
// process.
void Print(const char* when, int cycles, const std::string& resources, double perSecond) {
  std::printf(
      "%-6s cycle %5d: private %7lld KB, handles %4lld, windows %3lld, USER %4lld, GDI %4lld, "
      "%.1f cycles/s\n",
      when, cycles, Field(resources, "private") / 1024, Field(resources, "handles"),
      Field(resources, "windows"), Field(resources, "user"), Field(resources, "gdi"), perSecond);
  std::fflush(stdout);
}

std::string Folder(const std::string& name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

bool StartClient(Program& client, int serial) {
  const bool rnq = serial % kClientCount == 2;
  const std::string folder = Folder("soak-client-" + std::to_string(serial % (2 * kClientCount)));
  const std::string exe = folder + (rnq ? "\\rnq.exe" : "\\qip.exe");
  if (!CopyFileA(WindowsPath(rnq ? RNQ_EXE : QIP_EXE).c_str(), exe.c_str(), FALSE)) return false;
  std::string line = "\"" + exe + "\" --account " + std::to_string(1000 + serial) +
                     " --picture 11 --status Home --status2 \"Back tonight\"";
  return client.Start(line, folder);
}

int Run() {
  const std::string folder = Folder("soak-player");
  const std::string plugins = Folder("soak-player\\Plugins");
  if (!CopyFileA(WindowsPath(MODULE_OBSERVED_DLL).c_str(), (plugins + "\\gen_tunepost.dll").c_str(),
                 FALSE) ||
      !WriteBytes(plugins + "\\gen_tunepost.dll.ini",
                  "[ICQ client status]\r\nLang=Russian\r\n[ICQ client "
                  "status_Russian]\r\nDelayV.Value=0\r\nSetStatus.Value=1\r\n") ||
      !WriteBytes(plugins + "\\gen_tunepost.dll.script", kScript) ||
      !WriteBytes(folder + "\\soak.playlist", kPlaylist)) {
    std::fprintf(stderr, "soak: cannot prepare %s\n", folder.c_str());
    return 2;
  }
  std::vector<Program> clients(kClientCount);
  int serial = 0;
  for (Program& client : clients) {
    if (!StartClient(client, serial++)) return 2;
  }
  Program player;
  const std::string log = folder + "\\player.log";
  // An earlier run's log would be counted before the player rewrites it.
  DeleteFileA(log.c_str());
  if (!player.Start("\"" + WindowsPath(STANDIN_EXE) + "\" --playlist \"" + folder +
                        "\\soak.playlist\" --log \"" + log + "\" --plugins \"" + plugins +
                        "\" --settings \"" + folder + "\"",
                    folder)) {
    std::fprintf(stderr, "soak: cannot start the player\n");
    return 2;
  }
  player.Send("play\n");
  CycleCounter counter(log);
  int printed = 0, replaced = 0, cycles = 0;
  DWORD lastPrint = GetTickCount(), lastProgress = GetTickCount();
  int cyclesAtLastPrint = 0;
  bool asked = false;
  const int marks[] = {kWarmUp, kCycles / 2, kCycles};
  const char* names[] = {"start", "middle", "end"};
  while (printed < 3) {
    Sleep(50);
    int now = counter.Count();
    if (now != cycles) lastProgress = GetTickCount();
    cycles = now;
    if (GetTickCount() - lastProgress > kStallMs) {
      std::fprintf(stderr, "soak: no cycle for %lu ms after cycle %d\n", kStallMs, cycles);
      break;
    }
    // A client quits and a new one starts every kReplaceEvery cycles.
    if (cycles / kReplaceEvery > replaced) {
      ++replaced;
      Program& leaving = clients[replaced % kClientCount];
      leaving.End(10000);
      if (!StartClient(leaving, serial++)) std::fprintf(stderr, "soak: a client did not start\n");
    }
    if (!asked && cycles >= marks[printed]) {
      player.Send("resources\n");
      asked = true;
    }
    const std::string resources = asked ? counter.TakeResources() : std::string();
    if (!resources.empty()) {
      DWORD elapsed = GetTickCount() - lastPrint;
      double perSecond = elapsed ? 1000.0 * (cycles - cyclesAtLastPrint) / elapsed : 0;
      Print(names[printed], cycles, resources, perSecond);
      lastPrint = GetTickCount();
      cyclesAtLastPrint = cycles;
      ++printed;
      asked = false;
    }
  }
  player.Send("close\n");
  player.End(30000);
  for (Program& client : clients) client.End(10000);
  std::printf("soak: %d cycles, %d clients replaced\n", cycles, replaced);
  return printed == 3 ? 0 : 1;
}

}  // namespace

int main() {
  return Run();
}
