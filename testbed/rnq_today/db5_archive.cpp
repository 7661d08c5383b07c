// Writing and reading the profile's ZIP archive: local headers, the central directory and
// its end record, entries deflated raw with zlib.
#include "db5_archive.h"

#include <zlib.h>

#include <ctime>

namespace rnq {
namespace {

// Put32 writes the signatures low byte first, so 0x04034B50 appears in the file as 50 4B 03 04.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersionPlain = 20;  // deflate
constexpr std::uint16_t kVersionAes = 51;    // what AES entries ask for
// 30 is the signature's 4 bytes plus the 26 of CommonHeader; 46 is signature 4, made-by 2, those
// 26, comment, disk and internal lengths of 2 each, external attributes 4 and offset 4.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
// The WinZip AES extra field: its id, AE-2 (no checksum of the plain data), "AE", strength 3
// (256 bits), then the method the data was compressed with.
constexpr std::uint16_t kAesFieldId = 0x9901;
constexpr std::uint16_t kAesVersion = 2;
constexpr std::uint8_t kAesStrength256 = 3;
// 11 bytes: id 2, length 2 (written as 7), version 2, the two letters, strength 1 and method 2.
constexpr std::size_t kAesFieldSize = 11;
// Around the scrambled data, as AES entries have it: salt and password check in front, an
// authentication code behind.
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kCheckSize = 2;
constexpr std::size_t kAuthSize = 10;
// A profile larger than this is damaged; inflating it would only take the memory.
constexpr std::uint32_t kLargestEntry = 16u << 20;

// Low byte first: Put16(out, 0x9901) appends 0x01 and then 0x99.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::uint32_t Get16(const std::string& in, std::size_t at) {
  return static_cast<std::uint8_t>(in[at]) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + 1])) << 8;
}

std::uint32_t Get32(const std::string& in, std::size_t at) {
  // Callers check bounds beforehand; at through at + 3 must lie inside in.
  return Get16(in, at) | Get16(in, at + 2) << 16;
}

std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string Deflate(const std::string& data) {
  z_stream stream = {};
  // Negative window bits ask for raw deflate without the zlib header and trailer, the form ZIP
  // entries store.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return std::string();
  // deflateBound sizes the buffer so a single Z_FINISH call can complete; any result short of
  // Z_STREAM_END yields an empty string.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

bool Inflate(const std::string& data, std::uint32_t size, std::string& out) {
  // size is the uncompressed size from the directory; above 16 MiB (16,777,216 bytes) nothing is
  // allocated.
  if (size > kLargestEntry) return false;
  out.assign(size, '\0');
  z_stream stream = {};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  // zlib wants room to write even for an empty entry.
  char none = 0;
  stream.next_out = size ? reinterpret_cast<Bytef*>(&out[0]) : reinterpret_cast<Bytef*>(&none);
  stream.avail_out = size ? static_cast<uInt>(size) : 1;
  const int result = inflate(&stream, Z_FINISH);
  // Success needs both the stream's end and exactly size bytes: data that would inflate past size
  // stops without Z_STREAM_END, and data ending early leaves total_out short.
  const bool whole = result == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  return whole;
}

// The scrambling's key stream: FNV-1a of the password and the salt seeds xorshift.
class KeyStream {
 public:
  KeyStream(const std::string& password, const std::string& salt) {
    // FNV-1a over each byte; the zero between password and salt keeps password "ab" with salt
    // "c..." apart from password "a" with salt "bc...".
    for (char c : password + '\0' + salt) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * kPrime;
    // A zero state would make xorshift return zero forever, so the basis replaces it.
    if (state_ == 0) state_ = kBasis;
  }
  std::uint8_t Next() {
    // xorshift64 with shifts 13, 7 and 17; each call yields bits 24 to 31 of the new state.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint8_t>(state_ >> 24);
  }
  std::string Apply(const std::string& data) {
    std::string out = data;
    // Each byte consumes one key byte, so Scramble and Unscramble must call Apply on the same
    // lengths in the same order to stay in step.
    for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ Next());
    return out;
  }

 private:
  static constexpr std::uint64_t kBasis = 0xCBF29CE484222325ull;
  static constexpr std::uint64_t kPrime = 0x100000001B3ull;
  std::uint64_t state_ = kBasis;
};

