// The plug-in's files of an account, reached with wide paths: R&Q names the account's folder
// in the ANSI code page, where a letter the code page lacks becomes "?" (a folder under a
// user name or an account in another script), and that name cannot be opened.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

enum class FileRead { kNone, kRead, kUnreadable };

// Up to limit bytes of a file; kNone when there is none, kUnreadable when it is there but
// cannot be opened or read whole (another program holds it, or it is too large).
FileRead ReadWholeFileW(const std::wstring& path, DWORD limit, std::string& bytes);

// A saved text (UTF-8) in the ANSI code page; false when a character has no place there.
bool Utf8ToAnsi(const std::string& utf8, std::string& ansi);

// The account's real folder (ending in a backslash) for the one R&Q named: that one when it
// opens, else the folder in one of R&Q's places for accounts (<R&Q>\Accounts\, <R&Q>\,
// %APPDATA%\R&Q\) whose ANSI form is the name R&Q gave, else the only one of the account's
// number there is. Empty when none is found.
std::wstring FindAccountFolder(const std::string& given, const std::wstring& rnqFolder,
                               const std::wstring& appData);

// A place of the plug-in's own for what is owed to an account whose folder cannot be found:
// <appData>Tunepost Open\R&Q\<account>.owed, its folders made. Empty when it cannot be made.
std::wstring OwnOwedPath(const std::wstring& appData, const std::string& given, uint32_t account);

// R&Q's folder (its program's) and the user's application data, ending in a backslash.
std::wstring ProgramFolder();
std::wstring ApplicationDataFolder();
