// The module's requests carried out through R&Q's interface, and the give-back rule.
#include "rnq_plugin/status_keeper.h"

#include "rnq_plugin/rnq_api.h"

namespace {

// PG_XSTATUS tells the builds apart: the OSCAR ones answer data, the WIM ones (no extended
// status at all) answer 04.
RnqLinkOutcome CheckXStatus(const RnqCall& call) {
  const std::string reply =
      call(RnqMessage(kRnqGet, kRnqXStatusQuery).Byte(kRnqCurrentPicture).Framed());
  if (reply.empty()) return RnqLinkOutcome::kRnqFailed;
  RnqXStatus unused;
  if (RnqKind(reply) != kRnqData) return RnqLinkOutcome::kNoExtendedStatus;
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

RnqLinkRequest HeldRequest(const RnqXStatus& own, const RnqXStatus& shown) {
  RnqLinkRequest held;
  held.Operation = RnqLinkOperation::kSet;
  held.Wanted = shown;
  held.Own = own;
  return held;
}

}  // namespace

RnqLinkOutcome ReadShownXStatus(const RnqCall& call, RnqXStatus& shown) {
  const RnqLinkOutcome check = CheckXStatus(call);
  if (check != RnqLinkOutcome::kDone) return check;
  // PG_XSTATUS's short text is translated; PG_STATUS gives the saved one, as R&Q shows it.
  const std::string reply = call(RnqMessage(kRnqGet, kRnqStatusQuery).Framed());
  return ParseRnqStatus(reply, shown) ? RnqLinkOutcome::kDone : RnqLinkOutcome::kRnqFailed;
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

RnqLinkOutcome StatusKeeper::Set(const RnqLinkRequest& request, RnqXStatus& shown) {
  // A WIM build is not sent a command it has no use for.
  const RnqLinkOutcome check = CheckXStatus(call_);
  if (check != RnqLinkOutcome::kDone) return check;
  // Written down before R&Q has it: R&Q may save the track into its profile and end without
  // a word. Not written down: not set either, or the user's texts could be lost.
  const RnqLinkRequest ahead = HeldRequest(request.Own, CutAsRnqKeeps(request.Wanted));
  if (request.Wanted != request.Own && !Record(&ahead)) return RnqLinkOutcome::kRnqFailed;
  if (!SetXStatus(call_, request.Wanted)) {
    RecordHeld();
    return RnqLinkOutcome::kRnqFailed;
  }
  // R&Q cuts the texts: the module learns, and the keeper compares against, what it kept.
  const RnqLinkOutcome read = ReadShownXStatus(call_, shown);
  if (read != RnqLinkOutcome::kDone) return read;
  own_ = request.Own;
  lastSet_ = shown;
  // Setting the user's own status is the module's restore: nothing of the module's is left.
  holding_ = request.Wanted != request.Own && lastSet_ != own_;
  RecordHeld();
  return RnqLinkOutcome::kDone;
}

bool StatusKeeper::Held(RnqLinkRequest& held) const {
  if (!holding_) return false;
  held = HeldRequest(own_, lastSet_);
  return true;
}

void StatusKeeper::RecordHeld() const {
  RnqLinkRequest held;
  // Written ahead already in a form close to this one: a failure here loses nothing.
  Record(Held(held) ? &held : nullptr);
}

void StatusKeeper::Hold(const RnqLinkRequest& held) {
  own_ = held.Own;
  lastSet_ = held.Wanted;
  holding_ = held.Wanted != held.Own;
}

void StatusKeeper::GiveBack() {
  if (!holding_) return;
  RnqXStatus shown;
  const RnqLinkOutcome read = ReadShownXStatus(call_, shown);
  // R&Q did not answer: what it shows is unknown, so the status stays held for a later try.
  if (read == RnqLinkOutcome::kRnqFailed) return;
  if (read != RnqLinkOutcome::kDone || shown != lastSet_) {
    holding_ = false;
    RecordHeld();
    return;
  }
  if (!SetXStatus(call_, own_)) return;
  holding_ = false;
  RecordHeld();
}
