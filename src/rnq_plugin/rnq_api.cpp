// R&Q's plug-in messages to and from bytes.
#include "rnq_plugin/rnq_api.h"

#include <cstring>

namespace {

// Writes the low byte first: 0x0201 becomes 01 02 00 00, the order GetInt reads back.
void PutInt(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

uint32_t GetInt(const char* bytes) {
  uint32_t value = 0;
  // Builds the value from the last byte down, so bytes 01 02 00 00 give 0x0201 = 513; the caller
  // must supply four readable bytes.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// Reads a body front to back; the first thing missing spoils the rest, which then reads as
// zeros and empty texts.
class Reader {
 public:
  explicit Reader(const std::string& body) : body_(body) {}

  uint8_t Byte() {
    if (Left() < 1) return Spoil();
    return static_cast<uint8_t>(body_[at_++]);
  }
  uint32_t Int() {
    if (Left() < 4) return Spoil();
    const uint32_t value = GetInt(body_.data() + at_);
    at_ += 4;
    return value;
  }
  std::string Text() {
    const uint32_t length = Int();
    // A length past the end spoils the reader, so no partial text is taken and every later read
    // gives zero or empty.
    if (length > Left()) Spoil();
    if (!good_) return std::string();
    std::string text = body_.substr(at_, length);
    at_ += length;
    return text;
  }
  // Whether the kind and code bytes are these: anything else is not the message expected.
  bool Starts(uint8_t kind, uint8_t code) { return Byte() == kind && Byte() == code && good_; }
  bool Good() const { return good_; }

 private:
  // Never underflows: each read checks its size first, and Spoil moves at_ to the end.
  size_t Left() const { return body_.size() - at_; }
  uint8_t Spoil() {
    good_ = false;
    at_ = body_.size();
    return 0;
  }

  // Held by reference, so the body must outlive the Reader.
  const std::string& body_;
  size_t at_ = 0;
  bool good_ = true;
};

}  // namespace

// Delegating puts the kind byte first and the code byte right after it.
RnqMessage::RnqMessage(uint8_t kind, uint8_t code) : RnqMessage(kind) {
  Byte(code);
}

RnqMessage::RnqMessage(uint8_t kind) {
  Byte(kind);
}

RnqMessage& RnqMessage::Byte(uint8_t value) {
  body_.push_back(static_cast<char>(value));
  return *this;
}

RnqMessage& RnqMessage::Int(uint32_t value) {
  PutInt(body_, value);
  return *this;
}

RnqMessage& RnqMessage::Text(const std::string& text) {
  Int(static_cast<uint32_t>(text.size()));
  body_ += text;
  return *this;
}

std::string RnqMessage::Framed() const {
  std::string framed;
  // The prefix counts the body only: a 3-byte body frames to 7 bytes.
  PutInt(framed, static_cast<uint32_t>(body_.size()));
  return framed + body_;
}

std::string CopyRnqMessage(const void* message) {
  if (!message) return std::string();
  char length[4];
  // Only the 4-byte prefix is read first; the body is copied once its size is checked against the
  // limit.
  std::memcpy(length, message, sizeof length);
  const uint32_t size = GetInt(length);
  if (size > kRnqMessageLimit) return std::string();
  return std::string(static_cast<const char*>(message) + sizeof length, size);
}

uint8_t RnqKind(const std::string& body) {
  // 0 matches none of the kind constants, so an empty reply is never taken as DATA or ABORT.
  return body.empty() ? 0 : static_cast<uint8_t>(body[0]);
}

bool IsRnqEvent(const std::string& body, uint8_t code) {
  // A body shorter than two bytes spoils the reader and so is never an event.
  return Reader(body).Starts(kRnqEvent, code);
}

bool ParseRnqInitialize(const std::string& body, RnqInitialize& initialize) {
  Reader reader(body);
  if (!reader.Starts(kRnqEvent, kRnqInitialize)) return false;
  RnqInitialize read;
  read.Callback = reader.Int();
  read.ApiVersion = reader.Int();
  read.RnqFolder = reader.Text();
  read.AccountFolder = reader.Text();
  read.Account = reader.Int();
  if (!reader.Good()) return false;
  // The caller's struct is replaced only after every field was read in full.
  initialize = read;
  return true;
}

bool ParseRnqStatus(const std::string& body, RnqXStatus& shown, uint8_t* status) {
  Reader reader(body);
  // Replies carry no code byte, so the status byte follows the kind directly.
  if (reader.Byte() != kRnqData) return false;
  const uint8_t readStatus = reader.Byte();
  // Read only to step past it to the picture.
  reader.Byte();  // visibility
  RnqXStatus read;
  read.Picture = reader.Byte();
  read.Short = reader.Text();
  read.Long = reader.Text();
  if (!reader.Good()) return false;
  shown = read;
  if (status) *status = readStatus;
  return true;
}

bool ParseRnqXStatus(const std::string& body, RnqXStatus& status) {
  Reader reader(body);
  if (reader.Byte() != kRnqData) return false;
  RnqXStatus read;
  read.Picture = reader.Byte();
  read.Short = reader.Text();
  read.Long = reader.Text();
  if (!reader.Good()) return false;
  // As with initialize, status is left untouched when any field is missing.
  status = read;
  return true;
}
