// R&Q's text conversions and its variables.
#include "rnq_text.h"

#include <windows.h>

#include <cwchar>

namespace rnq {
namespace {

// Works in two passes: the first call, with no buffer, returns the size needed, and the second
// fills the string. The explicit count converts no terminator, so the result has no trailing '\0'.
// Empty input returns early, because a zero count makes the call fail.
std::string FromWide(const std::wstring& text, UINT codePage) {
  if (text.empty()) return std::string();
  const int count = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(codePage, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), count, &out[0], size, nullptr, nullptr);
  return out;
}

// The same two-pass sizing as FromWide, in the other direction.
std::wstring ToWide(const std::string& text, UINT codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, &out[0], count);
  return out;
}

// With two set, 5 becomes "05"; without it, "5".
std::wstring Digits(int value, bool two) {
  wchar_t text[16];
  std::swprintf(text, sizeof text / sizeof text[0], two ? L"%02d" : L"%d", value);
  return text;
}

// The value of the variable named at text[at] (after its '%'), and its length with both '%'.
bool VariableAt(const std::wstring& text, std::size_t at, const SYSTEMTIME& now,
                std::wstring& value, std::size_t& length) {
  // field is a pointer to a member, so one table can pick the hour, day and so on by name.
  struct Named {
    const wchar_t* name;
    WORD SYSTEMTIME::*field;
    bool two;
  };
  // Longer names first: %hh% is not %h% followed by "h%".
  static const Named kNames[] = {
      {L"hh", &SYSTEMTIME::wHour, true},   {L"mm", &SYSTEMTIME::wMinute, true},
      {L"ss", &SYSTEMTIME::wSecond, true}, {L"DD", &SYSTEMTIME::wDay, true},
      {L"MM", &SYSTEMTIME::wMonth, true},  {L"h", &SYSTEMTIME::wHour, false},
      {L"m", &SYSTEMTIME::wMinute, false}, {L"s", &SYSTEMTIME::wSecond, false},
      {L"D", &SYSTEMTIME::wDay, false},    {L"M", &SYSTEMTIME::wMonth, false},
      {L"Y", &SYSTEMTIME::wYear, false}};
  for (const Named& each : kNames) {
    const std::wstring name = std::wstring(L"%") + each.name + L"%";
    // Near the end of the text the compared piece is shorter than the name, so it simply fails to
    // match and reads nothing past the end.
    if (text.compare(at, name.size(), name) != 0) continue;
    // At 9:05, "%mm%" gives "05" and "%m%" gives "5".
    value = Digits(now.*each.field, each.two);
    length = name.size();
    return true;
  }
  return false;
}

}  // namespace

std::string ToAnsi(const std::wstring& text) {
  return FromWide(text, CP_ACP);
}

std::wstring FromAnsi(const std::string& text) {
  return ToWide(text, CP_ACP);
}

std::string ToUtf8(const std::wstring& text) {
  return FromWide(text, CP_UTF8);
}

std::wstring FromUtf8(const std::string& text) {
  return ToWide(text, CP_UTF8);
}

// é becomes UTF-8 C3 A9, then the characters U+00C3 U+00A9, then C3 83 C2 A9.
std::string Utf8Twice(const std::wstring& text) {
  std::wstring bytesAsCharacters;
  for (char c : ToUtf8(text))
    bytesAsCharacters += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return ToUtf8(bytesAsCharacters);
}

std::wstring ExpandVariables(const std::wstring& text) {
  SYSTEMTIME now;
  // The clock is read once, so every variable in one text shows the same moment.
  GetLocalTime(&now);
  std::wstring out;
  for (std::size_t at = 0; at < text.size();) {
    std::wstring value;
    std::size_t length = 0;
    // A '%' that starts no known name is copied on its own and scanning goes on. So "%x%h%" gives
    // "%x" followed by the hour, because the second '%' starts "%h%".
    if (text[at] == L'%' && VariableAt(text, at, now, value, length)) {
      out += value;
      at += length;
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace rnq
