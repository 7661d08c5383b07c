// Conversion between the plug-in's code page 1251 and UTF-8, for the script tester's
// --utf8 mode and for test files kept in UTF-8.
#pragma once

#include <cstdint>

#include "support/text.h"

// The Unicode code point of a code page 1251 byte; 0 for the one byte (0x98) that has none.
uint32_t Cp1251CodePoint(unsigned char byte);
// The code page 1251 byte of a code point; false when the code page has no such character.
bool Cp1251FromCodePoint(uint32_t code, char& byte);

// Appends a code point of the basic plane as UTF-8.
void AppendUtf8(Text& out, uint32_t code);

Text Cp1251ToUtf8(const Text& text);
// Characters that code page 1251 lacks become "?".
Text Utf8ToCp1251(const Text& text);
