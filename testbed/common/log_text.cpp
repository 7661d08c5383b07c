// The stand-ins' texts: the %XX escape both ways, numbers, lines appended one open at a time.
#include "log_text.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace standin {
namespace {

// Value of one hexadecimal digit in either case, or -1 for any other character, which each caller
// treats as a malformed escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The ANSI bytes of one character (one or two UTF-16 units) when the code page takes them
// back as that very character; empty when it has no exact spelling.
std::string ExactAnsi(const wchar_t* units, int count) {
  // Eight bytes hold one or two UTF-16 units in the code page. WC_NO_BEST_FIT_CHARS together with
  // usedDefault rejects a look-alike substitute or the default character.
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                       sizeof bytes, nullptr, &usedDefault);
  if (size <= 0 || usedDefault) return std::string();
  wchar_t back[4];
  // The round trip catches a spelling that reads back as some other character: only bytes that
  // widen to the very same units count as exact.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes, size, back, 4);
  if (length != count || std::wstring(back, length) != std::wstring(units, count))
    return std::string();
  return std::string(bytes, size);
}

// For example, U+00E9 becomes %u00E9 and U+1F600 becomes %U0001F600; the buffer fits the longer
// form, ten characters and the terminator.
std::string CodePointEscape(unsigned long codePoint) {
  char escape[12];
  if (codePoint <= 0xFFFF) {
    std::snprintf(escape, sizeof escape, "%%u%04lX", codePoint);
  } else {
    std::snprintf(escape, sizeof escape, "%%U%08lX", codePoint);
  }
  return escape;
}

bool HexNumber(const std::string& text, std::string::size_type at, int digits,
               unsigned long& value) {
  // Callers pass at no greater than text.size(), so the unsigned difference is the count of
  // characters left. Too few for the digits is a failure, as is any non-hexadecimal digit.
  if (text.size() - at < static_cast<std::string::size_type>(digits)) return false;
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = HexDigit(text[at + i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  return true;
}

void AppendCodePoint(std::wstring& out, unsigned long codePoint) {
  if (codePoint <= 0xFFFF) {
    out += static_cast<wchar_t>(codePoint);
    return;
  }
  // Beyond U+FFFF the code point becomes a surrogate pair. For U+1F600, minus 0x10000 is 0xF600,
  // giving 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
  codePoint -= 0x10000;
  out += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
  out += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
}

std::wstring FromAnsi(const std::string& bytes) {
  // An empty text is answered directly. Otherwise the first conversion call measures and the
  // second fills the sized string.
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &wide[0], count);
  return wide;
}

}  // namespace

std::string EscapedWide(const std::wstring& text) {
  std::string out;
  for (std::wstring::size_type i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    int count = 1;
    unsigned long codePoint = unit;
    // A high surrogate followed by a low one is read as one code point. A lone surrogate stays a
    // single unit with its own value.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      count = 2;
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    // ASCII goes through EscapedText, so control bytes, '"' and '%' become %XX, which keeps every
    // later '%' an escape.
    if (codePoint < 0x80) {
      out += EscapedText(std::string(1, static_cast<char>(codePoint)));
      continue;
    }
    const std::string bytes = ExactAnsi(text.data() + i, count);
    out += bytes.empty() ? CodePointEscape(codePoint) : bytes;
    // Skips the low surrogate already consumed; count is 1 otherwise.
    i += static_cast<std::wstring::size_type>(count - 1);
  }
  return out;
}

bool DecodeTypedWide(const std::string& text, std::wstring& decoded) {
  decoded.clear();
  std::string bytes;  // ANSI bytes not yet converted
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    // Plain bytes and %XX bytes are gathered before conversion, so a multibyte ANSI character
    // spread over escapes widens as one.
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    unsigned long value = 0;
    const char form = i + 1 < text.size() ? text[i + 1] : '\0';
    if (form == 'u' || form == 'U') {
      const int digits = form == 'u' ? 4 : 8;
      if (!HexNumber(text, i + 2, digits, value) || value > 0x10FFFF) return false;
      // Pending bytes are flushed first so the decoded characters keep the text's order.
      decoded += FromAnsi(bytes);
      bytes.clear();
      AppendCodePoint(decoded, value);
      // i lands on the last digit and the loop's increment moves past it: for "%u00E9" starting at
      // 0, i becomes 5.
      i += 1 + static_cast<std::string::size_type>(digits);
    } else {
      // Any other character after '%', or none at all, is read as the %XX form.
      if (!HexNumber(text, i + 1, 2, value)) return false;
      bytes += static_cast<char>(value);
      i += 2;
    }
  }
  decoded += FromAnsi(bytes);
  return true;
}

std::string EscapedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass through unchanged. The escape is "%XX" plus its terminator,
    // four bytes.
    if (byte < 0x20 || c == '"' || c == '%') {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

bool ParseNumber(const std::string& text, long& value) {
  // strtol on an empty text stops at its terminator, which would pass the end check, so an empty
  // text is refused first.
  if (text.empty()) return false;
  char* end = nullptr;
  // Cleared so that ERANGE can come only from this call.
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool DecodeTyped(const std::string& text, std::string& decoded) {
  decoded.clear();
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // A '%' needs two characters after it: "%4" at the end of the text fails.
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

void AppendLine(const std::string& path, const std::string& line) {
  // FILE_APPEND_DATA puts each write at the end, and OPEN_ALWAYS creates the file on first use.
  // When the open fails, the line is dropped without a report.
  const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace standin
