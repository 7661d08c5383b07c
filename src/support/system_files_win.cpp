// The system seam's files in the Windows build: kernel32's ANSI file functions. A unit of its
// own, so that the R&Q plug-in links these and nothing else of the seam.
#include <windows.h>

#include <string>

#include "support/handles_win.h"
#include "support/system.h"

bool SysFileAttributes(const std::string& path, SysFileInfo& info) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  info.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.sizeLow = data.nFileSizeLow;
  return true;
}

bool SysReadFile(const std::string& path, char* buffer, size_t capacity, size_t& count) {
  count = 0;
  // Share mode 0: while another program (the client) has the file open, it is not read.
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
  DWORD read = 0;
  if (!ReadFile(file.get(), buffer, static_cast<DWORD>(capacity), &read, nullptr)) return false;
  count = read;
  return true;
}

namespace {

// The write itself, whichever way the file was opened.
bool WriteOpened(FileHandle& file, const char* data, size_t count, bool append) {
  if (!file.valid()) return false;
  SetFilePointer(file.get(), 0, nullptr, FILE_END);
  DWORD written = 0;
  if (!WriteFile(file.get(), data, static_cast<DWORD>(count), &written, nullptr) ||
      written != count) {
    return false;
  }
  // A whole file is on the disk before it may take another's place: a power cut must not
  // leave an empty file where the old one was.
  return append || FlushFileBuffers(file.get()) != FALSE;
}

}  // namespace

bool SysWriteFile(const std::string& path, const char* data, size_t count, bool append) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  return WriteOpened(file, data, count, append);
}

bool SysWriteFile(const std::wstring& path, const char* data, size_t count, bool append) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  return WriteOpened(file, data, count, append);
}

bool SysReplaceFile(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool SysDeleteFile(const std::wstring& path) {
  return DeleteFileW(path.c_str()) != FALSE;
}

bool SysReplaceFile(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool SysFileReadable(const std::string& path) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

namespace {

// Other programs may go on reading, writing, renaming and deleting the file meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool SysReadSharedFile(const std::string& path, std::string& content) {
  content.clear();
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  char buffer[4096];
  DWORD count = 0;
  while (true) {
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) return false;
    if (count == 0) return true;
    content.append(buffer, count);
  }
}

bool SysSharedFileReadable(const std::string& path) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

bool SysMakeUniqueFile(const std::string& folder, std::string& made) {
  char path[MAX_PATH + 1] = {0};
  // Wine answers a name also when the file could not be made (in a folder it may not write):
  // only a file that exists was made.
  if (GetTempFileNameA(folder.c_str(), "tpo", 0, path) == 0 ||
      GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  made = path;
  return true;
}

bool SysDeleteFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != FALSE;
}

bool SysMakeFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
