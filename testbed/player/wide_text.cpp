// Text conversions through the Win32 code page functions.
#include "wide_text.h"

#include <vector>

namespace standin {

std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, &wide[0], count);
  return wide;
}

namespace {

std::string FromWide(const std::wstring& text, UINT codePage, DWORD flags, const char* fallback,
                     BOOL* usedFallback) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int count =
      WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, usedFallback);
  if (count <= 0) return std::string();
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), size, &bytes[0], count, fallback, usedFallback);
  return bytes;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
  return FromWide(text, CP_UTF8, 0, nullptr, nullptr);
}

std::string ToAnsiLossy(const std::wstring& text, bool* lost) {
  BOOL replaced = FALSE;
  std::string bytes = FromWide(text, CP_ACP, WC_NO_BEST_FIT_CHARS, "?", &replaced);
  if (lost) *lost = replaced != FALSE;
  return bytes;
}

std::string ToAnsiPath(const std::wstring& path) {
  bool lost = false;
  const std::string spelled = ToAnsiLossy(path, &lost);
  if (!lost) return spelled;
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return spelled;
  std::vector<wchar_t> shortPath(size);
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) return spelled;
  return ToAnsiLossy(std::wstring(shortPath.data(), length));
}

std::wstring LongPathOf(const std::wstring& path) {
  const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::wstring();
  std::vector<wchar_t> longPath(size);
  const DWORD length = GetLongPathNameW(path.c_str(), longPath.data(), size);
  if (length == 0 || length >= size) return std::wstring();
  return std::wstring(longPath.data(), length);
}

}  // namespace standin