std::string FreshSalt(std::size_t index) {
  // Seeded from the clock on the first call and advanced on each call, so two packs in one run get
  // different salts, and the index also separates the entries of one pack.
  static std::uint32_t counter = static_cast<std::uint32_t>(std::time(nullptr));
  std::uint32_t seed = ++counter * 2654435761u + static_cast<std::uint32_t>(index);
  std::string salt;
  for (std::size_t i = 0; i < kSaltSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Each salt byte is bits 16 to 23 of the next step of the linear congruential sequence.
    salt += static_cast<char>(seed >> 16);
  }
  return salt;
}

std::string Scramble(const std::string& deflated, const std::string& password, std::size_t index) {
  const std::string salt = FreshSalt(index);
  KeyStream keys(password, salt);
  // The check and the authentication code are key stream bytes themselves (zeros xored), so a
  // 100-byte deflated body is stored as 16 + 2 + 100 + 10 = 128 bytes.
  const std::string check = keys.Apply(std::string(kCheckSize, '\0'));
  const std::string body = keys.Apply(deflated);
  const std::string auth = keys.Apply(std::string(kAuthSize, '\0'));
  return salt + check + body + auth;
}

bool Unscramble(const std::string& stored, const std::string& password, std::string& deflated) {
  if (password.empty() || stored.size() < kSaltSize + kCheckSize + kAuthSize) return false;
  KeyStream keys(password, stored.substr(0, kSaltSize));
  // A wrong password shows in the two check bytes before the body is decoded.
  if (keys.Apply(stored.substr(kSaltSize, kCheckSize)) != std::string(kCheckSize, '\0'))
    return false;
  // For 128 stored bytes the body is 128 - 28 = 100 bytes.
  const std::size_t bodySize = stored.size() - kSaltSize - kCheckSize - kAuthSize;
  deflated = keys.Apply(stored.substr(kSaltSize + kCheckSize, bodySize));
  // The trailing ten bytes must decode to zeros; a body of another length would draw other key
  // stream bytes for them.
  return keys.Apply(stored.substr(stored.size() - kAuthSize)) == std::string(kAuthSize, '\0');
}

std::string AesField() {
  std::string field;
  Put16(field, kAesFieldId);
  // The length counts what follows the id and length fields: 11 - 4 = 7 bytes.
  Put16(field, kAesFieldSize - 4);
  Put16(field, kAesVersion);
  field += "AE";
  field += static_cast<char>(kAesStrength256);
  // The real method, deflate, travels in this field while the header's method says 99.
  Put16(field, kDeflated);
  return field;
}

// The method an AES entry's data was compressed with, from its 0x9901 field.
bool AesMethod(const std::string& extra, std::uint16_t& method) {
  // Walks the extra field's id-length records; a record running past the field's end makes the
  // whole field unreadable.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint32_t id = Get16(extra, at), size = Get16(extra, at + 2);
    if (at + 4 + size > extra.size()) return false;
    if (id == kAesFieldId && size >= kAesFieldSize - 4) {
      // Offset 5 into the record's data skips version 2, the two letters and strength 1 to reach
      // the method.
      method = static_cast<std::uint16_t>(Get16(extra, at + 4 + 5));
      return true;
    }
    at += 4 + size;
  }
  return false;
}

std::uint32_t DosDateTime() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // Without a local time the stamp is zero.
  if (!local) return 0;
  // DOS date: years since 1980 in bits 9 to 15, month 1 to 12 in bits 5 to 8, day in bits 0 to 4;
  // the time counts two-second steps, so 59 seconds is stored as 29.
  const std::uint32_t date = static_cast<std::uint32_t>((local->tm_year - 80) << 9 |
                                                        (local->tm_mon + 1) << 5 | local->tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>(local->tm_hour << 11 | local->tm_min << 5 | local->tm_sec / 2);
  // Time goes in the low half and date in the high half, so Put32 writes the time before the date,
  // the order ZIP headers use.
  return date << 16 | time;
}

