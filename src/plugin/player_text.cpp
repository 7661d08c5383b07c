// Nearest forms in code page 1251 for the characters of the player's wide texts.
#include "plugin/player_text.h"

#include <cstdint>
#include <iterator>

#include "script/encoding.h"

namespace {

// The base letter of each character from U+00C0 to U+017F; "*" where the nearest form has
// more letters than one (kSpelledOut). Every character there is a Latin letter with a mark
// except the signs of multiplication (x) and division (/).
constexpr char kLatinBase[] =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**"
    "aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr uint32_t kLatinFirst = 0x00C0;
constexpr uint32_t kLatinLast = 0x017F;
static_assert(sizeof kLatinBase - 1 == kLatinLast - kLatinFirst + 1, "one letter a character");

struct NearestForm {
  uint32_t code;
  const char* text;
};

// clang-format off
constexpr NearestForm kSpelledOut[] = {
    {0x00C6, "AE"}, {0x00DE, "Th"}, {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00FE, "th"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0152, "OE"}, {0x0153, "oe"},
};

// Characters below U+00C0 and above U+017F that have a plain form. The code page has the
// curly quotes, the en and em dash, the ellipsis, « » and the no-break space itself: those
// keep their own bytes and are not listed here.
constexpr NearestForm kPlainForms[] = {
    {0x00A1, "!"},   {0x00A2, "c"},   {0x00A3, "L"},   {0x00A5, "Y"},   {0x00A8, "\""},
    {0x00AA, "a"},   {0x00AF, "-"},   {0x00B2, "2"},   {0x00B3, "3"},   {0x00B4, "'"},
    {0x00B8, ","},   {0x00B9, "1"},   {0x00BA, "o"},   {0x00BC, "1/4"}, {0x00BD, "1/2"},
    {0x00BE, "3/4"}, {0x00BF, "?"},
    {0x0218, "S"},   {0x0219, "s"},   {0x021A, "T"},   {0x021B, "t"},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2015, "-"},   {0x201B, "'"},
    {0x201F, "\""},  {0x2032, "'"},   {0x2033, "\""},  {0x2043, "-"},   {0x2212, "-"},
    {0x2215, "/"},
};
// clang-format on

bool IsInvisible(uint32_t code) {
  return (code >= 0x0300 && code <= 0x036F) ||  // combining marks: the letter is already there
         (code >= 0x200B && code <= 0x200F) || code == 0x2060 || code == 0xFEFF;
}

bool IsWideSpace(uint32_t code) {
  return (code >= 0x2000 && code <= 0x200A) || code == 0x202F || code == 0x205F || code == 0x3000;
}

const char* Listed(const NearestForm* forms, size_t count, uint32_t code) {
  for (size_t i = 0; i < count; ++i) {
    if (forms[i].code == code) return forms[i].text;
  }
  return nullptr;
}

void AppendNearest(Text& out, uint32_t code) {
  char byte = 0;
  if (Cp1251FromCodePoint(code, byte)) {
    out += byte;
  } else if (IsInvisible(code)) {
  } else if (IsWideSpace(code)) {
    out += ' ';
  } else if (code >= kLatinFirst && code <= kLatinLast && kLatinBase[code - kLatinFirst] != '*') {
    out += kLatinBase[code - kLatinFirst];
  } else if (const char* spelled = Listed(kSpelledOut, std::size(kSpelledOut), code)) {
    out += spelled;
  } else if (const char* plain = Listed(kPlainForms, std::size(kPlainForms), code)) {
    out += plain;
  } else if (code >= 0xFF01 && code <= 0xFF5E) {
    // Full-width forms of the ASCII characters.
    out += static_cast<char>(code - 0xFEE0);
  } else {
    out += '?';
  }
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

Text WideToNearest1251(const char16_t* text, size_t length) {
  Text out;
  if (!text) return out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      // A character beyond the basic plane (an emoji, say) has no form in the code page.
      out += '?';
      ++i;
      continue;
    }
    // A lone surrogate is no character: "?" as well.
    AppendNearest(out, IsLowSurrogate(unit) || IsHighSurrogate(unit) ? 0xFFFD : unit);
  }
  return out;
}
