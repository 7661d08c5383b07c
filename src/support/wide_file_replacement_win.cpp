// Replacing a file whole by a wide path: a folder the ANSI code page cannot spell. A unit of
// its own, linked by the R&Q plug-in alone.
#include "support/file.h"
#include "support/file_replacement_steps.h"

std::wstring TemporaryOf(const std::wstring& path) {
  return path + L".new";
}

template class TBasicFileReplacement<std::wstring>;

bool ReplaceFileBytes(const std::wstring& path, const Text& bytes) {
  return ReplaceWhole(path, bytes);
}
