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
#include <vector>

#include "messenger/rnq_link.h"
#include "rnq_plugin/rnq_profile.h"
#include "rnq_plugin/texts_exactness.h"

// Sends R&Q a length-prefixed message and answers a copy of the body of its reply (empty
// when R&Q answered nothing readable).
using RnqCall = std::function<std::string(const std::string& message)>;

// What R&Q shows: the current picture with its short and long texts.
RnqLinkOutcome ReadShownXStatus(const RnqCall& call, RnqXStatus& shown);

// What is held, one set request per picture the plug-in wrote to: Wanted is what R&Q showed
// after that set, Own the user's own status the module handed over with it.
using HeldStatuses = std::vector<RnqLinkRequest>;

// Writes down what is held (empty: nothing is held any more) where it outlives R&Q's process;
// false when it could not be written.
using OwedRecord = std::function<bool(const HeldStatuses& held)>;

// Reads the profile R&Q saved for the account; false when it is missing, encrypted or
// unreadable.
using ProfileSource = std::function<bool(RnqProfile& profile)>;

// What is held as bytes for the owed file, and back; a file of one set request (written by
// the plug-in before it kept every picture) is read too.
std::string EncodeHeldStatuses(const HeldStatuses& held);
bool DecodeHeldStatuses(const std::string& bytes, HeldStatuses& held);

class StatusKeeper {
 public:
  // record hears of what is held before each set that would hold something, so that R&Q
  // ending without a word (a log-off, a crash) leaves the user's texts written down, and
  // again whenever what is held changes.
  // profile and toAnsi tell a picture's saved texts exactly where R&Q's interface cannot;
  // without them only what the interface answers is known.
  explicit StatusKeeper(RnqCall call, OwedRecord record = nullptr, ProfileSource profile = nullptr,
                        AnsiConversion toAnsi = nullptr)
      : call_(std::move(call)),
        record_(std::move(record)),
        profile_(std::move(profile)),
        toAnsi_(std::move(toAnsi)) {}

  // Carries out a request of the module's; a kSet that R&Q carried out also decides what is
  // held. A kSet that would write over texts of a picture not held yet, which are not known
  // exactly, is refused (kTextsUnknown) and writes nothing.
  RnqLinkAnswer Serve(const RnqLinkRequest& request);
  // Puts the user's texts back into every picture written to that still has what the plug-in
  // left there, and leaves the user's current picture current: the user's own status when R&Q
  // still shows the last set's, the picture the user picked meanwhile otherwise. After that
  // nothing is held but what R&Q could not be told, and the pictures left behind whose
  // give-back would move the user's current picture while its texts are not known exactly
  // (making it current again would write over them): those wait for a later give-back. While
  // R&Q is in its auto-away everything waits for the user's return, unless atTheEnd (R&Q
  // quits or its session ends): then the give-back is made all the same.
  void GiveBack(bool atTheEnd = false);
  // True while R&Q shows a status of the module's rather than the user's own.
  bool Holding() const { return !written_.empty(); }
  HeldStatuses Held() const;
  // Takes over what an earlier session of the account could not give back in time: from now
  // on it is held as if those sets had been made here.
  void Hold(const HeldStatuses& held);

 private:
  // A picture the plug-in wrote to: the user's own status handed over with that set, and
  // what R&Q showed right after it (its texts cut to R&Q's lengths).
  struct Written {
    RnqXStatus own;
    RnqXStatus lastSet;
  };
  enum class PutBack { kPut, kLetGo, kKept };

  RnqLinkOutcome Set(RnqLinkRequest request, RnqXStatus& shown);
  // shown: what R&Q shows now, read right before.
  RnqLinkOutcome KnowTextsWrittenOver(RnqLinkRequest& request, const RnqXStatus& shown) const;
  bool ExactTexts(int32_t picture, const RnqXStatus* read, RnqXStatus& exact) const;
  const Written* HeldAt(int32_t picture) const;
  PutBack PutBackLeftPicture(const Written& written, bool currentComesBack);
  static HeldStatuses AsHeld(const std::vector<Written>& written);
  bool Record(const std::vector<Written>& written) const {
    return !record_ || record_(AsHeld(written));
  }

  RnqCall call_;
  OwedRecord record_;
  ProfileSource profile_;
  AnsiConversion toAnsi_;
  // One per picture, in the order first written.
  std::vector<Written> written_;
};
