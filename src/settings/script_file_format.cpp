// Decoding a script file into code page 1251 and encoding it back, by the file's mark or,
// without one, by whether its bytes above 127 are valid UTF-8.
#include "settings/script_file_format.h"

#include "script/encoding.h"

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LeMark[] = "\xFF\xFE";
const char kUtf16BeMark[] = "\xFE\xFF";
constexpr uint32_t kNoCharacter = 0xFFFFFFFF;

unsigned char Byte(const Text& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

bool StartsWithMark(const Text& bytes, const char* mark, size_t length) {
  return bytes.compare(0, length, mark, length) == 0;
}

// One UTF-8 sequence at `at`, strictly: no overlong forms, no surrogates, nothing above
// U+10FFFF. kNoCharacter and a length of 1 for a byte that starts no valid sequence.
uint32_t Utf8At(const Text& bytes, size_t at, size_t& length) {
  const unsigned char lead = Byte(bytes, at);
  length = 1;
  if (lead < 0x80) return lead;
  size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (count == 0 || lead > 0xF4 || at + count > bytes.size()) return kNoCharacter;
  uint32_t code = lead & (0x7F >> count);
  for (size_t k = 1; k < count; ++k) {
    unsigned char next = Byte(bytes, at + k);
    if ((next & 0xC0) != 0x80) return kNoCharacter;
    code = (code << 6) | (next & 0x3F);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return kNoCharacter;
  length = count;
  return code;
}

bool IsUtf8WithHighBytes(const Text& bytes) {
  bool high = false;
  for (size_t at = 0, length = 1; at < bytes.size(); at += length) {
    if (Utf8At(bytes, at, length) == kNoCharacter) return false;
    high = high || length > 1;
  }
  return high;
}

// Appends one character to the text; false once the text has met a NUL.
bool Append(DecodedScript& script, uint32_t code) {
  if (code == 0) {
    script.cutAtNul = true;
    return false;
  }
  char byte = '?';
  if (code == kNoCharacter || !Cp1251FromCodePoint(code, byte)) {
    byte = '?';
    ++script.unmapped;
  }
  script.text += byte;
  return true;
}

void DecodeUtf8(const Text& bytes, size_t from, DecodedScript& script) {
  for (size_t at = from, length = 1; at < bytes.size(); at += length) {
    if (!Append(script, Utf8At(bytes, at, length))) return;
  }
}

// The UTF-16 unit at `at`, in the file's byte order.
uint32_t Utf16Unit(const Text& bytes, size_t at, bool bigEndian) {
  return bigEndian ? (Byte(bytes, at) << 8) | Byte(bytes, at + 1)
                   : Byte(bytes, at) | (Byte(bytes, at + 1) << 8);
}

void DecodeUtf16(const Text& bytes, size_t from, bool bigEndian, DecodedScript& script) {
  size_t at = from;
  for (; at + 1 < bytes.size(); at += 2) {
    uint32_t unit = Utf16Unit(bytes, at, bigEndian);
    uint32_t code = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
      uint32_t low = Utf16Unit(bytes, at + 2, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) code = kNoCharacter;
    if (!Append(script, code)) return;
  }
  // A byte left over after the last whole unit.
  if (at < bytes.size()) Append(script, kNoCharacter);
}

void AppendUtf16(Text& out, uint32_t code, bool bigEndian) {
  const char low = static_cast<char>(code & 0xFF);
  const char high = static_cast<char>(code >> 8);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

}  // namespace

DecodedScript DecodeScriptFile(const Text& bytes) {
  DecodedScript script;
  if (StartsWithMark(bytes, kUtf8Mark, 3)) {
    script.encoding = ScriptEncoding::Utf8Bom;
    DecodeUtf8(bytes, 3, script);
  } else if (StartsWithMark(bytes, kUtf16LeMark, 2)) {
    script.encoding = ScriptEncoding::Utf16Le;
    DecodeUtf16(bytes, 2, false, script);
  } else if (StartsWithMark(bytes, kUtf16BeMark, 2)) {
    script.encoding = ScriptEncoding::Utf16Be;
    DecodeUtf16(bytes, 2, true, script);
  } else {
    // What follows a NUL is not kept, so it has no say in how the rest is read: else the
    // text written back would read as another text the next time.
    const Text kept = TextBeforeNul(bytes);
    if (IsUtf8WithHighBytes(kept)) {
      script.encoding = ScriptEncoding::Utf8;
      DecodeUtf8(kept, 0, script);
    } else {
      script.text = kept;
    }
    script.cutAtNul = kept.size() < bytes.size();
  }
  return script;
}

Text EncodeScriptFile(const Text& text, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::Cp1251) return text;
  Text out;
  if (encoding == ScriptEncoding::Utf8Bom) out = kUtf8Mark;
  if (encoding == ScriptEncoding::Utf16Le) out = kUtf16LeMark;
  if (encoding == ScriptEncoding::Utf16Be) out = kUtf16BeMark;
  for (char c : text) {
    uint32_t code = Cp1251CodePoint(static_cast<unsigned char>(c));
    if (code == 0 && c != '\0') code = '?';
    if (encoding == ScriptEncoding::Utf16Le || encoding == ScriptEncoding::Utf16Be) {
      AppendUtf16(out, code, encoding == ScriptEncoding::Utf16Be);
    } else {
      AppendUtf8(out, code);
    }
  }
  return out;
}
