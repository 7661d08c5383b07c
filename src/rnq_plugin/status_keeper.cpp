// The module's requests carried out through R&Q's interface, and the give-back rule.
#include "rnq_plugin/status_keeper.h"

#include "rnq_plugin/rnq_api.h"

namespace {

// PG_XSTATUS tells the builds apart: the OSCAR ones answer data, the WIM ones (no extended
// status at all) answer 04. An error is R&Q failing, not a build without extended status.
RnqLinkOutcome CheckXStatus(const RnqCall& call) {
  const std::string reply =
      call(RnqMessage(kRnqGet, kRnqXStatusQuery).Byte(kRnqCurrentPicture).Framed());
  if (reply.empty()) return RnqLinkOutcome::kRnqFailed;
  RnqXStatus unused;
  if (RnqKind(reply) == kRnqAbort) return RnqLinkOutcome::kNoExtendedStatus;
  if (RnqKind(reply) != kRnqData) return RnqLinkOutcome::kRnqFailed;
  return ParseRnqXStatus(reply, unused) ? RnqLinkOutcome::kDone : RnqLinkOutcome::kRnqFailed;
}

// PC_SET_XSTATUS answers 04 (nothing more to say) when it worked; ERROR when it did not.
bool SetXStatus(const RnqCall& call, const RnqXStatus& status) {
  const std::string reply = call(RnqMessage(kRnqCommand, kRnqSetXStatus)
                                     .Byte(static_cast<uint8_t>(status.Picture))
                                     .Text(status.Short)
                                     .Text(status.Long)
                                     .Framed());
  return !reply.empty() && RnqKind(reply) != kRnqError;
}

// R&Q keeps at most this much of a picture's texts (characters, one byte each in the code
// page).
constexpr size_t kShortLimit = 100;
constexpr size_t kLongLimit = 255;

// What R&Q will keep of a status set to it.
RnqXStatus CutAsRnqKeeps(const RnqXStatus& status) {
  return {status.Picture, status.Short.substr(0, kShortLimit), status.Long.substr(0, kLongLimit)};
}

// Marks the owed file's list form; the older form is one set request alone.
constexpr char kHeldListMark[] = "TPRQ\x02";
constexpr size_t kHeldListMarkSize = sizeof kHeldListMark - 1;

void AppendLength(std::string& bytes, uint32_t length) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i) & 0xFF);
}

bool ReadLength(const std::string& bytes, size_t at, uint32_t& length) {
  if (bytes.size() - at < 4) return false;
  length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(bytes[at + i]);
  return true;
}

bool IsHeldSet(const RnqLinkRequest& request) {
  return request.Operation == RnqLinkOperation::kSet;
}

}  // namespace

std::string EncodeHeldStatuses(const HeldStatuses& held) {
  std::string bytes(kHeldListMark, kHeldListMarkSize);
  for (const RnqLinkRequest& each : held) {
    const std::string request = EncodeRnqLinkRequest(each);
    AppendLength(bytes, static_cast<uint32_t>(request.size()));
    bytes += request;
  }
  return bytes;
}

bool DecodeHeldStatuses(const std::string& bytes, HeldStatuses& held) {
  held.clear();
  if (bytes.compare(0, kHeldListMarkSize, kHeldListMark, kHeldListMarkSize) != 0) {
    RnqLinkRequest single;
    if (!DecodeRnqLinkRequest(bytes, single) || !IsHeldSet(single)) return false;
    held.push_back(single);
    return true;
  }
  for (size_t at = kHeldListMarkSize; at < bytes.size();) {
    uint32_t length = 0;
    RnqLinkRequest each;
    if (!ReadLength(bytes, at, length) || bytes.size() - at - 4 < length ||
        !DecodeRnqLinkRequest(bytes.substr(at + 4, length), each) || !IsHeldSet(each)) {
      held.clear();
      return false;
    }
    held.push_back(each);
    at += 4 + length;
  }
  return true;
}

RnqLinkOutcome ReadShownXStatus(const RnqCall& call, RnqXStatus& shown) {
  const RnqLinkOutcome check = CheckXStatus(call);
  if (check != RnqLinkOutcome::kDone) return check;
  // PG_XSTATUS's short text is translated; PG_STATUS gives the saved one, as R&Q shows it.
  const std::string reply = call(RnqMessage(kRnqGet, kRnqStatusQuery).Framed());
  uint8_t status = 0;
  if (!ParseRnqStatus(reply, shown, &status)) return RnqLinkOutcome::kRnqFailed;
  // Auto-away clears the picture and sets the status away or not available at once; the
  // user's own pick of no picture changes no status.
  const bool away = status == kRnqStatusAway || status == kRnqStatusNotAvailable;
  return shown.Picture == 0 && away ? RnqLinkOutcome::kAway : RnqLinkOutcome::kDone;
}

