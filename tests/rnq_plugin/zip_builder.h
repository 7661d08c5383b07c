// ZIP archives made for the plug-in's tests, as R&Q writes its profile (deflated entries) and
// in the forms the reader must refuse.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipTestEntry {
  std::string name;
  std::string content;
  uint16_t method = 8;  // 0 stored, 8 deflated, anything else written as stored
  uint16_t flags = 0;
  // The size written into the records; the content's own when 0.
  uint32_t claimedSize = 0;
};

inline void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

inline void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline std::string RawDeflate(const std::string& content) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

inline std::string MakeZip(const std::vector<ZipTestEntry>& entries) {
  std::string archive, central;
  for (const ZipTestEntry& entry : entries) {
    const std::string data = entry.method == 8 ? RawDeflate(entry.content) : entry.content;
    const uint32_t size =
        entry.claimedSize ? entry.claimedSize : static_cast<uint32_t>(entry.content.size());
    const uint32_t checksum =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                    static_cast<uInt>(entry.content.size())));
    const uint32_t offset = static_cast<uint32_t>(archive.size());
    Put32(archive, 0x04034b50);
    Put16(archive, 20);
    Put16(archive, entry.flags);
    Put16(archive, entry.method);
    Put32(archive, 0);
    Put32(archive, checksum);
    Put32(archive, static_cast<uint32_t>(data.size()));
    Put32(archive, size);
    Put16(archive, static_cast<uint32_t>(entry.name.size()));
    Put16(archive, 0);
    archive += entry.name + data;
    Put32(central, 0x02014b50);
    Put16(central, 20);
    Put16(central, 20);
    Put16(central, entry.flags);
    Put16(central, entry.method);
    Put32(central, 0);
    Put32(central, checksum);
    Put32(central, static_cast<uint32_t>(data.size()));
    Put32(central, size);
    Put16(central, static_cast<uint32_t>(entry.name.size()));
    Put32(central, 0);  // extra and comment lengths
    Put32(central, 0);  // disk, internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += entry.name;
  }
  const uint32_t centralAt = static_cast<uint32_t>(archive.size());
  archive += central;
  Put32(archive, 0x06054b50);
  Put32(archive, 0);
  Put16(archive, static_cast<uint32_t>(entries.size()));
  Put16(archive, static_cast<uint32_t>(entries.size()));
  Put32(archive, static_cast<uint32_t>(central.size()));
  Put32(archive, centralAt);
  Put16(archive, 0);
  return archive;
}

// A profile as R&Q saves it: the texts' entry and the ini naming the current picture.
inline std::string MakeDb5(const std::string& extstatuses, int current) {
  return MakeZip({{"rnq.ini", "[rnq]\r\nxstatus=" + std::to_string(current) + "\r\n"},
                  {"extstatuses", extstatuses}});
}
