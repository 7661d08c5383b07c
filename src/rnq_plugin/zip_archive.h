// Reading one entry of a ZIP archive held in memory: R&Q keeps its profile (db5) as one. Only
// what R&Q writes is read: entries stored (method 0) or deflated (method 8), without
// encryption. Every size and offset is checked against the archive's bytes, and no entry is
// inflated beyond the limit it is read with: a broken or hostile archive is refused, never
// followed outside its bytes.
#pragma once

#include <cstddef>
#include <string>

enum class ZipEntryRead {
  kRead,
  // No entry of that name.
  kMissing,
  // Encrypted (a password), another method, a size past the limit, or broken bytes.
  kUnreadable,
};

// The named entry's content (names compared exactly, as the archive writes them).
ZipEntryRead ReadZipEntry(const std::string& archive, const std::string& name, size_t limit,
                          std::string& content);
