// Replacing a file whole, in a unit of its own: the R&Q plug-in, which has none of the rest of
// the file utilities, links it too.
#include "support/file.h"
#include "support/file_replacement_steps.h"
#include "support/system.h"

Text TemporaryOf(const Text& path) {
  return path + ".new";
}

template class TBasicFileReplacement<Text>;

bool ReplacementPending(const Text& path) {
  SysFileInfo info;
  return SysFileAttributes(TemporaryOf(path), info) && !info.isFolder;
}

bool ReplaceFileBytes(const Text& path, const Text& bytes) {
  return ReplaceWhole(path, bytes);
}