RnqLinkAnswer StatusKeeper::Serve(const RnqLinkRequest& request) {
  RnqLinkAnswer answer;
  answer.Operation = request.Operation;
  answer.Number = request.Number;
  answer.Outcome = request.Operation == RnqLinkOperation::kSet
                       ? Set(request, answer.Shown)
                       : ReadShownXStatus(call_, answer.Shown);
  return answer;
}

namespace {

// The entry of that picture replaced, or added.
template <typename Written>
void Put(std::vector<Written>& written, const Written& entry) {
  for (Written& each : written) {
    if (each.lastSet.Picture != entry.lastSet.Picture) continue;
    each = entry;
    return;
  }
  written.push_back(entry);
}

// What the module's restore of that picture leaves nothing to give back for: the picture
// written to, and any written elsewhere with that picture as the user's own.
template <typename Written>
void Drop(std::vector<Written>& written, int32_t picture) {
  for (auto each = written.begin(); each != written.end();) {
    if (each->lastSet.Picture == picture || each->own.Picture == picture) {
      each = written.erase(each);
    } else {
      ++each;
    }
  }
}

}  // namespace

const StatusKeeper::Written* StatusKeeper::HeldAt(int32_t picture) const {
  for (const Written& each : written_) {
    if (each.lastSet.Picture == picture) return &each;
  }
  return nullptr;
}

bool StatusKeeper::ExactTexts(int32_t picture, const RnqXStatus* read, RnqXStatus& exact) const {
  RnqProfile profile;
  const bool readable = profile_ && profile_(profile);
  return JudgeSavedTexts(picture, read, readable ? &profile : nullptr, toAnsi_, exact) ==
         TextsVerdict::kExact;
}

// A set writes its texts over the picture's saved ones, and R&Q compares them in Unicode: a
// copy read through the code page would replace the user's texts for good. So the texts
// written over are known exactly, or nothing is set. The user's status as the module read it
// (and a set that only makes the current picture current again) takes the exact texts:
// picture 0's come from the profile, since R&Q's interface shows them empty.
RnqLinkOutcome StatusKeeper::KnowTextsWrittenOver(RnqLinkRequest& request,
                                                  const RnqXStatus& shown) const {
  const int32_t picture = request.Wanted.Picture;
  if (const Written* held = HeldAt(picture)) {
    // The user's exact texts of that picture are held already; the module's restore of picture
    // 0 carries its texts as R&Q showed them, empty.
    if (picture == 0 && request.Wanted == request.Own && held->own.Picture == 0)
      request.Wanted = request.Own = held->own;
    return RnqLinkOutcome::kDone;
  }
  // The texts as read: now, when the picture is current; else as the module read them with
  // the user's status (the module makes a picture the user picked current again right after
  // it put the texts of the one it left back, which made that one current).
  const RnqXStatus* read = shown.Picture == picture         ? &shown
                           : request.Own.Picture == picture ? &request.Own
                                                            : nullptr;
  RnqXStatus exact;
  if (!ExactTexts(picture, read, exact)) return RnqLinkOutcome::kTextsUnknown;
  const RnqXStatus asRead = read ? *read : exact;
  if (request.Own == asRead) request.Own = exact;
  if (request.Wanted == asRead) request.Wanted = exact;
  return RnqLinkOutcome::kDone;
}

RnqLinkOutcome StatusKeeper::Set(RnqLinkRequest request, RnqXStatus& shown) {
  // A WIM build is not sent a command it has no use for, and an R&Q in its auto-away is left
  // as it is until the user is back.
  const RnqLinkOutcome now = ReadShownXStatus(call_, shown);
  if (now != RnqLinkOutcome::kDone) return now;
  const RnqLinkOutcome known = KnowTextsWrittenOver(request, shown);
  if (known != RnqLinkOutcome::kDone) return known;
  // Written down before R&Q has it: R&Q may save the track into its profile and end without
  // a word. Not written down: not set either, or the user's texts could be lost.
  const bool holds = request.Wanted != request.Own;
  std::vector<Written> ahead = written_;
  Put(ahead, Written{request.Own, CutAsRnqKeeps(request.Wanted)});
  if (holds && !Record(ahead)) return RnqLinkOutcome::kRnqFailed;
  if (!SetXStatus(call_, request.Wanted)) {
    if (holds) Record(written_);
    return RnqLinkOutcome::kRnqFailed;
  }
  // R&Q cuts the texts: the module learns, and the keeper compares against, what it kept.
  const RnqLinkOutcome read = ReadShownXStatus(call_, shown);
  if (read != RnqLinkOutcome::kDone) return read;
  // Setting the user's own status is the module's restore: nothing of the module's is left
  // in that picture.
  if (holds && shown != request.Own) {
    Put(written_, Written{request.Own, shown});
  } else {
    Drop(written_, request.Wanted.Picture);
  }
  // Written ahead already in a form close to this one: a failure here loses nothing.
  Record(written_);
  return RnqLinkOutcome::kDone;
}

