// Running the stand-in player as its own process, the way the host runs the module.
#include "standin_session.h"

#include <gtest/gtest.h>
#include <windows.h>

#ifndef STANDIN_EXE
#error "STANDIN_EXE must name winamp_standin.exe"
#endif

namespace {

// A player that has not finished by then hangs; it is ended so the tests go on.
constexpr DWORD kRunLimitMs = 60000;

void ClearFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileA((folder + "\\" + found.cFileName).c_str());
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

std::string MakeFolder(const std::string& path) {
  CreateDirectoryA(path.c_str(), nullptr);
  ClearFolder(path);
  return path;
}

}  // namespace

// CREATE_ALWAYS cuts an existing file to nothing before the write. Share mode 0 keeps other
// openers out until the handle is closed.
void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Converts the path to wide and defers to the wide overload, so both overloads share one reading
// path.
std::string ReadBytes(const std::string& path) {
  return ReadBytes(WideFromAnsi(path));
}

std::string ReadBytes(const std::wstring& path) {
  std::string text;
  // FILE_SHARE_WRITE is what lets this open succeed while the running player still holds its log
  // open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // A missing or unopenable file reads as an empty string, the same as an empty file.
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD count = 0;
  // Stops on a read error or at end of file, where ReadFile succeeds with zero bytes.
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    text.append(buffer, count);
  }
  CloseHandle(file);
  return text;
}

// Splits on '\n' and drops one '\r' before it, so "a\r\nb\n" gives {"a", "b"}. Text after the last
// newline is left out, so "a\nb" gives {"a"}, and a line the player is still writing is not seen
// yet.
Lines ReadLines(const std::string& path) {
  Lines lines;
  std::string text = ReadBytes(path);
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

// An empty prefix matches every line. A text shorter than the prefix never matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

size_t FindFrom(const Lines& lines, size_t from, const std::string& prefix) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (StartsWith(lines[i], prefix)) return i;
  }
  return lines.size();
}

size_t CountLines(const Lines& lines, const std::string& prefix) {
  return CountFrom(lines, 0, prefix);
}

size_t CountFrom(const Lines& lines, size_t from, const std::string& prefix) {
  size_t count = 0;
  for (size_t i = from; i < lines.size(); ++i) count += StartsWith(lines[i], prefix) ? 1 : 0;
  return count;
}

// Each search starts just past the previous match, so one line cannot satisfy two prefixes: {"A",
// "A"} needs two lines starting with A.
void ExpectInOrder(const Lines& lines, const Lines& prefixes) {
  size_t at = 0;
  for (const std::string& prefix : prefixes) {
    at = FindFrom(lines, at, prefix);
    ASSERT_LT(at, lines.size()) << "missing, or out of order: " << prefix;
    ++at;
  }
}

StandinSession::StandinSession() : StandinSession("") {}

// Must run inside a test, because the folder's name comes from the current test's suite and name
// plus the suffix. The Plugins and settings folders are made after folder_, which holds them.
StandinSession::StandinSession(const std::string& suffix) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = MakeFolder(std::string(temp) + "standin-" + test->test_suite_name() + "-" +
                       test->name() + suffix);
  plugins_ = MakeFolder(folder_ + "\\Plugins");
  settings_ = MakeFolder(folder_ + "\\settings");
}

void StandinSession::AddPlugin(const std::string& unixPath, const std::string& name) {
  // FALSE lets the copy replace a plug-in already there.
  ASSERT_TRUE(CopyFileA(WindowsPath(unixPath).c_str(), (plugins_ + "\\" + name).c_str(), FALSE))
      << name;
}

std::string StandinSession::CommandLine(const std::string& playlist,
                                        const std::string& extraOptions) {
  // The playlist file is rewritten on every call. extraOptions go last, unquoted, so callers quote
  // their own paths.
  WriteBytes(folder_ + "\\test.playlist", playlist);
  return "\"" + WindowsPath(STANDIN_EXE) + "\" --playlist \"" + folder_ +
         "\\test.playlist\" --log \"" + LogPath() + "\" --plugins \"" + plugins_ +
         "\" --settings \"" + settings_ + "\" " + extraOptions;
}

unsigned long StandinSession::Run(const std::string& playlist, const std::string& commands,
                                  const std::string& extraOptions) {
  PROCESS_INFORMATION process = {};
  HANDLE input = nullptr;
  // 998 is this helper's own code for a player that could not be started. Input is closed right
  // after the commands so the player meets the end of its input.
  if (!StartWithInput(CommandLine(playlist, extraOptions), nullptr, process, input)) return 998;
  SendInput(input, commands);
  CloseHandle(input);
  return AwaitExit(process, kRunLimitMs);
}

bool StandinSession::Start(const std::string& playlist, const std::string& extraOptions) {
  // running_ and input_ are kept for Send, WaitForLine and Finish. The destructor calls Finish
  // whenever a process was started.
  return StartWithInput(CommandLine(playlist, extraOptions), nullptr, running_, input_);
}

void StandinSession::Send(const std::string& commands) {
  SendInput(input_, commands);
}

// Rereads the whole log every 20 ms and counts matches from its start, so index 1 waits for the
// second matching line. The deadline is checked after each scan, so even 0 ms scans once.
bool StandinSession::WaitForLine(const std::string& prefix, DWORD milliseconds,
                                 size_t index) const {
  for (DWORD start = GetTickCount();; Sleep(20)) {
    const Lines lines = Log();
    size_t at = 0;
    for (size_t seen = 0; (at = FindFrom(lines, at, prefix)) < lines.size(); ++at, ++seen) {
      if (seen == index) return true;
    }
    if (GetTickCount() - start >= milliseconds) return false;
  }
}

unsigned long StandinSession::Finish(unsigned long limitMs) {
  // Input is closed before waiting, so a player reading to the end of its input can exit. Nulling
  // input_ keeps a second call from closing it again.
  if (input_) CloseHandle(input_);
  input_ = nullptr;
  // With no process started, this returns 998 at once.
  if (!running_.hProcess) return 998;
  return AwaitExit(running_, limitMs);
}
