// Building and reading R&Q's length-prefixed plug-in messages.
#include "rnq_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rnq {
namespace {

// A plug-in that hands over a larger message is broken; reading it whole would only crash.
constexpr std::uint32_t kLongestMessage = 1 << 20;

// Assembles four bytes low byte first, so 05 01 00 00 gives 261. The caller must make sure four
// bytes are readable.
std::uint32_t ReadLittle(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

// The kind and code become the first body bytes. The length prefix is added only by Bytes(), so it
// always matches the final body.
FrameWriter::FrameWriter(std::uint8_t kind, std::uint8_t code) : body_{kind, code} {}

FrameWriter::FrameWriter(std::uint8_t kind) : body_{kind} {}

FrameWriter& FrameWriter::Byte(std::uint8_t value) {
  body_.push_back(value);
  return *this;
}

// Low byte first, so 261 becomes 05 01 00 00, the order ReadLittle expects.
FrameWriter& FrameWriter::Int(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    body_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

FrameWriter& FrameWriter::String(const std::string& bytes) {
  Int(static_cast<std::uint32_t>(bytes.size()));
  body_.insert(body_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Copies the double's bytes as they lie in memory, so they come out in the machine's own byte
// order.
FrameWriter& FrameWriter::Date(double days) {
  std::uint8_t bytes[sizeof days];
  std::memcpy(bytes, &days, sizeof days);
  body_.insert(body_.end(), bytes, bytes + sizeof bytes);
  return *this;
}

// A body of 02 00 comes out as 02 00 00 00 02 00. The length counts only the body, not the four
// length bytes.
std::vector<std::uint8_t> FrameWriter::Bytes() const {
  const auto size = static_cast<std::uint32_t>(body_.size());
  std::vector<std::uint8_t> message(4 + body_.size());
  for (int i = 0; i < 4; ++i) message[i] = static_cast<std::uint8_t>(size >> (8 * i));
  std::copy(body_.begin(), body_.end(), message.begin() + 4);
  return message;
}

bool FrameReader::Byte(std::uint8_t& value) {
  if (Left() < 1) return false;
  value = body_[at_++];
  return true;
}

bool FrameReader::Int(std::uint32_t& value) {
  if (Left() < 4) return false;
  value = ReadLittle(body_ + at_);
  at_ += 4;
  return true;
}

bool FrameReader::String(std::string& bytes) {
  std::uint32_t count = 0;
  // The count is checked before Int advances the position, so a failed read leaves the reader
  // where it was. Comparing against Left() - 4, rather than adding 4 to the count, keeps a huge
  // count from wrapping. With 6 bytes left and a count of 3, 3 > 2 and it fails.
  if (Left() < 4 || ReadLittle(body_ + at_) > Left() - 4) return false;
  Int(count);
  bytes.assign(reinterpret_cast<const char*>(body_ + at_), count);
  at_ += count;
  return true;
}

bool FrameReader::Date(double& days) {
  // A short remainder fails with the position unchanged, as the other reads do.
  if (Left() < sizeof days) return false;
  std::memcpy(&days, body_ + at_, sizeof days);
  at_ += sizeof days;
  return true;
}

// Trusts the first four bytes and copies that many after them, so the message must really hold
// them. An oversized length gives an empty body, the same as a null pointer.
std::vector<std::uint8_t> BodyOf(const void* message) {
  if (!message) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(message);
  const std::uint32_t size = ReadLittle(bytes);
  if (size > kLongestMessage) return {};
  return std::vector<std::uint8_t>(bytes + 4, bytes + 4 + size);
}

// Three chars hold two uppercase hex digits and the terminator, so 0x0A gives "0A".
std::string Hex(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace rnq
