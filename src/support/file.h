// File utilities: every file access of the plug-in goes through these. None of them
// raises an error for a missing or locked file; they answer false, 0 or the empty text.
#pragma once

#include <cstdint>
#include <string>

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
// The one way a file is replaced: its new content is written whole, and flushed to the disk,
// into a temporary file beside it (the path and ".new"), which then takes the file's place in
// one step. A failure half-way leaves either the old file or the new one whole, never a part.
// A temporary that has not taken the file's place is removed when the replacement ends, also
// one an earlier replacement cut short left behind. Paths are ANSI texts, or in the Windows
// build also wide ones (a folder the code page cannot spell).
template <typename Path>
class TBasicFileReplacement {
 public:
  explicit TBasicFileReplacement(const Path& path);
  ~TBasicFileReplacement();
  TBasicFileReplacement(const TBasicFileReplacement&) = delete;
  TBasicFileReplacement& operator=(const TBasicFileReplacement&) = delete;

  // The new content, whole, into the temporary file.
  bool Write(const Text& bytes);
  // The temporary written takes the file's place.
  bool PutInPlace();

 private:
  Path path_;
  Path temporary_;
  bool placed_ = false;
};
using TFileReplacement = TBasicFileReplacement<Text>;

// Both steps of a replacement at once.
bool ReplaceFileBytes(const Text& path, const Text& bytes);
#ifdef _WIN32
bool ReplaceFileBytes(const std::wstring& path, const Text& bytes);
#endif
// Whether a replacement of the file was begun and did not end: its temporary is there, left
// by a run that ended half-way or by a replacement that is to be finished or undone.
bool ReplacementPending(const Text& path);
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
