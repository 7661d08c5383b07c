// Replacing a file whole, in a unit of its own: the R&Q plug-in, which has none of the rest of
// the file utilities, links it too.
#include "support/file.h"
#include "support/system.h"

namespace {

Text TemporaryOf(const Text& path) {
  return path + ".new";
}

#ifdef _WIN32
std::wstring TemporaryOf(const std::wstring& path) {
  return path + L".new";
}
#endif

// Both steps, for either kind of path.
template <typename Path>
bool ReplaceWhole(const Path& path, const Text& bytes) {
  TBasicFileReplacement<Path> replacement(path);
  return replacement.Write(bytes) && replacement.PutInPlace();
}

}  // namespace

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

template class TBasicFileReplacement<Text>;
#ifdef _WIN32
template class TBasicFileReplacement<std::wstring>;

bool ReplaceFileBytes(const std::wstring& path, const Text& bytes) {
  return ReplaceWhole(path, bytes);
}
#endif

bool ReplacementPending(const Text& path) {
  SysFileInfo info;
  return SysFileAttributes(TemporaryOf(path), info) && !info.isFolder;
}

bool ReplaceFileBytes(const Text& path, const Text& bytes) {
  return ReplaceWhole(path, bytes);
}
