// Replacing a file whole, in a unit of its own: the R&Q plug-in, which has none of the rest of
// the file utilities, links it too.
#include "support/file.h"
#include "support/system.h"

namespace {

Text TemporaryOf(const Text& path) {
  return path + ".new";
}

}  // namespace

TFileReplacement::TFileReplacement(const Text& path) : path_(path), temporary_(TemporaryOf(path)) {}

TFileReplacement::~TFileReplacement() {
  if (!placed_) SysDeleteFile(temporary_);
}

bool TFileReplacement::Write(const Text& bytes) {
  return SysWriteFile(temporary_, bytes.data(), bytes.size(), false);
}

bool TFileReplacement::PutInPlace() {
  placed_ = SysReplaceFile(temporary_, path_);
  return placed_;
}

bool ReplacementPending(const Text& path) {
  SysFileInfo info;
  return SysFileAttributes(TemporaryOf(path), info) && !info.isFolder;
}

bool ReplaceFileBytes(const Text& path, const Text& bytes) {
  TFileReplacement replacement(path);
  return replacement.Write(bytes) && replacement.PutInPlace();
}
