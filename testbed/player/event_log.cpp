// Writing the event log, and its copy on standard output in UTF-8 for a terminal. The stand-in
// clients build this file too, with the player's text conversions.
#include "event_log.h"

#include "log_text.h"
#include "wide_text.h"

namespace standin {
namespace {

// The value is escaped before quoting, so a '"' inside it cannot end the quoted value early.
std::string Quote(const std::string& value) {
  return "\"" + EscapedText(value) + "\"";
}

// A console gets the text as characters; a pipe or file gets UTF-8 bytes.
void EchoToStdout(const std::wstring& line) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  const std::wstring wide = line + L"\n";
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode succeeds only for a console handle. There, WriteConsoleW shows the characters
  // directly, while a redirected stream gets UTF-8 bytes.
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string utf8 = ToUtf8(wide);
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void FileHandle::Reset(HANDLE handle) {
  // Closes the handle held before taking the new one. The destructor's Reset() leaves
  // INVALID_HANDLE_VALUE behind.
  if (IsOpen()) CloseHandle(handle_);
  handle_ = handle;
}

LogLine::LogLine(const std::string& event) {
  Append(event, CP_ACP);
}

// text_ keeps the raw bytes for the file and shown_ the same bytes widened from codePage, so both
// views grow in step.
void LogLine::Append(const std::string& bytes, UINT codePage) {
  text_ += bytes;
  shown_ += FromCodePage(bytes, codePage);
}

LogLine& LogLine::Number(const char* key, std::int64_t value) {
  Append(std::string(" ") + key + "=" + std::to_string(value), CP_ACP);
  return *this;
}

LogLine& LogLine::Text(const char* key, const std::string& value) {
  Append(std::string(" ") + key + "=" + Quote(value), CP_ACP);
  return *this;
}

// A null value logs key=none unquoted, which tells it apart from an empty text, logged as key="".
LogLine& LogLine::TextOrNone(const char* key, const char* value) {
  return value ? Text(key, value) : Word(key, "none");
}

LogLine& LogLine::Utf8(const char* key, const std::wstring& value) {
  // Marked CP_UTF8 because the quoted bytes are UTF-8; the key, '=' and quotes are ASCII and read
  // the same either way.
  Append(std::string(" ") + key + "=" + Quote(ToUtf8(value)), CP_UTF8);
  return *this;
}

LogLine& LogLine::Utf8OrNone(const char* key, const wchar_t* value) {
  return value ? Utf8(key, value) : Word(key, "none");
}

LogLine& LogLine::Typed(const char* key, const std::wstring& value) {
  Append(std::string(" ") + key + "=\"" + EscapedWide(value) + "\"", CP_ACP);
  return *this;
}

LogLine& LogLine::Word(const char* key, const char* value) {
  Append(std::string(" ") + key + "=" + value, CP_ACP);
  return *this;
}

bool EventLog::Open(const std::string& path) {
  // CREATE_ALWAYS truncates an existing log, so each run starts with an empty file.
  file_.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  return file_.IsOpen();
}

void EventLog::Write(const LogLine& line) {
  // Without an open file, the line still reaches standard output when echo is on.
  if (file_.IsOpen()) {
    const std::string text = line.Str() + "\n";
    DWORD written = 0;
    WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (echo_) EchoToStdout(line.Shown());
}

}  // namespace standin
