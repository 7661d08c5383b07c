// The player keeps its texts wide, as the real player does; these are the conversions to and
// from the byte texts around it: the playlist file, the ANSI answers plug-ins get, and the
// log's UTF-8 fields.
#pragma once

#include <windows.h>

#include <string>

namespace standin {

// The playlist file's code page when it starts without a UTF-8 byte-order mark.
constexpr UINT kPlaylistCodePage = 1251;

std::wstring FromCodePage(const std::string& bytes, UINT codePage);
std::string ToUtf8(const std::wstring& text);

// The ANSI code page's spelling of text, with '?' for every character it cannot map and no
// best fit (under code page 1251 "é" becomes "?", never "e"). lost, when given, tells whether
// any character was replaced.
std::string ToAnsiLossy(const std::wstring& text, bool* lost = nullptr);

// What the player's ANSI path answer holds: the path itself when the code page spells it;
// otherwise the short 8.3 form of an existing file, converted, or else the path with '?'.
std::string ToAnsiPath(const std::wstring& path);

// The long form of a path to an existing file (short components expanded); empty otherwise.
std::wstring LongPathOf(const std::wstring& path);

}  // namespace standin
