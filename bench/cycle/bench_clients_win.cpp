// Clients are copies of qip.exe and rnq.exe in the benchmark's folder (QIP keeps its profile
// files beside itself), and the R&Q of today as "today\R&Q.exe" with our plug-in in its
// "plugins" folder (each account has a folder of its own there); they run with --stay on an
// empty command file until their main window is closed.
#include "bench_clients_win.h"

#include <cstdlib>

#include "bench_host_win.h"

namespace cyclebench {
namespace {

// Accounts are numbered from here, so that every QIP keeps a profile folder of its own.
constexpr int kFirstAccount = 100001;
constexpr DWORD kCloseLimitMs = 10000;
constexpr DWORD kStartLimitMs = 30000;

struct WindowSearch {
  DWORD process;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (process != search.process || lstrcmpA(className, search.className) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

// The client's process id on the system underneath Wine: the /proc entry whose command line
// holds the client's own account. (A client cannot read it from /proc/self: under Wine the
// server opens files, so "self" is the server.) 0 when there is none.
DWORD SystemProcessOfAccount(int account) {
  const std::string needle = std::string("--account") + '\0' + std::to_string(account) + '\0';
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  DWORD found = 0;
  do {
    const DWORD pid = std::strtoul(entry.cFileName, nullptr, 10);
    if (pid == 0) continue;
    std::string commandLine;
    if (ReadWholeFile("Z:\\proc\\" + std::to_string(pid) + "\\cmdline", commandLine) &&
        commandLine.find(needle) != std::string::npos) {
      found = pid;
    }
  } while (!found && FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

std::string ExecutableOf(ClientKind kind, const std::string& folder) {
  switch (kind) {
    case ClientKind::kQip:
      return folder + "\\qip.exe";
    case ClientKind::kRnq:
      return folder + "\\rnq.exe";
    case ClientKind::kRnqToday:
      break;
  }
  return folder + "\\today\\R&Q.exe";
}

// The name a log line is counted under: the plug-in's requests by their names, a set by
// whether it changed anything, an event by its name, anything else by its first word.
std::string LogLineKind(const std::string& line) {
  static const std::pair<const char*, const char*> kRequests[] = {
      {"kind=01 code=6E", "PG_STATUS"},
      {"kind=01 code=6F", "PG_XSTATUS"},
      {"kind=05 code=CE", "PC_SET_XSTATUS"},
      {"kind=01 code=D3", "PG_RNQ_BUILD"}};
  const std::string word = line.substr(0, line.find(' '));
  if (word == "callback") {
    if (line.find("thread=other") != std::string::npos) return "callback (other thread)";
    for (const auto& request : kRequests) {
      if (line.find(request.first) != std::string::npos) return request.second;
    }
    return "callback (other)";
  }
  if (word == "set") {
    return line.find("changed=1") != std::string::npos ? "set (changed)" : "set (same)";
  }
  const std::string::size_type event = line.find("event name=");
  if (word == "plugin" && event != std::string::npos) {
    const std::string::size_type start = event + 11;
    return line.substr(start, line.find(' ', start) - start);
  }
  return word;
}

MessageCounts CountLogLines(const std::string& log) {
  MessageCounts counts;
  std::string text;
  if (!ReadWholeFile(log, text)) return counts;
  std::string::size_type start = 0, end = 0;
  // Only whole lines: one the client is writing now is counted next time.
  while ((end = text.find('\n', start)) != std::string::npos) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ++counts[{LogLineKind(line), 0}];
    start = end + 1;
  }
  return counts;
}

}  // namespace

BenchClient::BenchClient(ClientKind kind, const std::string& folder, int account)
    : kind_(kind), account_(account) {
  const std::string exe = ExecutableOf(kind, folder);
  const std::string commands = folder + "\\empty.commands";
  // QIP is written only while it shows a picture; the music picture is the usual one. The R&Q
  // of today says what it is asked in its log, as it has no message count.
  std::string options;
  if (kind != ClientKind::kRnq) options += " --picture 11";
  if (kind == ClientKind::kRnqToday) {
    log_ = folder + "\\today\\rnq_today_" + std::to_string(account) + ".log";
    options += " --log \"" + log_ + "\"";
  } else {
    options += " --count-messages";
  }
  std::string commandLine = "\"" + exe + "\" --account " + std::to_string(account) + options +
                            " --commands \"" + commands + "\" --stay";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    process_ = PROCESS_INFORMATION{};
  }
}

BenchClient::~BenchClient() {
  if (table_) UnmapViewOfFile(table_);
  if (mapping_) CloseHandle(mapping_);
  if (!process_.hProcess) return;
  if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.hProcess, kCloseLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process_.hProcess, 1);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool BenchClient::AwaitReady(DWORD limitMs) {
  if (!process_.hProcess) return false;
  const char* className = kind_ == ClientKind::kQip ? "TMainForm" : "TRnQmain";
  const DWORD start = GetTickCount();
  while (!main_ && GetTickCount() - start < limitMs) {
    WindowSearch search{process_.dwProcessId, className, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    main_ = search.found;
    if (!main_) Sleep(20);
  }
  if (!main_) return false;
  if (kind_ != ClientKind::kRnqToday) {
    // The table is made before the windows, so it exists once the main window does.
    mapping_ = OpenFileMappingA(FILE_MAP_READ, FALSE,
                                standin::MessageCountName(process_.dwProcessId).c_str());
    if (!mapping_) return false;
    table_ = static_cast<const standin::MessageCountTable*>(
        MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, sizeof(standin::MessageCountTable)));
    if (!table_) return false;
  }
  // Answering a message means the client has made its windows and waits for input; these
  // messages come before any counting starts.
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, limitMs, &answer)) return false;
  systemPid_ = SystemProcessOfAccount(account_);
  return true;
}

MessageCounts BenchClient::Counts() const {
  if (!log_.empty()) return CountLogLines(log_);
  MessageCounts counts;
  if (!table_) return counts;
  const LONG rows = table_->rows;
  for (LONG i = 0; i < rows && i < standin::kMessageCountRows; ++i) {
    const standin::MessageCountRow& row = table_->row[i];
    counts[{std::string(row.target, strnlen(row.target, sizeof row.target)), row.message}] +=
        row.count;
  }
  if (table_->missed) counts[{"(table full)", 0xFFFF}] += table_->missed;
  return counts;
}

bool ClientSet::Start(int qips, int rnqs, int todays, const std::string& folder) {
  int account = kFirstAccount;
  for (int i = 0; i < qips + rnqs + todays; ++i) {
    const ClientKind kind = i < qips          ? ClientKind::kQip
                            : i < qips + rnqs ? ClientKind::kRnq
                                              : ClientKind::kRnqToday;
    clients_.push_back(std::make_unique<BenchClient>(kind, folder, account++));
  }
  for (auto& client : clients_) {
    if (!client->AwaitReady(kStartLimitMs)) return false;
  }
  return true;
}

double BenchClient::CpuMs(int clockTicksPerSecond) const {
  if (systemPid_ == 0) return -1;
  return SystemProcessCpuMs(systemPid_, clockTicksPerSecond);
}

double ClientSet::CpuMs(int clockTicksPerSecond) const {
  if (clients_.empty()) return -1;
  double total = 0;
  for (const auto& client : clients_) {
    const double cpu = client->CpuMs(clockTicksPerSecond);
    if (cpu < 0) return -1;
    total += cpu;
  }
  return total;
}

int ClientSet::Count(ClientKind kind) const {
  int count = 0;
  for (const auto& client : clients_) count += client->kind() == kind ? 1 : 0;
  return count;
}

MessageCounts ClientSet::Counts(ClientKind kind) const {
  MessageCounts total;
  for (const auto& client : clients_) {
    if (client->kind() == kind) Add(total, client->Counts());
  }
  return total;
}

}  // namespace cyclebench
