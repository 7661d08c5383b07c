// A file held open by another program without sharing (a scanner, an indexer, a sync tool,
// an editor), played by a handle of this process: the system refuses other opens alike.
// With FILE_SHARE_READ it may still be read, but neither removed nor replaced.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>

class HeldFile {
 public:
  explicit HeldFile(const std::string& path, DWORD share = 0)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
};
#endif
