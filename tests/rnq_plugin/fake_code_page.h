// Code page 1251 for the plug-in's portable tests: ASCII and the Cyrillic letters, as the
// system converts them between UTF-8 and the ANSI code page; any other character is lost.
#pragma once

#include <cstdint>
#include <string>

// UTF-8 to code page 1251; false when a character has no place there ("?" stands for it).
inline bool FakeUtf8ToAnsi(const std::string& utf8, std::string& ansi) {
  ansi.clear();
  bool whole = true;
  for (size_t at = 0; at < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length && at + i < utf8.size(); ++i)
      code = code << 6 | (static_cast<uint8_t>(utf8[at + i]) & 0x3F);
    at += length;
    if (code < 0x80) {
      ansi += static_cast<char>(code);
    } else if (code >= 0x410 && code <= 0x44F) {
      ansi += static_cast<char>(0xC0 + code - 0x410);
    } else if (code == 0x401 || code == 0x451) {
      ansi += static_cast<char>(code == 0x401 ? 0xA8 : 0xB8);
    } else {
      ansi += '?';
      whole = false;
    }
  }
  return whole;
}

// Code page 1251 (ASCII and the Cyrillic letters) to UTF-8.
inline std::string FakeAnsiToUtf8(const std::string& ansi) {
  std::string utf8;
  for (char c : ansi) {
    const uint8_t byte = static_cast<uint8_t>(c);
    uint32_t code = byte;
    if (byte >= 0xC0) code = 0x410 + byte - 0xC0;
    if (byte == 0xA8) code = 0x401;
    if (byte == 0xB8) code = 0x451;
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else {
      utf8 += static_cast<char>(0xC0 | code >> 6);
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}