HeldStatuses StatusKeeper::AsHeld(const std::vector<Written>& written) {
  HeldStatuses held;
  for (const Written& each : written) {
    RnqLinkRequest request;
    request.Operation = RnqLinkOperation::kSet;
    request.Wanted = each.lastSet;
    request.Own = each.own;
    held.push_back(request);
  }
  return held;
}

HeldStatuses StatusKeeper::Held() const {
  return AsHeld(written_);
}

void StatusKeeper::Hold(const HeldStatuses& held) {
  written_.clear();
  for (const RnqLinkRequest& each : held) {
    if (each.Wanted != each.Own) Put(written_, Written{each.Own, each.Wanted});
  }
}

// A picture the user has left since the plug-in wrote to it keeps the plug-in's texts in
// R&Q; they are put back while its saved short text is still the one written (the long text
// of a picture that is not current cannot be read). Putting them back makes it current.
// currentComesBack: the picture current now can be made current again afterwards; otherwise
// the left picture stays held, for a later give-back.
StatusKeeper::PutBack StatusKeeper::PutBackLeftPicture(const Written& written,
                                                       bool currentComesBack) {
  // The user's texts of that picture were never handed over.
  if (written.own.Picture != written.lastSet.Picture) return PutBack::kLetGo;
  const std::string reply = call_(RnqMessage(kRnqGet, kRnqXStatusQuery)
                                      .Byte(static_cast<uint8_t>(written.lastSet.Picture))
                                      .Framed());
  if (reply.empty()) return PutBack::kKept;
  RnqXStatus saved;
  if (RnqKind(reply) == kRnqAbort) return PutBack::kLetGo;
  if (RnqKind(reply) != kRnqData || !ParseRnqXStatus(reply, saved)) return PutBack::kKept;
  if (saved.Picture != written.lastSet.Picture || saved.Short != written.lastSet.Short)
    return PutBack::kLetGo;
  if (!currentComesBack) return PutBack::kKept;
  return SetXStatus(call_, written.own) ? PutBack::kPut : PutBack::kKept;
}

void StatusKeeper::GiveBack(bool atTheEnd) {
  if (written_.empty()) return;
  RnqXStatus shown;
  RnqLinkOutcome read = ReadShownXStatus(call_, shown);
  // R&Q did not answer: what it shows is unknown, so all stays held for a later try. In its
  // auto-away all waits for the user's return, which puts the earlier picture back; only at
  // R&Q's end is it given back all the same, for the profile to keep.
  if (read == RnqLinkOutcome::kRnqFailed || (read == RnqLinkOutcome::kAway && !atTheEnd)) return;
  if (read == RnqLinkOutcome::kAway) read = RnqLinkOutcome::kDone;
  std::vector<Written> kept;
  if (read == RnqLinkOutcome::kDone) {
    // Putting a left picture back makes it current: the user's current picture comes back
    // by its own give-back, or by being set again with its texts, which must be known
    // exactly for that.
    bool ownComesBack = false;
    for (const Written& each : written_)
      ownComesBack |= each.lastSet.Picture == shown.Picture && shown == each.lastSet;
    RnqXStatus reselected;
    const bool reselectable = ExactTexts(shown.Picture, &shown, reselected);
    bool currentMoved = false;
    for (const Written& each : written_) {
      if (each.lastSet.Picture == shown.Picture) continue;
      const PutBack putBack = PutBackLeftPicture(each, ownComesBack || reselectable);
      if (putBack == PutBack::kKept) kept.push_back(each);
      currentMoved |= putBack == PutBack::kPut;
    }
    // The current picture last: its give-back leaves the user's own status current. Texts
    // that differ from the last set's are the user's and stay.
    for (const Written& each : written_) {
      if (each.lastSet.Picture != shown.Picture || shown != each.lastSet) continue;
      if (SetXStatus(call_, each.own)) {
        currentMoved = false;
      } else {
        kept.push_back(each);
      }
    }
    // The picture the user picked meanwhile is current again, its texts as they are.
    if (currentMoved && reselectable) SetXStatus(call_, reselected);
  }
  written_ = kept;
  Record(written_);
}
