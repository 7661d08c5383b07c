// The module's conversation with its R&Q plug-in: requests and answers to and from bytes.
#include "messenger/rnq_link.h"

namespace {

// Pictures R&Q knows; anything else in a message makes it unreadable.
constexpr int32_t kLastPicture = 43;

void PutByte(std::string& out, uint8_t value) {
  out.push_back(static_cast<char>(value));
}

// Little-endian, lowest byte first: 0x00000102 goes out as 02 01 00 00, which Reader::Number puts
// back together by the same shifts.
void PutNumber(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) PutByte(out, static_cast<uint8_t>(value >> shift));
}

void PutText(std::string& out, const std::string& text) {
  // A longer text is cut, and the count written is the cut length, so a 5000-byte text goes out as
  // count 4096 and its first 4096 bytes, which the reader still accepts.
  const size_t length = text.size() < kRnqLinkTextLimit ? text.size() : kRnqLinkTextLimit;
  PutNumber(out, static_cast<uint32_t>(length));
  out.append(text, 0, length);
}

void PutStatus(std::string& out, const RnqXStatus& status) {
  PutByte(out, static_cast<uint8_t>(status.Picture));
  PutText(out, status.Short);
  PutText(out, status.Long);
}

// Reads a message front to back; the first thing missing or out of range spoils the whole.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  uint8_t Byte() {
    // Spoil returns 0, so a read past the end gives 0 and leaves the reader spoiled.
    if (at_ >= bytes_.size()) return Spoil();
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  uint32_t Number() {
    uint32_t value = 0;
    // A missing byte spoils the reader partway through, so the value is then partial, and only
    // good_ tells it apart.
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
    return value;
  }
  std::string Text() {
    const uint32_t length = Number();
    // good_ is checked first because a spoiled Number may hold a partial count. at_ never passes
    // bytes_.size(), so the subtraction cannot wrap.
    if (!good_ || length > kRnqLinkTextLimit || length > bytes_.size() - at_) {
      Spoil();
      return std::string();
    }
    std::string text = bytes_.substr(at_, length);
    at_ += length;
    return text;
  }
  RnqXStatus Status() {
    RnqXStatus status;
    status.Picture = Byte();
    // The texts are still read after this, but Spoil has moved to the end, so both come back empty
    // and the message is refused.
    if (status.Picture > kLastPicture) Spoil();
    status.Short = Text();
    status.Long = Text();
    return status;
  }
  // True when everything was read and nothing is left over.
  bool Whole() const { return good_ && at_ == bytes_.size(); }
  // Moving to the end makes every later read fail at once and keeps Whole false.
  uint8_t Spoil() {
    good_ = false;
    at_ = bytes_.size();
    return 0;
  }

 private:
  // Only a reference: the string must outlive the Reader.
  const std::string& bytes_;
  size_t at_ = 0;
  bool good_ = true;
};

bool KnownOperation(uint8_t value) {
  return value == static_cast<uint8_t>(RnqLinkOperation::kRead) ||
         value == static_cast<uint8_t>(RnqLinkOperation::kSet);
}

}  // namespace

bool operator==(const RnqXStatus& a, const RnqXStatus& b) {
  return a.Picture == b.Picture && a.Short == b.Short && a.Long == b.Long;
}

std::string EncodeRnqLinkRequest(const RnqLinkRequest& request) {
  std::string out;
  PutByte(out, kRnqLinkVersion);
  PutByte(out, static_cast<uint8_t>(request.Operation));
  PutNumber(out, request.Number);
  PutNumber(out, request.PlayerProcess);
  if (request.Operation == RnqLinkOperation::kSet) {
    PutStatus(out, request.Wanted);
    PutStatus(out, request.Own);
  }
  return out;
}

bool DecodeRnqLinkRequest(const std::string& bytes, RnqLinkRequest& request) {
  Reader reader(bytes);
  // An empty message reads as 0, which is not the version, and is refused.
  if (reader.Byte() != kRnqLinkVersion) return false;
  const uint8_t operation = reader.Byte();
  if (!KnownOperation(operation)) return false;
  // The request is read into a local, so the caller's request is left untouched when decoding
  // fails.
  RnqLinkRequest read;
  read.Operation = static_cast<RnqLinkOperation>(operation);
  read.Number = reader.Number();
  read.PlayerProcess = reader.Number();
  if (read.Operation == RnqLinkOperation::kSet) {
    read.Wanted = reader.Status();
    read.Own = reader.Status();
  }
  // A message with bytes left over is refused like a short one.
  if (!reader.Whole()) return false;
  request = read;
  return true;
}

std::string EncodeRnqLinkAnswer(const RnqLinkAnswer& answer) {
  std::string out;
  PutByte(out, kRnqLinkVersion);
  PutByte(out, static_cast<uint8_t>(answer.Operation));
  PutNumber(out, answer.Number);
  PutByte(out, static_cast<uint8_t>(answer.Outcome));
  if (answer.Outcome == RnqLinkOutcome::kDone) PutStatus(out, answer.Shown);
  return out;
}

bool DecodeRnqLinkAnswer(const std::string& bytes, RnqLinkAnswer& answer) {
  Reader reader(bytes);
  if (reader.Byte() != kRnqLinkVersion) return false;
  const uint8_t operation = reader.Byte();
  if (!KnownOperation(operation)) return false;
  RnqLinkAnswer read;
  read.Operation = static_cast<RnqLinkOperation>(operation);
  read.Number = reader.Number();
  const uint8_t outcome = reader.Byte();
  // Outcome values run from 0 to 5 without gaps, so one bound refuses every unknown value.
  if (outcome > static_cast<uint8_t>(RnqLinkOutcome::kAway)) return false;
  read.Outcome = static_cast<RnqLinkOutcome>(outcome);
  // For any other outcome Shown stays at its defaults: picture 0 and empty texts.
  if (read.Outcome == RnqLinkOutcome::kDone) read.Shown = reader.Status();
  if (!reader.Whole()) return false;
  answer = read;
  return true;
}
