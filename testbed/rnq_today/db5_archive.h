// The ZIP archive R&Q keeps an account's profile in (db5): entries deflated with zlib, or,
// for an account with a password, marked as WinZip AES entries (the encryption flag and
// method 99 with its 0x9901 field) and scrambled. The scrambling is no AES: it only makes
// the entries unreadable to a reader without this code and the password, as R&Q's are. The
// stand-in and the tests that seed or read its profile share this one home.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rnq {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kAesMarker = 99;
constexpr std::uint16_t kEncryptedFlag = 0x0001;

// An entry's name and its plain content.
struct ArchiveEntry {
  std::string name;
  std::string data;
};

// An entry as the archive's central directory describes it, its bytes as stored.
struct StoredEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;  // uncompressed
  std::string extra;
  std::string stored;
};

// The whole archive; each entry deflated, and scrambled when password is not empty.
std::string PackArchive(const std::vector<ArchiveEntry>& entries, const std::string& password);
// False when the bytes are no archive this reader understands.
bool ListArchive(const std::string& zip, std::vector<StoredEntry>& entries);
// False also when an entry is scrambled and the password does not open it, or when an
// entry's content does not match its checksum.
bool UnpackArchive(const std::string& zip, const std::string& password,
                   std::vector<ArchiveEntry>& entries);
// The content of the entry of that name; false when there is none.
bool FindEntry(const std::vector<ArchiveEntry>& entries, const std::string& name,
               std::string& data);

}  // namespace rnq
