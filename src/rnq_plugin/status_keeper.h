// Reads and sets R&Q's extended status for the module, and keeps the user's own status safe
// while a track is shown: when R&Q quits or the player ends without setting it back, the
// plug-in gives it back by itself, but only while R&Q still shows exactly what the last set
// left (anything else is the user's own change, which stays).
//
// The keeper lives as long as R&Q has the plug-in loaded; it speaks to R&Q only through the
// call it is given, on R&Q's main thread.
#pragma once

#include <functional>
#include <string>

#include "messenger/rnq_link.h"

// Sends R&Q a length-prefixed message and answers a copy of the body of its reply (empty
// when R&Q answered nothing readable).
using RnqCall = std::function<std::string(const std::string& message)>;

// What R&Q shows: the current picture with its short and long texts.
RnqLinkOutcome ReadShownXStatus(const RnqCall& call, RnqXStatus& shown);

// Writes down what is held (null: nothing is held any more) where it outlives R&Q's process;
// false when it could not be written.
using OwedRecord = std::function<bool(const RnqLinkRequest* held)>;

class StatusKeeper {
 public:
  // record hears of what is held before each set that would hold something, so that R&Q
  // ending without a word (a log-off, a crash) leaves the user's texts written down, and
  // again whenever what is held changes.
  explicit StatusKeeper(RnqCall call, OwedRecord record = nullptr)
      : call_(std::move(call)), record_(std::move(record)) {}

  // Carries out a request of the module's; a kSet that R&Q carried out also decides what is
  // held.
  RnqLinkAnswer Serve(const RnqLinkRequest& request);
  // Sets the user's own status back when R&Q still shows the last set's; after that (or a
  // change of the user's) nothing is held.
  void GiveBack();
  // True while R&Q shows a status of the module's rather than the user's own.
  bool Holding() const { return holding_; }
  // What is held, as a set request that would show lastSet (Wanted) for the user's own (Own);
  // false when nothing is.
  bool Held(RnqLinkRequest& held) const;
  // Takes over what an earlier session of the account could not give back in time: from now
  // on it is held as if that set had been made here.
  void Hold(const RnqLinkRequest& held);

 private:
  RnqLinkOutcome Set(const RnqLinkRequest& request, RnqXStatus& shown);
  bool Record(const RnqLinkRequest* held) const { return !record_ || record_(held); }
  // Writes down what is held now.
  void RecordHeld() const;

  RnqCall call_;
  OwedRecord record_;
  bool holding_ = false;
  // The user's own status, as the module last sent it with a set.
  RnqXStatus own_;
  // What R&Q showed right after that set (its texts cut to R&Q's lengths).
  RnqXStatus lastSet_;
};