// What the local header and the central one share, from "version needed" to the extra
// field's length.
std::string CommonHeader(const StoredEntry& entry, std::uint32_t stamp) {
  std::string out;
  // These 26 bytes follow the signature at offset 4 in the local header, and the made-by field at
  // offset 6 in the central one.
  Put16(out, entry.flags & kEncryptedFlag ? kVersionAes : kVersionPlain);
  Put16(out, entry.flags);
  Put16(out, entry.method);
  Put32(out, stamp);
  Put32(out, entry.crc);
  Put32(out, static_cast<std::uint32_t>(entry.stored.size()));
  Put32(out, entry.size);
  Put16(out, static_cast<std::uint32_t>(entry.name.size()));
  Put16(out, static_cast<std::uint32_t>(entry.extra.size()));
  return out;
}

StoredEntry StoreEntry(const ArchiveEntry& entry, const std::string& password, std::size_t index) {
  StoredEntry stored;
  stored.name = entry.name;
  // The uncompressed size is kept for both kinds; the CRC is only set for plain entries and stays
  // 0 for scrambled ones.
  stored.size = static_cast<std::uint32_t>(entry.data.size());
  const std::string deflated = Deflate(entry.data);
  if (password.empty()) {
    stored.method = kDeflated;
    stored.crc = Crc(entry.data);
    stored.stored = deflated;
  } else {
    // AE-2: the checksum of the plain data is left out, as it would tell of the content.
    stored.flags = kEncryptedFlag;
    stored.method = kAesMarker;
    stored.extra = AesField();
    stored.stored = Scramble(deflated, password, index);
  }
  return stored;
}

bool ReadCentral(const std::string& zip, std::size_t& at, StoredEntry& entry) {
  // Bounds tests subtract from the remaining length, so large lengths or offsets cannot wrap a sum
  // past the end.
  if (zip.size() - at < kCentralHeaderSize || Get32(zip, at) != kCentralSignature) return false;
  entry.flags = static_cast<std::uint16_t>(Get16(zip, at + 8));
  entry.method = static_cast<std::uint16_t>(Get16(zip, at + 10));
  entry.crc = Get32(zip, at + 16);
  const std::uint32_t storedSize = Get32(zip, at + 20);
  entry.size = Get32(zip, at + 24);
  const std::size_t nameSize = Get16(zip, at + 28), extraSize = Get16(zip, at + 30),
                    commentSize = Get16(zip, at + 32);
  const std::size_t local = Get32(zip, at + 42);
  const std::size_t variable = nameSize + extraSize + commentSize;
  if (zip.size() - at - kCentralHeaderSize < variable) return false;
  entry.name = zip.substr(at + kCentralHeaderSize, nameSize);
  entry.extra = zip.substr(at + kCentralHeaderSize + nameSize, extraSize);
  // The cursor moves past this record before the local header is checked, ready for the next
  // record.
  at += kCentralHeaderSize + variable;
  if (local > zip.size() || zip.size() - local < kLocalHeaderSize ||
      Get32(zip, local) != kLocalSignature)
    return false;
  // The data starts after the local header's own name and extra lengths, which may differ from
  // those in the central record.
  const std::size_t data =
      local + kLocalHeaderSize + Get16(zip, local + 26) + Get16(zip, local + 28);
  if (data > zip.size() || zip.size() - data < storedSize) return false;
  entry.stored = zip.substr(data, storedSize);
  return true;
}

