// The player's event log: one line per event, "event key=value ...", written to a file at
// once so that a test can read it even after a crash, and echoed to standard output on request.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

// Owns a Win32 file handle.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Reset(); }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE);
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Builds one log line; texts are quoted, with %XX for control bytes, '"' and '%'. A text
// goes in as the ANSI code page's bytes (what an ANSI answer holds) or, from a wide text, as
// UTF-8 bytes; the line keeps its characters beside, for the console.
class LogLine {
 public:
  explicit LogLine(const std::string& event);
  LogLine& Number(const char* key, std::int64_t value);
  LogLine& Text(const char* key, const std::string& value);
  LogLine& TextOrNone(const char* key, const char* value);
  LogLine& Utf8(const char* key, const std::wstring& value);
  LogLine& Utf8OrNone(const char* key, const wchar_t* value);
  // A wide text exactly, in the ANSI code page with escapes for what it cannot spell
  // (EscapedWide).
  LogLine& Typed(const char* key, const std::wstring& value);
  LogLine& Word(const char* key, const char* value);
  const std::string& Str() const { return text_; }
  const std::wstring& Shown() const { return shown_; }

 private:
  void Append(const std::string& bytes, UINT codePage);
  std::string text_;
  std::wstring shown_;
};

class EventLog {
 public:
  bool Open(const std::string& path);
  void SetEcho(bool echo) { echo_ = echo; }
  void Write(const LogLine& line);

 private:
  FileHandle file_;
  bool echo_ = false;
};

}  // namespace standin
