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

class StatusKeeper {
 public:
  explicit StatusKeeper(RnqCall call) : call_(std::move(call)) {}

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

  RnqCall call_;
  bool holding_ = false;
  // The user's own status, as the module last sent it with a set.
  RnqXStatus own_;
  // What R&Q showed right after that set (its texts cut to R&Q's lengths).
  RnqXStatus lastSet_;
};
