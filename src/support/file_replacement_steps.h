// The steps of replacing a file whole, for either kind of path: included by the unit of ANSI
// paths and by the unit of wide ones, which only the R&Q plug-in links (wide strings would add
// the runtime's whole wide string to the module).
#pragma once

#include <string>

#include "support/file.h"
#include "support/system.h"

// The temporary file beside a path: the path and ".new".
Text TemporaryOf(const Text& path);
#ifdef _WIN32
std::wstring TemporaryOf(const std::wstring& path);
#endif

template <typename Path>
TBasicFileReplacement<Path>::TBasicFileReplacement(const Path& path)
    : path_(path), temporary_(TemporaryOf(path)) {}

template <typename Path>
TBasicFileReplacement<Path>::~TBasicFileReplacement() {
  if (!placed_) SysDeleteFile(temporary_);
}

template <typename Path>
bool TBasicFileReplacement<Path>::Write(const Text& bytes) {
  return SysWriteFile(temporary_, bytes.data(), bytes.size(), false);
}

template <typename Path>
bool TBasicFileReplacement<Path>::PutInPlace() {
  placed_ = SysReplaceFile(temporary_, path_);
  return placed_;
}

// Both steps at once.
template <typename Path>
bool ReplaceWhole(const Path& path, const Text& bytes) {
  TBasicFileReplacement<Path> replacement(path);
  return replacement.Write(bytes) && replacement.PutInPlace();
}
