// The conversation between the module and its R&Q plug-in (tunepost_rnq.dll), which lives in
// R&Q's process and reads and sets R&Q's extended status through R&Q's own plug-in
// interface. The plug-in makes a hidden top-level window of class kRnqLinkWindowClass on
// R&Q's main thread for as long as R&Q has it loaded; its caption is the account's folder.
//
// The module sends that window WM_COPYDATA (dwData kRnqLinkRequestTag, wParam a window of the
// module's for the answer) with a request; before it returns TRUE the plug-in sends the
// module's window WM_COPYDATA (dwData kRnqLinkReplyTag) with the answer, which carries the
// request's number. Nothing else passes between them: every message is bounded by the
// module's time limit, and an answer that does not come is no answer.
//
// Both sides are 8-bit: texts are in the ANSI code page, as R&Q's interface has them. Every
// message starts with the version byte; integers are 4 bytes little-endian, a picture is one
// byte, a text is a 4-byte byte count and its bytes. A message that is short, long, or of
// another version is refused whole.
//
//   request: version, operation, number, the player's process id,
//            and for kSet: the wanted status, then the user's own status
//   answer:  version, operation, number, outcome,
//            and for kDone: what R&Q shows now (picture, short text, long text)
#pragma once

#include <cstdint>
#include <string>

constexpr char kRnqLinkWindowClass[] = "TunepostOpenRnqLink";
// COPYDATASTRUCT::dwData of a request ("TPRQ") and of an answer ("TPRA").
constexpr uint32_t kRnqLinkRequestTag = 0x51525054;
constexpr uint32_t kRnqLinkReplyTag = 0x41525054;
constexpr uint8_t kRnqLinkVersion = 1;
// The longest text either side sends: R&Q keeps at most 255 characters of a long text, and
// anything far longer is no status.
constexpr uint32_t kRnqLinkTextLimit = 4096;

// The longest answer there is: version, operation, number and outcome, then what R&Q shows
// (a picture byte and two texts, each a 4-byte count and at most kRnqLinkTextLimit bytes).
// Anything longer is no answer of the plug-in's, and is refused unread.
constexpr uint32_t kRnqLinkAnswerLimit = 1 + 1 + 4 + 1 + 1 + 2 * (4 + kRnqLinkTextLimit);

// R&Q keeps at most this many bytes of a picture's short and long text, and cuts the rest.
constexpr size_t kRnqShortTextLimit = 100;
constexpr size_t kRnqLongTextLimit = 255;

enum class RnqLinkOperation : uint8_t {
  // What R&Q shows: the current picture and that picture's short and long texts.
  kRead = 1,
  // Set the wanted status, as the user's "SET" would, and keep the user's own status to give
  // back by itself when R&Q quits or the player ends without giving it back (the module's
  // restore rule: only while R&Q still shows what this set left).
  kSet = 2,
};

enum class RnqLinkOutcome : uint8_t {
  kDone = 0,
  // This R&Q build has no extended status (the WIM builds from 2019 on).
  kNoExtendedStatus = 1,
  // R&Q's interface refused or answered something unreadable.
  kRnqFailed = 2,
  // The plug-in could not read the request.
  kBadRequest = 3,
  // A kSet not carried out: the picture it would write over has texts the plug-in cannot read
  // exactly through R&Q's interface (picture 0's hidden texts, characters the ANSI code page
  // lacks, a profile not saved yet since the user's last change). Nothing was written.
  kTextsUnknown = 4,
  // R&Q is away with its picture cleared, as its auto-away leaves it (picture 0, status away or
  // not available): what it shows is not the user's pick, and a set would end the away or put
  // a picture up while the user is not there. Nothing was read or written; the user's return
  // puts the earlier picture back, and the request is made again then.
  kAway = 5,
};

// An extended status as R&Q's interface carries it: picture 0 (none) to 43.
struct RnqXStatus {
  int32_t Picture = 0;
  std::string Short;
  std::string Long;
};

bool operator==(const RnqXStatus& a, const RnqXStatus& b);
inline bool operator!=(const RnqXStatus& a, const RnqXStatus& b) {
  return !(a == b);
}

struct RnqLinkRequest {
  RnqLinkOperation Operation = RnqLinkOperation::kRead;
  uint32_t Number = 0;
  uint32_t PlayerProcess = 0;
  RnqXStatus Wanted;
  RnqXStatus Own;
};

struct RnqLinkAnswer {
  RnqLinkOperation Operation = RnqLinkOperation::kRead;
  uint32_t Number = 0;
  RnqLinkOutcome Outcome = RnqLinkOutcome::kRnqFailed;
  RnqXStatus Shown;
};

std::string EncodeRnqLinkRequest(const RnqLinkRequest& request);
bool DecodeRnqLinkRequest(const std::string& bytes, RnqLinkRequest& request);
std::string EncodeRnqLinkAnswer(const RnqLinkAnswer& answer);
bool DecodeRnqLinkAnswer(const std::string& bytes, RnqLinkAnswer& answer);
