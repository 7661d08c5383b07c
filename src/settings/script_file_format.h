// The script file's bytes and the script's text. Notepad writes code page 1251 ("ANSI"),
// UTF-8 with or without its mark and UTF-16 LE or BE with its mark; the plug-in's texts are code
// page 1251. A file is read into that code page and written back in the encoding it came in,
// so the user's editor keeps opening it as before. Pure functions over bytes.
#pragma once

#include <cstdint>

#include "support/text.h"

enum class ScriptEncoding {
  Cp1251,   // the plug-in's own code page, byte for byte
  Utf8,     // no mark: told apart by bytes above 127 that are valid UTF-8 throughout
  Utf8Bom,  // EF BB BF first
  Utf16Le,  // FF FE first
  Utf16Be,  // FE FF first (Notepad's "Unicode big endian")
};

struct DecodedScript {
  // In code page 1251, up to the file's first NUL character.
  Text text;
  ScriptEncoding encoding = ScriptEncoding::Cp1251;
  // Characters code page 1251 has no letter for, and broken sequences: each became "?".
  int32_t unmapped = 0;
  // The file holds a NUL character: the text is what came before it, the rest is not kept.
  bool cutAtNul = false;
};

DecodedScript DecodeScriptFile(const Text& bytes);
// A code page 1251 byte without a character (0x98) goes out as "?" in the Unicode encodings.
Text EncodeScriptFile(const Text& text, ScriptEncoding encoding);
