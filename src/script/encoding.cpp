// Code page 1251 to UTF-8 and back, by the code page's fixed table.
#include "script/encoding.h"

#include <cstdint>

namespace {

// Unicode of the bytes 0x80 to 0xFF; 0 where the code page has no character.
constexpr uint16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Gives the code page byte for a code point, or "?" when Cp1251FromCodePoint finds none, so every
// decoded sequence yields exactly one output byte.
char ToCp1251(uint32_t code) {
  char byte = '?';
  return Cp1251FromCodePoint(code, byte) ? byte : '?';
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
size_t SequenceLength(unsigned char lead) {
  // Picks the length from the high bits. For example, 0xC4 & 0xE0 is 0xC0, so it leads a 2-byte
  // sequence. Continuation bytes (0x80 to 0xBF) and 0xF8 and above match no pattern and get 0.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

// Writes one, two or three bytes. For example, 0x123 gives 0xC0 | (0x123 >> 6) = 0xC4, then 0x80 |
// 0x23 = 0xA3.
void AppendUtf8(Text& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

uint32_t Cp1251CodePoint(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

// Bytes below 0x80 map to themselves. Above that, the 128 table entries are searched in order and
// the first match wins.
bool Cp1251FromCodePoint(uint32_t code, char& byte) {
  if (code < 0x80) {
    byte = static_cast<char>(code);
    return true;
  }
  for (int i = 0; i < 128; ++i) {
    if (code != 0 && kUpperHalf[i] == code) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

Text Cp1251ToUtf8(const Text& text) {
  Text out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes whose table entry is 0 are written as "?" rather than as a zero code point.
    uint32_t code = byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
    AppendUtf8(out, code == 0 ? '?' : code);
  }
  return out;
}

Text Utf8ToCp1251(const Text& text) {
  Text out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = SequenceLength(lead);
    // A byte that cannot lead a sequence, or a sequence cut off by the end of the text, costs one
    // "?" and one byte, so decoding picks up again at the next byte.
    if (length == 0 || i + length > text.size()) {
      out += '?';
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four. Continuation bytes are not checked, only masked. For example, C4 A3 gives
    // (0x04 << 6) | 0x23 = 0x123.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3F);
    out += ToCp1251(code);
    i += length;
  }
  return out;
}
