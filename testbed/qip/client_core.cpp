// The stand-in clients' shared helpers: "--name value" options, %XX texts, the log.
#include "client_core.h"

#include <algorithm>

namespace standin {
namespace {

EventLog* g_log = nullptr;
std::string g_slowTarget;
long g_slowMs = 0;
long g_slowCountdown = 0;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

OptionTable CommonOptions() {
  return {{"log", "commands", "account", "title", "picture", "status", "status2"},
          {"echo", "stay", "count-messages"}};
}

bool ParseOptions(int argc, char** argv, const OptionTable& table, OptionValues& values,
                  std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::string name = argument.compare(0, 2, "--") == 0 ? argument.substr(2) : "";
    if (Contains(table.flags, name)) {
      values[name] = "1";
    } else if (Contains(table.values, name)) {
      if (i + 1 >= argc) {
        error = "missing value after " + argument;
        return false;
      }
      values[name] = argv[++i];
    } else {
      error = "unknown option " + argument;
      return false;
    }
  }
  return true;
}

std::string OptionOr(const OptionValues& values, const std::string& name,
                     const std::string& fallback) {
  const auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

void ReadSetupTexts(const OptionValues& values, const std::string& defaultAccount,
                    ClientSetup& setup) {
  setup.account = OptionOr(values, "account", defaultAccount);
  setup.title = OptionOr(values, "title", "");
  setup.status = OptionOr(values, "status", "");
  setup.status2 = OptionOr(values, "status2", "");
}

std::string ProgramPath() {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, length);
}

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SetClientLog(EventLog* log) {
  g_log = log;
}

void WriteLog(const LogLine& line) {
  if (g_log) g_log->Write(line);
}

void SetSlow(const std::string& target, long milliseconds, long nth) {
  g_slowTarget = target;
  g_slowMs = milliseconds;
  g_slowCountdown = nth;
}

void SlowIfAsked(const char* target) {
  if (g_slowTarget.empty() || g_slowTarget != target || --g_slowCountdown > 0) return;
  const long milliseconds = g_slowMs;
  g_slowTarget.clear();
  WriteLog(LogLine("slow").Word("target", target).Number("ms", milliseconds));
  Sleep(static_cast<DWORD>(milliseconds));
  WriteLog(LogLine("slow done").Word("target", target));
}

std::string WindowTextOf(HWND window) {
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::vector<char> buffer(static_cast<std::size_t>(length) + 2, '\0');
  SendMessageA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data());
}

}  // namespace standin
