// The archive is found from its end: the end record names the central directory, whose
// records name each entry's local header, sizes and method. The central directory's sizes are
// taken (the local header may leave them to a descriptor after the data).
#include "rnq_plugin/zip_archive.h"

#include <zlib.h>

#include <cstdint>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// The end record may be followed by a comment of at most this many bytes.
constexpr size_t kCommentLimit = 0xFFFF;
constexpr uint16_t kEncryptedFlag = 0x0001;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

uint32_t Read16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

uint32_t Read32(const std::string& bytes, size_t at) {
  return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// Whether [at, at + count) lies inside the bytes.
bool Inside(const std::string& bytes, size_t at, size_t count) {
  return at <= bytes.size() && count <= bytes.size() - at;
}

// The end record's offset, searched backwards past a possible comment.
bool FindEnd(const std::string& archive, size_t& end) {
  if (archive.size() < kEndSize) return false;
  const size_t lowest =
      archive.size() - kEndSize > kCommentLimit ? archive.size() - kEndSize - kCommentLimit : 0;
  for (size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
    if (Read32(archive, at) == kEndSignature) {
      end = at;
      return true;
    }
  }
  return false;
}

struct Entry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t checksum = 0;
  uint32_t packedSize = 0;
  uint32_t size = 0;
  uint32_t localHeader = 0;
};

enum class Found { kFound, kMissing, kBroken };

Found FindEntry(const std::string& archive, const std::string& name, Entry& entry) {
  size_t end = 0;
  if (!FindEnd(archive, end)) return Found::kBroken;
  const uint32_t count = Read16(archive, end + 10);
  size_t at = Read32(archive, end + 16);
  for (uint32_t i = 0; i < count; ++i) {
    if (!Inside(archive, at, kCentralSize) || Read32(archive, at) != kCentralSignature)
      return Found::kBroken;
    const size_t nameSize = Read16(archive, at + 28);
    const size_t extraSize = Read16(archive, at + 30);
    const size_t commentSize = Read16(archive, at + 32);
    if (!Inside(archive, at + kCentralSize, nameSize)) return Found::kBroken;
    if (archive.compare(at + kCentralSize, nameSize, name) == 0) {
      entry.flags = static_cast<uint16_t>(Read16(archive, at + 8));
      entry.method = static_cast<uint16_t>(Read16(archive, at + 10));
      entry.checksum = Read32(archive, at + 16);
      entry.packedSize = Read32(archive, at + 20);
      entry.size = Read32(archive, at + 24);
      entry.localHeader = Read32(archive, at + 42);
      return Found::kFound;
    }
    at += kCentralSize + nameSize + extraSize + commentSize;
  }
  return Found::kMissing;
}

// Where the entry's data start, past its local header.
bool DataOffset(const std::string& archive, const Entry& entry, size_t& data) {
  const size_t local = entry.localHeader;
  if (!Inside(archive, local, kLocalSize) || Read32(archive, local) != kLocalSignature)
    return false;
  data = local + kLocalSize + Read16(archive, local + 26) + Read16(archive, local + 28);
  return Inside(archive, data, entry.packedSize);
}

// Raw deflate, no more than limit bytes out: a bomb stops at the limit and is refused.
bool Inflate(const char* packed, size_t packedSize, size_t limit, std::string& content) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  content.assign(limit + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed));
  stream.avail_in = static_cast<uInt>(packedSize);
  stream.next_out = reinterpret_cast<Bytef*>(&content[0]);
  stream.avail_out = static_cast<uInt>(content.size());
  const int result = inflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END || produced > limit) return false;
  content.resize(produced);
  return true;
}

}  // namespace

ZipEntryRead ReadZipEntry(const std::string& archive, const std::string& name, size_t limit,
                          std::string& content) {
  content.clear();
  Entry entry;
  const Found found = FindEntry(archive, name, entry);
  if (found == Found::kMissing) return ZipEntryRead::kMissing;
  size_t data = 0;
  if (found == Found::kBroken || (entry.flags & kEncryptedFlag) != 0 || entry.size > limit ||
      !DataOffset(archive, entry, data)) {
    return ZipEntryRead::kUnreadable;
  }
  if (entry.method == kStored) {
    if (entry.packedSize != entry.size) return ZipEntryRead::kUnreadable;
    content = archive.substr(data, entry.size);
  } else if (entry.method != kDeflated ||
             !Inflate(archive.data() + data, entry.packedSize, limit, content)) {
    return ZipEntryRead::kUnreadable;
  }
  // The recorded size and checksum hold, or the bytes are not what was written.
  if (content.size() != entry.size || crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                            static_cast<uInt>(content.size())) != entry.checksum) {
    content.clear();
    return ZipEntryRead::kUnreadable;
  }
  return ZipEntryRead::kRead;
}
