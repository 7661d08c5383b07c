// Starting a stand-in client with a pipe on its standard input, and the window and file
// helpers its tests share.
#include "client_process.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

namespace {

// Every wait below polls at this step, so a wait of 100 ms looks six times (at 0, 20, …, 100).
// kRunLimitMs bounds Run's wait for its mark and Finish's wait for the exit.
constexpr DWORD kPollMs = 20;
constexpr DWORD kRunLimitMs = 10000;

// Wide: a test may leave a folder the ANSI code page cannot spell.
void RemoveTree(const std::wstring& folder) {
  // Empties the folder but keeps it. Entries go depth first, since RemoveDirectoryW removes only
  // an empty folder. A folder that is missing or cannot be listed is left alone.
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // Skipping these is required, or the recursion would loop on the folder itself or climb out of
    // the tree.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(path);
      RemoveDirectoryW(path.c_str());
    } else {
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// The callback for EnumChildWindows; list is the vector that Descendants passes in. Returning TRUE
// keeps the walk going.
BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

namespace {

// Whether this is the running test's first call. A subfolder asked for later empties only
// itself: the client a test starts in it leaves the folders of the clients started before it as
// they are (their profiles, their plug-ins' files). Repeated runs of a test start afresh.
bool FirstCallOfTest(const ::testing::TestInfo* test) {
  // These outlive the call. The same TestInfo with a new start timestamp is a repeated run, which
  // counts as a first call again.
  static const ::testing::TestInfo* lastTest = nullptr;
  static ::testing::TimeInMillis lastStart = -1;
  const ::testing::TimeInMillis start = test->result()->start_timestamp();
  if (test == lastTest && start == lastStart) return false;
  lastTest = test;
  lastStart = start;
  return true;
}

}  // namespace

// Suite QipStandin with test Foo gives <temp>clients-QipStandin-Foo, since GetTempPathA ends with
// a backslash. When the folder already exists, CreateDirectoryA fails and RemoveTree empties it in
// place.
std::string TestFolder(const std::string& subfolder) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder =
      std::string(temp) + "clients-" + test->test_suite_name() + "-" + test->name();
  CreateDirectoryA(folder.c_str(), nullptr);
  // FirstCallOfTest stands first so it records every call. Otherwise, after a call without a
  // subfolder, a later call with one would count as the first and empty the folders of clients
  // already started.
  if (FirstCallOfTest(test) || subfolder.empty()) RemoveTree(WideFromAnsi(folder));
  if (subfolder.empty()) return folder;
  folder += "\\" + subfolder;
  CreateDirectoryA(folder.c_str(), nullptr);
  RemoveTree(WideFromAnsi(folder));
  return folder;
}

ClientProcess::ClientProcess(const std::string& unixExe, const std::string& folder,
                             const std::string& exeName, const std::string& options)
    : ClientProcess(unixExe, WideFromAnsi(folder), exeName, options, folder) {}

ClientProcess::ClientProcess(const std::string& unixExe, const std::wstring& folder,
                             const std::string& exeName, const std::string& options,
                             const std::string& logFolder)
    : log_(logFolder + "\\client.log") {
  const std::wstring exe = folder + L"\\" + WideFromAnsi(exeName);
  exe_ = AnsiFromWide(exe);
  // FALSE lets the copy replace an earlier one. On failure, process_ stays zeroed, so Window and
  // Finish return at once.
  if (!CopyFileW(WideFromAnsi(WindowsPath(unixExe)).c_str(), exe.c_str(), FALSE)) {
    ADD_FAILURE() << "cannot copy " << unixExe << " to " << exe_;
    return;
  }
  const std::wstring commandLine =
      L"\"" + exe + L"\" --log \"" + WideFromAnsi(log_) + L"\" " + WideFromAnsi(options);
  if (!StartWithInput(commandLine, folder.c_str(), process_, input_)) {
    ADD_FAILURE() << "cannot start " << exe_ << " " << options;
  }
  // The client reads its commands only once its windows are made: the answer to the first
  // one says they are there. (A console program is never "idle" for WaitForInputIdle.)
  if (process_.hProcess) Run("");
}

ClientProcess::~ClientProcess() {
  Finish();
}

// A null parent makes FindWindowExA walk the top-level windows of the class. The first one owned
// by this client's process wins. A waitMs of 0 gives a single look.
HWND ClientProcess::Window(const char* className, DWORD waitMs) const {
  for (DWORD waited = 0; process_.hProcess; waited += kPollMs) {
    for (HWND h = nullptr; (h = FindWindowExA(nullptr, h, className, nullptr)) != nullptr;) {
      DWORD owner = 0;
      GetWindowThreadProcessId(h, &owner);
      if (owner == process_.dwProcessId) return h;
    }
    if (waited >= waitMs) break;
    Sleep(kPollMs);
  }
  return nullptr;
}

void ClientProcess::Send(const std::string& commands) {
  DWORD written = 0;
  if (input_)
    WriteFile(input_, commands.data(), static_cast<DWORD>(commands.size()), &written, nullptr);
}

// The number keeps an earlier mark from ending a later wait. The closing quote in the prefix keeps
// sync 1 from matching sync 10.
bool ClientProcess::Run(const std::string& commands) {
  const std::string mark = "sync " + std::to_string(++marks_);
  Send(commands + "log " + mark + "\n");
  return WaitForLine("mark text=\"" + mark + "\"", kRunLimitMs);
}

// Only lines ended by a newline are returned, so a wait never matches a line that is still half
// written.
Lines ClientProcess::Log() const {
  Lines lines;
  const std::string text = ReadBytes(log_);
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Searches the whole log from its first line, so a line logged before the call also counts.
bool ClientProcess::WaitForLine(const std::string& prefix, DWORD milliseconds) const {
  for (DWORD waited = 0;; waited += kPollMs) {
    const Lines lines = Log();
    if (FindFrom(lines, 0, prefix) < lines.size()) return true;
    if (waited >= milliseconds) return false;
    Sleep(kPollMs);
  }
}

// Closing the input is what ends the client. With closeInput false, the pipe stays open during the
// wait and is closed after it. A client that never started gives 998.
DWORD ClientProcess::Finish(bool closeInput) {
  if (closeInput && input_) {
    CloseHandle(input_);
    input_ = nullptr;
  }
  if (!process_.hProcess) return 998;
  DWORD code = AwaitExit(process_, kRunLimitMs);
  if (input_) CloseHandle(input_);
  input_ = nullptr;
  return code;
}

bool ClientProcess::Kill(UINT exitCode) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid());
  if (process == nullptr) return false;
  TerminateProcess(process, exitCode);
  CloseHandle(process);
  Finish();
  return true;
}

std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Two extra characters leave room for the terminator. c_str() cuts the result at the first NUL.
std::string TextOf(HWND window) {
  const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 2, '\0');
  SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  return text.c_str();
}

// Takes the snapshot's first module as the executable; empty when that cannot be had.
std::string SnapshotExePath(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  if (snapshot == INVALID_HANDLE_VALUE) return "";
  MODULEENTRY32 module = {};
  module.dwSize = sizeof module;
  std::string path = Module32First(snapshot, &module) ? module.szExePath : "";
  CloseHandle(snapshot);
  return path;
}

// Sent, not posted, so the window has handled both before this returns. The press always carries
// MK_LBUTTON, while the release carries whatever the caller passes.
void Click(HWND window, int x, int y, WPARAM releaseKeys) {
  const LPARAM position = MAKELPARAM(x, y);
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
  SendMessageA(window, WM_LBUTTONUP, releaseKeys, position);
}
