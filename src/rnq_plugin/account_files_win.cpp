// Wide paths for the account's files, found from the ANSI name R&Q gives.
#include "rnq_plugin/account_files_win.h"

#include <vector>

FileRead ReadWholeFileW(const std::wstring& path, DWORD limit, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kNone
                                                                          : FileRead::kUnreadable;
  }
  const DWORD size = GetFileSize(file, nullptr);
  DWORD read = 0;
  bytes.assign(size <= limit ? size : 0, '\0');
  const bool whole = size <= limit &&
                     (size == 0 || ReadFile(file, &bytes[0], size, &read, nullptr)) && read == size;
  CloseHandle(file);
  return whole ? FileRead::kRead : FileRead::kUnreadable;
}

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
  const int size =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0)
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

// As R&Q converts its texts for the interface (best-fit letters allowed), or strictly, when
// flags forbid them and a lost character is to be told.
std::string Ansi(const std::wstring& wide, DWORD flags, BOOL* lost) {
  const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, lost);
  std::string ansi(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), &ansi[0], size,
                        nullptr, lost);
  }
  return ansi;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder a path lies in, ending in a backslash.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The last name of a folder path ending in a backslash: the account's uid.
std::string LastName(const std::string& folder) {
  const size_t end = folder.size() > 0 && folder.back() == '\\' ? folder.size() - 1 : folder.size();
  const size_t slash = folder.find_last_of('\\', end == 0 ? 0 : end - 1);
  return folder.substr(slash == std::string::npos ? 0 : slash + 1,
                       end - (slash == std::string::npos ? 0 : slash + 1));
}

std::wstring EnvironmentFolder(const wchar_t* name) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::wstring();
  std::wstring folder(buffer, length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

// The subfolders of parent whose path in the ANSI code page is the one R&Q gave.
std::wstring SpelledAs(const std::wstring& parent, const std::string& given) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((parent + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring match;
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L"..")
      continue;
    const std::wstring folder = parent + name + L"\\";
    if (Ansi(folder, 0, nullptr) == given) match = folder;
  } while (match.empty() && FindNextFileW(find, &found));
  FindClose(find);
  return match;
}

}  // namespace

// A saved text (UTF-8) in the code page; false when a character has no place there.
bool Utf8ToAnsi(const std::string& utf8, std::string& ansi) {
  BOOL lost = FALSE;
  ansi = Ansi(Wide(utf8, CP_UTF8), WC_NO_BEST_FIT_CHARS, &lost);
  return !lost;
}

std::wstring FindAccountFolder(const std::string& given, const std::wstring& rnqFolder,
                               const std::wstring& appData) {
  const std::wstring asGiven = Wide(given, CP_ACP);
  if (given.find('?') == std::string::npos && IsFolder(asGiven)) return asGiven;
  std::vector<std::wstring> places;
  if (!rnqFolder.empty()) places = {rnqFolder + L"Accounts\\", rnqFolder};
  if (!appData.empty()) places.push_back(appData + L"R&Q\\");
  for (const std::wstring& place : places) {
    const std::wstring folder = SpelledAs(place, given);
    if (!folder.empty()) return folder;
  }
  // Spelled otherwise (a best-fit letter, a short name): the account's number decides, when
  // only one of the places has it.
  const std::string uid = LastName(given);
  if (uid.empty() || uid.find('?') != std::string::npos) return std::wstring();
  std::vector<std::wstring> found;
  for (const std::wstring& place : places) {
    if (IsFolder(place + Wide(uid, CP_ACP))) found.push_back(place + Wide(uid, CP_ACP) + L"\\");
  }
  return found.size() == 1 ? found.front() : std::wstring();
}

std::wstring OwnOwedPath(const std::wstring& appData, const std::string& given, uint32_t account) {
  if (appData.empty()) return std::wstring();
  std::string key = account != 0 ? std::to_string(account) : LastName(given);
  // A file name holds no "?": what R&Q could not spell stays apart all the same.
  for (char& c : key) {
    if (c == '?' || c == '\\' || c == '/' || c == ':' || c == '*') c = '_';
  }
  if (key.empty()) return std::wstring();
  std::wstring folder = appData + L"Tunepost Open\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += L"R&Q\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return IsFolder(folder) ? folder + Wide(key, CP_ACP) + L".owed" : std::wstring();
}

std::wstring ProgramFolder() {
  wchar_t program[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? FolderOf(std::wstring(program, length))
                                          : std::wstring();
}

std::wstring ApplicationDataFolder() {
  return EnvironmentFolder(L"APPDATA");
}
