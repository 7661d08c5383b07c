// Processes started with a pipe on their standard input: a stand-in reads its commands
// there, and the end of the pipe ends its script.
#include "program_start.h"

#include <algorithm>

std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return std::wstring();
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                  static_cast<int>(wide.size())));
  return wide;
}

std::string AnsiFromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  std::string ansi(text.size() * 2, '\0');
  ansi.resize(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &ansi[0],
                                  static_cast<int>(ansi.size()), nullptr, nullptr));
  return ansi;
}

bool StartWithInput(std::string commandLine, const char* folder, PROCESS_INFORMATION& process,
                    HANDLE& input) {
  const std::wstring wideFolder = folder ? WideFromAnsi(folder) : std::wstring();
  return StartWithInput(WideFromAnsi(commandLine), folder ? wideFolder.c_str() : nullptr, process,
                        input);
}

bool StartWithInput(std::wstring commandLine, const wchar_t* folder, PROCESS_INFORMATION& process,
                    HANDLE& input) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  if (!CreatePipe(&readEnd, &input, &inherit, 0)) return false;
  // Only the read end goes to the program: an inherited write end would keep the pipe open
  // after this side closes it, and the program would never see its input end.
  SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                folder, &startup, &process);
  CloseHandle(readEnd);
  if (started) return true;
  CloseHandle(input);
  input = nullptr;
  return false;
}

void SendInput(HANDLE input, const std::string& text) {
  DWORD written = 0;
  if (input) WriteFile(input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

unsigned long AwaitExit(PROCESS_INFORMATION& process, unsigned long limitMs) {
  DWORD code = 997;
  if (WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  process = {};
  return code;
}