bool Plain(const StoredEntry& entry, const std::string& password, std::string& data) {
  std::string deflated = entry.stored;
  std::uint16_t method = entry.method;
  if (entry.flags & kEncryptedFlag) {
    // A scrambled entry needs method 99 and a readable 0x9901 field, which supplies the real
    // method.
    if (entry.method != kAesMarker || !AesMethod(entry.extra, method) ||
        !Unscramble(entry.stored, password, deflated))
      return false;
  }
  // Stored data is taken as it is, and only its length is then checked against size.
  if (method == kStored) {
    data = deflated;
  } else if (method != kDeflated || !Inflate(deflated, entry.size, data)) {
    return false;
  }
  if (data.size() != entry.size) return false;
  // Scrambled entries carry no CRC, so only their length and their authentication bytes vouch for
  // them.
  return (entry.flags & kEncryptedFlag) || Crc(data) == entry.crc;
}

}  // namespace

std::string PackArchive(const std::vector<ArchiveEntry>& entries, const std::string& password) {
  // One stamp serves every entry of the pack.
  const std::uint32_t stamp = DosDateTime();
  std::string zip, central;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const StoredEntry entry = StoreEntry(entries[i], password, i);
    const auto offset = static_cast<std::uint32_t>(zip.size());
    Put32(zip, kLocalSignature);
    zip += CommonHeader(entry, stamp) + entry.name + entry.extra + entry.stored;
    Put32(central, kCentralSignature);
    Put16(central, kVersionPlain);  // made by: MS-DOS attributes
    central += CommonHeader(entry, stamp);
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    // Each central record points back at its local header, using the offset taken before that
    // header was written.
    Put32(central, offset);
    central += entry.name + entry.extra;
  }
  const auto centralOffset = static_cast<std::uint32_t>(zip.size());
  zip += central;
  Put32(zip, kEndSignature);
  Put16(zip, 0);
  Put16(zip, 0);
  // The count of entries on this disk and the total count are the same, since the archive is a
  // single disk.
  Put16(zip, static_cast<std::uint32_t>(entries.size()));
  Put16(zip, static_cast<std::uint32_t>(entries.size()));
  Put32(zip, static_cast<std::uint32_t>(central.size()));
  Put32(zip, centralOffset);
  // No archive comment follows, so the end record is the archive's last 22 bytes.
  Put16(zip, 0);
  return zip;
}

bool ListArchive(const std::string& zip, std::vector<StoredEntry>& entries) {
  entries.clear();
  if (zip.size() < kEndSize) return false;
  // The end record stands last, unless a comment follows it.
  std::size_t end = zip.size() - kEndSize;
  // Searches backward one byte at a time, giving up at the start or once more than a maximum
  // comment (65,535 bytes) would have to follow the record.
  while (Get32(zip, end) != kEndSignature) {
    if (end == 0 || zip.size() - end > kEndSize + 0xFFFF) return false;
    --end;
  }
  // The total entry count at offset 10 and the central directory's offset at 16 drive the walk; a
  // directory starting past the end record is refused.
  const std::size_t count = Get16(zip, end + 10);
  std::size_t at = Get32(zip, end + 16);
  if (at > end) return false;
  for (std::size_t i = 0; i < count; ++i) {
    StoredEntry entry;
    // One unreadable record fails the listing, and entries then holds the records read before it.
    if (!ReadCentral(zip, at, entry)) return false;
    entries.push_back(entry);
  }
  return true;
}

bool UnpackArchive(const std::string& zip, const std::string& password,
                   std::vector<ArchiveEntry>& entries) {
  entries.clear();
  std::vector<StoredEntry> stored;
  if (!ListArchive(zip, stored)) return false;
  for (const StoredEntry& each : stored) {
    ArchiveEntry entry;
    entry.name = each.name;
    // One entry that does not open fails the whole unpack, leaving the entries before it in the
    // vector.
    if (!Plain(each, password, entry.data)) return false;
    entries.push_back(entry);
  }
  return true;
}

bool FindEntry(const std::vector<ArchiveEntry>& entries, const std::string& name,
               std::string& data) {
  for (const ArchiveEntry& entry : entries) {
    // With duplicate names, the first one in archive order wins.
    if (entry.name != name) continue;
    data = entry.data;
    return true;
  }
  return false;
}

}  // namespace rnq
