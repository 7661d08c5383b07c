// R&Q's plug-in messages: a 4-byte little-endian length, then a kind byte, a code byte and
// the arguments (4-byte integers, bytes, strings as a 4-byte count and their bytes, dates
// as 8-byte doubles). Both directions use the same framing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rnq {

// Kinds
constexpr std::uint8_t kGet = 0x01;
constexpr std::uint8_t kData = 0x02;
constexpr std::uint8_t kEvent = 0x03;
constexpr std::uint8_t kAbort = 0x04;
constexpr std::uint8_t kCommand = 0x05;
constexpr std::uint8_t kError = 0x07;

// Codes
constexpr std::uint8_t kInitialize = 0x01;      // event
constexpr std::uint8_t kFinalize = 0x02;        // event
constexpr std::uint8_t kConnected = 0x04;       // event
constexpr std::uint8_t kDisconnected = 0x05;    // event
constexpr std::uint8_t kXStatusSending = 0xDF;  // event
constexpr std::uint8_t kQuit = 0xFF;            // event
constexpr std::uint8_t kStatus = 0x6E;          // get
constexpr std::uint8_t kXStatus = 0x6F;         // get
constexpr std::uint8_t kBuild = 0xD3;           // get
constexpr std::uint8_t kSetXStatus = 0xCE;      // command
constexpr std::uint8_t kTooShort = 0x02;        // error
constexpr std::uint8_t kUnknown = 0x06;         // error

constexpr int kApiVersion = 4;
constexpr std::uint8_t kCurrentPicture = 0xFF;

// A message under construction; Bytes() gives it with its length in front.
class FrameWriter {
 public:
  FrameWriter(std::uint8_t kind, std::uint8_t code);
  explicit FrameWriter(std::uint8_t kind);
  FrameWriter& Byte(std::uint8_t value);
  FrameWriter& Int(std::uint32_t value);
  FrameWriter& String(const std::string& bytes);
  FrameWriter& Date(double days);
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::vector<std::uint8_t> body_;
};

// Reads a message's body (what follows the length) from the front.
class FrameReader {
 public:
  FrameReader(const std::uint8_t* body, std::size_t size) : body_(body), size_(size) {}
  std::size_t Left() const { return size_ - at_; }
  bool Byte(std::uint8_t& value);
  bool Int(std::uint32_t& value);
  // False when the count is missing or claims more bytes than are left.
  bool String(std::string& bytes);
  bool Date(double& days);

 private:
  const std::uint8_t* body_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The body a length-prefixed message holds; empty for a null pointer.
std::vector<std::uint8_t> BodyOf(const void* message);

std::string Hex(std::uint8_t byte);

}  // namespace rnq
