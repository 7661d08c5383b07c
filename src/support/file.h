// File utilities: every file access of the plug-in goes through these. None of them
// raises an error for a missing or locked file; they answer false, 0 or the empty text.
#pragma once

#include <cstdint>

#include "support/text.h"

// Path kinds of PathExists.
constexpr int32_t kPathFolder = 0;
constexpr int32_t kPathFile = 1;
constexpr int32_t kPathAny = 2;

bool PathExists(const Text& path, int32_t kind);
bool FileExists(const Text& path);
int32_t FileSize(const Text& path);
Text ReadFileText(const Text& path);
bool WriteFileBytes(const Text& path, const void* data, uint32_t count, bool append);
// Writes the text's bytes unchanged; false when the file cannot be opened or written whole.
bool WriteTextFile(const Text& path, const char* text, bool append);
// The whole file, NUL bytes included; false when it does not exist or cannot be read
// (another program holds it open).
bool ReadWholeFile(const Text& path, Text& content);
// The whole file, NUL bytes included, opened so that other programs may keep it open
// meanwhile; a failed open is tried again a few times over about half a second (a scanner or
// a sync tool holds a fresh file for a moment). False when it still cannot be read.
bool ReadSharedFile(const Text& path, Text& content);
// Whether the file opens for reading with that sharing, tried again as ReadSharedFile does.
bool SharedFileReadable(const Text& path);
// Writes the bytes to a temporary file beside the path, then puts it in the path's place,
// so that a failure half-way leaves either the old file or the new one whole.
bool ReplaceFileBytes(const Text& path, const Text& bytes);
// True when the file is gone afterwards, also when there was none.
bool RemoveFile(const Text& path);
// Puts the file `from` in the place of `to` in one step, replacing a file there.
bool MoveFileReplacing(const Text& from, const Text& to);
// Whether a new file can be made in the folder (the folder path ends with its separator). The
// probe is a file of a name that no other file there has, removed again.
bool FolderWritable(const Text& folder);
bool MakeFolder(const Text& path);
// The path up to and including its last backslash; the path itself when it has none.
Text DirectoryOfPath(const Text& path);

#ifdef _WIN32
#include <windows.h>
Text ModuleFilePath(HINSTANCE module);
#endif
