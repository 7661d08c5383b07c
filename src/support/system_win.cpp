// The system seam of the Windows build: the ANSI functions of user32 and kernel32 (its files
// are in system_files_win.cpp).
#include <windows.h>

#include "support/exact_decimal.h"
#include "support/handles_win.h"
#include "support/system.h"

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

bool SysReadDecimal(const char* first, const char* last, double& number) {
  return ReadExactDecimal(first, last, number);
}

SysDecimal SysDecimalDigits(double number, int significantDigits) {
  return ExactDecimalDigits(number, significantDigits);
}
