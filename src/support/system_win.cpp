// The system seam of the Windows build: the ANSI functions of user32 and kernel32.
#include <windows.h>

#include <clocale>
#include <cmath>
#include <string>

#include "support/handles_win.h"
#include "support/system.h"

// The C runtime's own conversion of a double to decimal digits, which its "%.*e" formats
// from: mode 2 gives at most ndigits significant digits, rounded to nearest with ties to
// even, without trailing zeros. Called directly it spares the module the whole formatted
// printing machinery.
extern "C" char* __dtoa(double number, int mode, int ndigits, int* decimalPoint, int* sign,
                        char** end);
extern "C" void __freedtoa(char* digits);
// The same library's correctly rounded reading; far smaller than std::from_chars.
extern "C" double __strtod(const char* text, char** end);

namespace {

// What __dtoa reports as the decimal point of an infinity or not-a-number.
constexpr int kNotFinite = 9999;
constexpr int kSignificantDigitsMode = 2;

}  // namespace

int SysCodePage() {
  return static_cast<int>(GetACP());
}

void SysUpperBuffer(char* buffer, size_t length) {
  if (length > 0) CharUpperBuffA(buffer, static_cast<DWORD>(length));
}

void SysLowerBuffer(char* buffer, size_t length) {
  if (length > 0) CharLowerBuffA(buffer, static_cast<DWORD>(length));
}

int SysCompareStrings(uint32_t flags, const char* a, int lengthA, const char* b, int lengthB) {
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a, lengthA, b, lengthB);
}

bool SysIsAlpha(char c) {
  return IsCharAlphaA(c) != FALSE;
}

bool SysIsAlphaNumeric(char c) {
  return IsCharAlphaNumericA(c) != FALSE;
}

char SysLocaleChar(uint32_t setting, char fallback) {
  // The time separator follows the thread's locale, the rest the user's, as the system's own
  // formatting does.
  LCID locale = setting == kLocaleTime ? GetThreadLocale() : LOCALE_USER_DEFAULT;
  char buffer[2] = {0, 0};
  return GetLocaleInfoA(locale, setting, buffer, 2) >= 1 ? buffer[0] : fallback;
}

SystemTime SysLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  SystemTime t;
  t.wYear = now.wYear;
  t.wMonth = now.wMonth;
  t.wDayOfWeek = now.wDayOfWeek;
  t.wDay = now.wDay;
  t.wHour = now.wHour;
  t.wMinute = now.wMinute;
  t.wSecond = now.wSecond;
  t.wMilliseconds = now.wMilliseconds;
  return t;
}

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

bool SysWriteFile(const std::string& path, const char* data, size_t count, bool append) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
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

void SysSleep(uint32_t milliseconds) {
  Sleep(milliseconds);
}

bool SysDeleteFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != FALSE;
}

bool SysMakeFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

static bool NonZeroDigitBeforeExponent(const char* first, const char* last) {
  for (; first != last && *first != 'e' && *first != 'E'; ++first) {
    if (*first >= '1' && *first <= '9') return true;
  }
  return false;
}

bool SysReadDecimal(const char* first, const char* last, double& number) {
  // The C library reads with its locale's decimal point, which another module in the
  // player's process may have changed: the full stop is put in as that point.
  if (first == last) return false;
  std::string text(first, last);
  const char* point = localeconv()->decimal_point;
  if (point && point[0] != '\0' && point[1] == '\0') {
    for (char& c : text) {
      if (c == '.') c = point[0];
    }
  }
  char* end = nullptr;
  number = __strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  if (std::isinf(number)) return false;
  return number != 0 || !NonZeroDigitBeforeExponent(first, last);
}

SysDecimal SysDecimalDigits(double number, int significantDigits) {
  SysDecimal decimal;
  int decimalPoint = 0;
  int sign = 0;
  char* end = nullptr;
  char* digits =
      __dtoa(number, kSignificantDigitsMode, significantDigits, &decimalPoint, &sign, &end);
  if (!digits) return decimal;
  if (decimalPoint != kNotFinite) {
    decimal.digits.assign(digits, end);
    decimal.exponent = decimalPoint - 1;
    decimal.negative = sign != 0;
  } else {
    // The formatted form shows no sign for not-a-number, and no digits for either.
    decimal.negative = sign != 0 && digits[0] == 'I';
  }
  __freedtoa(digits);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}
