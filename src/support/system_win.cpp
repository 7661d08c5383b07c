// The system seam of the Windows build: the ANSI functions of user32 and kernel32 (its files
// are in system_files_win.cpp).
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

void SysSleep(uint32_t milliseconds) {
  Sleep(milliseconds);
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
