// The stand-ins' texts: how a text is escaped in every log, script and profile line they
// read or write, their numbers, and the log that a plug-in keeps as a file it opens for each
// line.
#pragma once

#include <string>

namespace standin {

// Control bytes, '"' and '%' as %XX (upper-case hexadecimal); every other byte as it is.
std::string EscapedText(const std::string& text);
// Script and profile texts carry control bytes, '"' and '%' as %XX, the way the log writes
// them; false on a '%' without two hexadecimal digits.
bool DecodeTyped(const std::string& text, std::string& decoded);
// A wide text in the same form, exact for every character: what the ANSI code page spells
// and takes back unchanged as its bytes (escaped as above), any other character as %uXXXX
// (four hexadecimal digits) or, beyond them, %UXXXXXXXX.
std::string EscapedWide(const std::wstring& text);
// The other way: %XX a byte of the ANSI code page, %uXXXX and %UXXXXXXXX a character; false
// on a '%' without the digits its form needs or on a character beyond U+10FFFF.
bool DecodeTypedWide(const std::string& text, std::wstring& decoded);
// A decimal number as strtol reads it (leading blanks and a sign allowed) that takes up the
// whole text; false on anything else or out of range.
bool ParseNumber(const std::string& text, long& value);

// Appends line and a line end to the file, opened for this line alone: what was written
// stays there even when the process is killed the next moment.
void AppendLine(const std::string& path, const std::string& line);

}  // namespace standin
