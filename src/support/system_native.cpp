// The system seam of the native build: code page 1251 as Windows treats it (case mapping,
// letter classes, a case-insensitive comparison), a settable locale, and POSIX files.
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "support/codepage1251.h"
#include "support/system.h"

namespace {

// The separators are state shared by NativeLocaleSet, which sets them, and SysLocaleChar, which
// reads them. They stay '.' and ':' until they are set.
char gDecimalSeparator = '.';
char gTimeSeparator = ':';

unsigned char Unsigned(char c) {
  return static_cast<unsigned char>(c);
}

// Sort weight of a character: Ё sorts right after Е as the Russian alphabet has it; all
// other characters keep the order of their codes.
int SortWeight(unsigned char c) {
  // Doubling every code leaves an odd slot after each letter. 0xA8 weighs 0xC5*2+1 = 395, between
  // 0xC5 (394) and 0xC6 (396), and 0xB8 weighs 459, between 0xE5 (458) and 0xE6 (460).
  if (c == 0xA8) return 0xC5 * 2 + 1;
  if (c == 0xB8) return 0xE5 * 2 + 1;
  return c * 2;
}

int CompareCharacters(unsigned char a, unsigned char b, bool ignoreCase) {
  // When case is ignored, both characters go through Cp1251Upper before they are weighed.
  if (ignoreCase) {
    a = Cp1251Upper(a);
    b = Cp1251Upper(b);
  }
  return SortWeight(a) - SortWeight(b);
}

size_t LengthOf(const char* text, int length) {
  // A negative length means the text ends at its NUL, as CompareStringA takes -1.
  return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}

}  // namespace

void NativeLocaleSet(char decimalSeparator, char timeSeparator) {
  gDecimalSeparator = decimalSeparator;
  gTimeSeparator = timeSeparator;
}

int SysCodePage() {
  return 1251;
}

void SysUpperBuffer(char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(Cp1251Upper(Unsigned(buffer[i])));
}

void SysLowerBuffer(char* buffer, size_t length) {
  for (size_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(Cp1251Lower(Unsigned(buffer[i])));
}

// The answers are CompareStringA's values: 1 less, 2 equal, 3 greater, and 0 for a null text. Of
// the flags, only kCompareIgnoreCase is looked at.
int SysCompareStrings(uint32_t flags, const char* a, int lengthA, const char* b, int lengthB) {
  if (!a || !b) return 0;
  size_t na = LengthOf(a, lengthA);
  size_t nb = LengthOf(b, lengthB);
  bool ignoreCase = (flags & kCompareIgnoreCase) != 0;
  for (size_t i = 0; i < na && i < nb; ++i) {
    int order = CompareCharacters(Unsigned(a[i]), Unsigned(b[i]), ignoreCase);
    // The first differing character decides. When none differs, the shorter text is less, so "ab"
    // against "abc" gives 1.
    if (order != 0) return order < 0 ? 1 : 3;
  }
  if (na == nb) return 2;
  return na < nb ? 1 : 3;
}

bool SysIsAlpha(char c) {
  return Cp1251IsAlpha(Unsigned(c));
}

bool SysIsAlphaNumeric(char c) {
  return SysIsAlpha(c) || (c >= '0' && c <= '9');
}

char SysLocaleChar(uint32_t setting, char fallback) {
  if (setting == kLocaleDecimal) return gDecimalSeparator;
  if (setting == kLocaleTime) return gTimeSeparator;
  // Any setting other than these two answers the fallback.
  return fallback;
}

SystemTime SysLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  SystemTime t;
  t.wYear = static_cast<uint16_t>(local.tm_year + 1900);
  t.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  t.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.wDay = static_cast<uint16_t>(local.tm_mday);
  t.wHour = static_cast<uint16_t>(local.tm_hour);
  t.wMinute = static_cast<uint16_t>(local.tm_min);
  t.wSecond = static_cast<uint16_t>(local.tm_sec);
  // Nanoseconds are cut down to whole milliseconds: 999,999,999 ns gives 999.
  t.wMilliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  return t;
}

bool SysFileAttributes(const std::string& path, SysFileInfo& info) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  info.isFolder = S_ISDIR(st.st_mode);
  // A folder reports size 0. A file larger than 32 bits keeps only the low bits of its size.
  info.sizeLow = info.isFolder ? 0 : static_cast<uint32_t>(st.st_size);
  return true;
}

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FileHolder = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool SysReadFile(const std::string& path, char* buffer, size_t capacity, size_t& count) {
  count = 0;
  FileHolder file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  // At most capacity bytes are read. A longer file is cut short without an error, and count tells
  // how much arrived.
  count = std::fread(buffer, 1, capacity, file.get());
  return std::ferror(file.get()) == 0;
}

bool SysWriteFile(const std::string& path, const char* data, size_t count, bool append) {
  FileHolder file(std::fopen(path.c_str(), append ? "ab" : "wb"));
  if (!file) return false;
  bool written = std::fwrite(data, 1, count, file.get()) == count;
  // release() keeps the holder from closing the file a second time. fclose's result counts,
  // because buffered data is only written out then.
  return std::fclose(file.release()) == 0 && written;
}

bool SysReplaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SysFileReadable(const std::string& path) {
  FileHolder file(std::fopen(path.c_str(), "rb"));
  return file != nullptr;
}

bool SysReadSharedFile(const std::string& path, std::string& content) {
  content.clear();
  FileHolder file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char buffer[4096];
  size_t count = 0;
  // Reading goes on in 4096-byte chunks until fread returns 0. ferror then tells the end of the
  // file from a failed read.
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    content.append(buffer, count);
  return std::ferror(file.get()) == 0;
}

bool SysSharedFileReadable(const std::string& path) {
  // POSIX opens have no share modes, so this is the plain readability test.
  return SysFileReadable(path);
}

bool SysMakeUniqueFile(const std::string& folder, std::string& made) {
  std::string pattern = folder + "/.tunepost-probe-XXXXXX";
  // mkstemp fills in the six X's and creates the file. Its descriptor is closed at once, which
  // leaves an empty file whose name goes to made.
  int descriptor = mkstemp(&pattern[0]);
  if (descriptor < 0) return false;
  close(descriptor);
  made = pattern;
  return true;
}

void SysSleep(uint32_t milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

bool SysDeleteFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

bool SysMakeFolder(const std::string& path) {
  struct stat st {};
  // A path that already exists succeeds only if it is a folder.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

bool SysReadDecimal(const char* first, const char* last, double& number) {
  auto outcome = std::from_chars(first, last, number);
  // The whole range must parse: in "1.5x", ptr stops before the x, so the call fails.
  return outcome.ec == std::errc() && outcome.ptr == last;
}

SysDecimal SysDecimalDigits(double number, int significantDigits) {
  SysDecimal decimal;
  char buffer[64];
  // %.*e with significantDigits-1 decimals prints significantDigits digits. 1234.5 with 3 prints
  // "1.23e+03": digits "123", exponent 3.
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, number);
  const char* p = buffer;
  if (*p == '-') {
    // A NaN printed with a minus sign is not counted negative.
    decimal.negative = !std::isnan(number);
    ++p;
  }
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits += *p;
  }
  if (*p != '\0') decimal.exponent = std::atoi(p + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}
