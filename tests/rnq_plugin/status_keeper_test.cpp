// The module's requests carried out against a small R&Q that answers as R&Q's interface
// does, and the rule for giving the user's own status back.
#include "rnq_plugin/status_keeper.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fake_code_page.h"
#include "rnq_plugin/rnq_api.h"

namespace {

// R&Q's extended status as its plug-in interface shows it: saved texts per picture, cut to
// R&Q's lengths when set; PG_XSTATUS's short text comes translated when the language file
// has it, with the long text of the current picture whichever was asked. Its profile holds
// the same texts in Unicode, saved at once unless it lags; texts the code page lacks are
// in the profile only, the interface answers them with "?".
class FakeRnq {
 public:
  bool wim = false;
  bool refuseSets = false;
  bool silent = false;
  bool failing = false;  // every call answers an error
  int picture = 0;
  uint8_t status = 0;  // online
  int awayFrom = 0;
  std::string shortTexts[44];
  std::string longTexts[44];
  // Every PC_SET_XSTATUS received.
  std::vector<RnqXStatus> sets;
  bool profileReadable = true;
  bool profileLags = false;
  std::map<int32_t, RnqSavedTexts> profileTexts;

  RnqCall Call() {
    return [this](const std::string& message) {
      const std::string reply = Answer(CopyRnqMessage(message.data()));
      return silent ? std::string() : CopyRnqMessage(reply.data());
    };
  }
  ProfileSource Profile() {
    return [this](RnqProfile& profile) {
      profile = RnqProfile();
      profile.Current = picture;
      profile.Texts = profileTexts;
      return profileReadable;
    };
  }
  RnqXStatus Shown() const { return {picture, shortTexts[picture], longTexts[picture]}; }
  // What the user's own SET in R&Q's form does.
  void UserSets(const RnqXStatus& status) {
    picture = status.Picture;
    shortTexts[picture] = status.Short.substr(0, 100);
    longTexts[picture] = status.Long.substr(0, 255);
    if (!profileLags) {
      profileTexts[picture] = {FakeAnsiToUtf8(shortTexts[picture]),
                               FakeAnsiToUtf8(longTexts[picture])};
    }
  }
  // The user picks a picture in the form and sets it with its saved texts as they are.
  void UserPicks(int32_t picked) { picture = picked; }
  // R&Q's auto-away: no picture and the status away, saving nothing; the user's return puts
  // the earlier picture back.
  void AutoAway(bool start) {
    if (start) awayFrom = picture;
    picture = start ? 0 : awayFrom;
    status = start ? kRnqStatusAway : 0;
  }
  // The user types texts (UTF-8) the code page may lack.
  void UserTypes(int32_t typedPicture, const std::string& shortText, const std::string& longText) {
    std::string shortAnsi, longAnsi;
    FakeUtf8ToAnsi(shortText, shortAnsi);
    FakeUtf8ToAnsi(longText, longAnsi);
    UserSets({typedPicture, shortAnsi, longAnsi});
    if (!profileLags) profileTexts[typedPicture] = {shortText, longText};
  }

 private:
  static uint32_t Int(const std::string& body, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(body[at + i]);
    return value;
  }

  // R&Q's language file has a translation for some short texts.
  static std::string Translated(const std::string& text) {
    return text == "Coffee" ? "Kofe" : text;
  }

  std::string Answer(const std::string& body) {
    if (failing) return RnqMessage(kRnqError, 0x06).Framed();
    const std::string head = body.substr(0, 2);
    if (head == std::string("\x01\x6F", 2)) {
      if (wim) return RnqMessage(kRnqAbort).Framed();
      const uint8_t asked = static_cast<uint8_t>(body[2]);
      const int answered = asked == kRnqCurrentPicture ? picture : asked;
      return RnqMessage(kRnqData)
          .Byte(static_cast<uint8_t>(answered))
          .Text(Translated(shortTexts[answered]))
          .Text(longTexts[picture])
          .Framed();
    }
    if (head == std::string("\x01\x6E", 2)) {
      // Picture 0 keeps texts of its own, but PG_STATUS answers them empty.
      return RnqMessage(kRnqData)
          .Byte(status)
          .Byte(0)
          .Byte(static_cast<uint8_t>(picture))
          .Text(picture == 0 ? "" : shortTexts[picture])
          .Text(picture == 0 ? "" : longTexts[picture])
          .Framed();
    }
    if (head == std::string("\x05\xCE", 2)) {
      if (refuseSets) return RnqMessage(kRnqError, 0x02).Framed();
      RnqXStatus set;
      set.Picture = static_cast<uint8_t>(body[2]);
      const uint32_t shortSize = Int(body, 3);
      set.Short = body.substr(7, shortSize);
      set.Long = body.substr(11 + shortSize, Int(body, 7 + shortSize));
      sets.push_back(set);
      UserSets(set);
      return RnqMessage(kRnqAbort).Framed();
    }
    return RnqMessage(kRnqError, 0x06).Framed();
  }
};

RnqLinkRequest SetRequest(const RnqXStatus& wanted, const RnqXStatus& own) {
  RnqLinkRequest request;
  request.Operation = RnqLinkOperation::kSet;
  request.Number = 9;
  request.Wanted = wanted;
  request.Own = own;
  return request;
}

RnqLinkRequest ReadRequest() {
  RnqLinkRequest request;
  request.Number = 5;
  return request;
}

// A keeper as the plug-in makes it: with R&Q's profile and the code page.
StatusKeeper KeeperOf(FakeRnq& rnq, OwedRecord record = nullptr) {
  return StatusKeeper(rnq.Call(), std::move(record), rnq.Profile(), FakeUtf8ToAnsi);
}

const RnqXStatus kOwn{5, "Coffee", "Back soon"};
const RnqXStatus kTrack{11, "Now playing", "Kino - Gruppa krovi"};

TEST(StatusKeeper, ReadAnswersWhatRnqShows) {
  FakeRnq rnq;
  rnq.UserSets(kOwn);
  StatusKeeper keeper = KeeperOf(rnq);
  const RnqLinkAnswer answer = keeper.Serve(ReadRequest());
  EXPECT_EQ(answer.Operation, RnqLinkOperation::kRead);
  EXPECT_EQ(answer.Number, 5u);
  EXPECT_EQ(answer.Outcome, RnqLinkOutcome::kDone);
  // The saved short text, not PG_XSTATUS's translation of it.
  EXPECT_EQ(answer.Shown, kOwn);

  rnq.wim = true;
  EXPECT_EQ(keeper.Serve(ReadRequest()).Outcome, RnqLinkOutcome::kNoExtendedStatus);
  rnq.wim = false;
  rnq.silent = true;
  EXPECT_EQ(keeper.Serve(ReadRequest()).Outcome, RnqLinkOutcome::kRnqFailed);
}

TEST(StatusKeeper, SetAnswersTheTextsRnqKept) {
  FakeRnq rnq;
  StatusKeeper keeper = KeeperOf(rnq);
  const RnqXStatus wanted{11, std::string(120, 's'), std::string(300, 'l')};
  const RnqLinkAnswer answer = keeper.Serve(SetRequest(wanted, kOwn));
  EXPECT_EQ(answer.Operation, RnqLinkOperation::kSet);
  EXPECT_EQ(answer.Number, 9u);
  EXPECT_EQ(answer.Outcome, RnqLinkOutcome::kDone);
  EXPECT_EQ(answer.Shown, (RnqXStatus{11, std::string(100, 's'), std::string(255, 'l')}));
}

TEST(StatusKeeper, SetThatCannotBeCarriedOut) {
  FakeRnq wim;
  wim.wim = true;
  StatusKeeper onWim = KeeperOf(wim);
  EXPECT_EQ(onWim.Serve(SetRequest(kTrack, kOwn)).Outcome, RnqLinkOutcome::kNoExtendedStatus);
  EXPECT_TRUE(wim.sets.empty()) << "a WIM build gets no command";
  EXPECT_FALSE(onWim.Holding());

  FakeRnq refusing;
  refusing.refuseSets = true;
  StatusKeeper onRefusing = KeeperOf(refusing);
  EXPECT_EQ(onRefusing.Serve(SetRequest(kTrack, kOwn)).Outcome, RnqLinkOutcome::kRnqFailed);
  EXPECT_FALSE(onRefusing.Holding());
}

struct GiveBackCase {
  const char* name;
  std::vector<RnqXStatus> wanted;  // the module's sets, in order
  RnqXStatus own;
  bool userChanges;  // the user sets a status of their own before the give-back
  bool holding;      // after the sets
  RnqXStatus shownAtEnd;
};

TEST(StatusKeeper, GivesBackOnlyWhatTheModuleLeft) {
  const RnqXStatus mine{3, "Mine", "Changed by hand"};
  const std::string long255(255, 'x');
  const RnqXStatus ownLong{11, "a", long255 + "tail"};
  const RnqXStatus ownCut{11, "a", long255};
  const GiveBackCase cases[] = {
      {"a track, then given back", {kTrack}, kOwn, false, true, kOwn},
      {"two tracks, then given back",
       {kTrack, {11, "Next", "Other song"}},
       kOwn,
       false,
       true,
       kOwn},
      {"the user changed it meanwhile", {kTrack}, kOwn, true, true, mine},
      {"the module's own restore", {kTrack, kOwn}, kOwn, false, false, kOwn},
      // R&Q cuts the long own text: what it shows differs, yet it is the user's own.
      {"the restore of a text R&Q cuts", {ownLong}, ownLong, false, false, ownCut},
      // What R&Q shows after the set is the user's own: nothing to give back.
      {"a set R&Q cuts to the user's own", {ownLong}, ownCut, false, false, ownCut},
  };
  for (const GiveBackCase& test : cases) {
    FakeRnq rnq;
    rnq.UserSets(test.own);
    StatusKeeper keeper = KeeperOf(rnq);
    for (const RnqXStatus& wanted : test.wanted) keeper.Serve(SetRequest(wanted, test.own));
    EXPECT_EQ(keeper.Holding(), test.holding) << test.name;
    if (test.userChanges) rnq.UserSets(mine);
    const size_t setsBefore = rnq.sets.size();
    keeper.GiveBack();
    EXPECT_FALSE(keeper.Holding()) << test.name;
    EXPECT_EQ(rnq.Shown(), test.shownAtEnd) << test.name;
    if (!test.holding || test.userChanges) {
      EXPECT_EQ(rnq.sets.size(), setsBefore) << test.name;
    }
    // Once given back or let go, nothing is held: a second chance (PE_FINALIZE after
    // PE_QUIT) leaves even the module's last status alone, as the user may have chosen it.
    rnq.UserSets(test.wanted.back());
    const RnqXStatus chosen = rnq.Shown();
    keeper.GiveBack();
    EXPECT_EQ(rnq.Shown(), chosen) << test.name;
  }
}

TEST(StatusKeeper, KeepsHoldingWhileRnqCannotGiveBack) {
  FakeRnq rnq;
  rnq.UserSets(kOwn);
  StatusKeeper keeper = KeeperOf(rnq);
  keeper.Serve(SetRequest(kTrack, kOwn));
  for (bool silent : {true, false}) {
    rnq.silent = silent;
    rnq.refuseSets = !silent;
    keeper.GiveBack();
    EXPECT_TRUE(keeper.Holding()) << (silent ? "R&Q silent" : "set refused");
    EXPECT_EQ(rnq.Shown(), kTrack);
  }
  // An error to every call is R&Q failing, not a build without extended status.
  rnq.refuseSets = false;
  rnq.failing = true;
  keeper.GiveBack();
  EXPECT_TRUE(keeper.Holding()) << "every call failed";
  EXPECT_EQ(keeper.Serve(ReadRequest()).Outcome, RnqLinkOutcome::kRnqFailed);
  rnq.failing = false;
  keeper.GiveBack();
  EXPECT_FALSE(keeper.Holding());
  EXPECT_EQ(rnq.Shown(), kOwn);
}

// R&Q's auto-away is no pick of the user's: while it lasts nothing is read or set, and a
// give-back waits for the user's return, which puts the picture written to back; R&Q's end
// gives back all the same. No picture picked while online is no away.
TEST(StatusKeeper, LeavesRnqInItsAutoAwayAlone) {
  for (bool atTheEnd : {false, true}) {
    SCOPED_TRACE(atTheEnd ? "R&Q ends while away" : "the user comes back");
    FakeRnq rnq;
    rnq.UserSets(kTrack);
    rnq.UserSets(kOwn);
    StatusKeeper keeper = KeeperOf(rnq);
    keeper.Serve(SetRequest({5, "Now playing", "Kino"}, kOwn));
    rnq.AutoAway(true);
    const size_t sets = rnq.sets.size();
    EXPECT_EQ(keeper.Serve(ReadRequest()).Outcome, RnqLinkOutcome::kAway);
    EXPECT_EQ(keeper.Serve(SetRequest({5, "Next", "Other song"}, kOwn)).Outcome,
              RnqLinkOutcome::kAway);
    keeper.GiveBack();
    EXPECT_EQ(rnq.sets.size(), sets);
    EXPECT_TRUE(keeper.Holding());
    if (!atTheEnd) rnq.AutoAway(false);
    keeper.GiveBack(atTheEnd);
    EXPECT_FALSE(keeper.Holding());
    EXPECT_EQ(rnq.shortTexts[5], kOwn.Short);
    EXPECT_EQ(rnq.longTexts[5], kOwn.Long);
    if (!atTheEnd) {
      EXPECT_EQ(rnq.Shown(), kOwn);
    }
  }
  FakeRnq online;
  online.UserPicks(0);
  StatusKeeper keeper = KeeperOf(online);
  EXPECT_EQ(keeper.Serve(ReadRequest()).Outcome, RnqLinkOutcome::kDone);
}

// What is held is written down before the set that makes it held (R&Q may save its profile
// and end without a word), again once R&Q's cut of it is known, and given up when given back.
// A record that cannot be written keeps the set from being made.
TEST(StatusKeeper, WritesDownWhatItHoldsBeforeTheSetItProtects) {
  struct Record {
    size_t setsSoFar;
    bool held;
    RnqLinkRequest request;
  };
  FakeRnq rnq;
  rnq.UserSets(kOwn);
  std::vector<Record> records;
  bool writable = true;
  StatusKeeper keeper = KeeperOf(rnq, [&](const HeldStatuses& held) {
    EXPECT_LE(held.size(), 1u);
    records.push_back({rnq.sets.size(), !held.empty(), held.empty() ? RnqLinkRequest() : held[0]});
    return writable;
  });
  const RnqXStatus longTrack{5, "Kino", std::string(300, 'l')};
  const RnqXStatus cutTrack{5, "Kino", std::string(255, 'l')};
  writable = false;
  EXPECT_EQ(keeper.Serve(SetRequest(longTrack, kOwn)).Outcome, RnqLinkOutcome::kRnqFailed);
  EXPECT_TRUE(rnq.sets.empty());
  EXPECT_FALSE(keeper.Holding());
  EXPECT_EQ(rnq.Shown(), kOwn);
  records.clear();

  writable = true;
  EXPECT_EQ(keeper.Serve(SetRequest(longTrack, kOwn)).Outcome, RnqLinkOutcome::kDone);
  ASSERT_GE(records.size(), 1u);
  EXPECT_EQ(records.front().setsSoFar, 0u) << "written down after the set";
  ASSERT_TRUE(records.front().held);
  EXPECT_EQ(records.front().request.Own, kOwn);
  EXPECT_EQ(records.front().request.Wanted, cutTrack);
  ASSERT_TRUE(records.back().held);
  EXPECT_EQ(records.back().request.Wanted, cutTrack);

  keeper.GiveBack();
  EXPECT_EQ(rnq.Shown(), kOwn);
  ASSERT_FALSE(records.empty());
  EXPECT_FALSE(records.back().held) << "still owed after the give-back";
}

// The user picks another picture while the track shows in the user's one, and the give-back
// comes before the module has seen it: the picture written to gets the user's texts back, and
// the picture the user picked stays current with its texts. Texts the user has put into the
// written picture meanwhile stay too.
TEST(StatusKeeper, GivesBackEveryPictureWrittenAndLeavesTheUsersPickCurrent) {
  const RnqXStatus own{5, "Home", "Back tonight"};
  const RnqXStatus track{5, "Kino", "Kino - Gruppa krovi"};
  const RnqXStatus picked{9, "Out", "Gone fishing"};
  const RnqXStatus retyped{5, "Typed", "By hand"};
  struct Case {
    const char* name;
    bool userRetypesPicture5;
    RnqXStatus picture5AtEnd;
  };
  const Case cases[] = {{"picked another picture", false, own},
                        {"retyped the written picture, then picked another", true, retyped}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRnq rnq;
    rnq.UserSets(picked);
    rnq.UserSets(own);
    StatusKeeper keeper = KeeperOf(rnq);
    keeper.Serve(SetRequest(track, own));
    if (c.userRetypesPicture5) rnq.UserSets(retyped);
    rnq.UserSets(RnqXStatus{9, rnq.shortTexts[9], rnq.longTexts[9]});
    keeper.GiveBack();
    EXPECT_FALSE(keeper.Holding());
    EXPECT_EQ(rnq.Shown(), picked);
    EXPECT_EQ((RnqXStatus{5, rnq.shortTexts[5], rnq.longTexts[5]}), c.picture5AtEnd);
  }
}

// A picture left behind stays held when the module writes the track into the picture the
// user picked, and the owed file carries both; the file of one set request written before
// is still read.
TEST(StatusKeeper, HoldsEveryPictureWrittenAcrossSets) {
  const RnqXStatus own5{5, "Home", "Back tonight"};
  const RnqXStatus own9{9, "Out", "Gone fishing"};
  FakeRnq rnq;
  rnq.UserSets(own9);
  rnq.UserSets(own5);
  StatusKeeper keeper = KeeperOf(rnq);
  keeper.Serve(SetRequest({5, "Kino", "Song"}, own5));
  rnq.UserSets(RnqXStatus{9, rnq.shortTexts[9], rnq.longTexts[9]});
  keeper.Serve(SetRequest({9, "Kino", "Song"}, own9));
  const HeldStatuses held = keeper.Held();
  ASSERT_EQ(held.size(), 2u);
  HeldStatuses carried;
  ASSERT_TRUE(DecodeHeldStatuses(EncodeHeldStatuses(held), carried));
  StatusKeeper next = KeeperOf(rnq);
  next.Hold(carried);
  next.GiveBack();
  EXPECT_EQ(rnq.Shown(), own9);
  EXPECT_EQ((RnqXStatus{5, rnq.shortTexts[5], rnq.longTexts[5]}), own5);

  HeldStatuses single;
  ASSERT_TRUE(DecodeHeldStatuses(EncodeRnqLinkRequest(held[0]), single));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].Wanted, held[0].Wanted);
  EXPECT_FALSE(DecodeHeldStatuses(EncodeHeldStatuses(held).substr(0, 20), single));
}

const RnqXStatus kKino{5, "Kino", "Gruppa krovi"};

// The track is written over the user's picture only when its texts are known exactly: a
// refused set writes nothing and holds nothing, and a later one goes once the profile has
// caught up. A picture already held is not checked again.
TEST(StatusKeeper, WritesOnlyOverTextsItKnowsExactly) {
  struct Case {
    const char* name;
    bool profileReadable;
    bool profileLags;  // the texts were typed after the profile's last save
    std::string typedShort, typedLong;
    RnqLinkOutcome outcome;
  };
  const Case cases[] = {
      {"profile and R&Q agree", true, false, u8"Дома", u8"Вернусь", RnqLinkOutcome::kDone},
      {"a letter the code page lacks", true, false,
       u8"Дома "
       "\xF0\x9F\x8F\xA0",
       u8"Вернусь", RnqLinkOutcome::kTextsUnknown},
      {"a Latin letter with an accent", true, false, u8"Дома",
       u8"caf"
       "\xC3\xA9",
       RnqLinkOutcome::kTextsUnknown},
      {"the profile not saved yet", true, true, u8"Дома", u8"Вернусь",
       RnqLinkOutcome::kTextsUnknown},
      {"no profile, texts taken as read", false, false, u8"Дома", u8"Вернусь",
       RnqLinkOutcome::kDone},
      {"no profile, a ? read", false, false,
       u8"Дома "
       "\xF0\x9F\x8F\xA0",
       u8"Вернусь", RnqLinkOutcome::kTextsUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRnq rnq;
    rnq.profileReadable = c.profileReadable;
    rnq.UserSets({5, "Old", "Old"});
    rnq.profileLags = c.profileLags;
    rnq.UserTypes(5, c.typedShort, c.typedLong);
    const RnqXStatus own = rnq.Shown();
    StatusKeeper keeper = KeeperOf(rnq);
    EXPECT_EQ(keeper.Serve(SetRequest(kKino, own)).Outcome, c.outcome);
    if (c.outcome != RnqLinkOutcome::kDone) {
      EXPECT_TRUE(rnq.sets.empty());
      EXPECT_FALSE(keeper.Holding());
      if (!c.profileLags) continue;
      // R&Q has saved its profile since.
      rnq.profileTexts[5] = {c.typedShort, c.typedLong};
      ASSERT_EQ(keeper.Serve(SetRequest(kKino, own)).Outcome, RnqLinkOutcome::kDone);
    }
    // Held now: the profile holding the track, or anything else, is no reason to stop.
    rnq.profileTexts[5] = {"\xF0\x9F\x8F\xA0", ""};
    EXPECT_EQ(keeper.Serve(SetRequest({5, "Kino", "Next song"}, own)).Outcome,
              RnqLinkOutcome::kDone);
    keeper.GiveBack();
    EXPECT_EQ(rnq.Shown(), own);
  }
}

// Picture 0's texts are hidden by R&Q's interface: they come from the profile, or picture 0
// is not written at all. Giving back (the module's restore or the keeper's own) puts the
// profile's texts back, never the empty ones the interface showed.
TEST(StatusKeeper, PictureZerosTextsComeFromTheProfileOnly) {
  struct Case {
    const char* name;
    bool profileReadable;
    std::string savedLong;
    bool restoredByModule;
    RnqLinkOutcome outcome;
  };
  const Case cases[] = {
      {"restored by the module", true, u8"Ушёл", true, RnqLinkOutcome::kDone},
      {"given back by the keeper", true, u8"Ушёл", false, RnqLinkOutcome::kDone},
      {"no profile", false, u8"Ушёл", false, RnqLinkOutcome::kTextsUnknown},
      {"beyond the code page", true,
       u8"Ушёл "
       "\xF0\x9F\x8E\xA3",
       false, RnqLinkOutcome::kTextsUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRnq rnq;
    rnq.profileReadable = c.profileReadable;
    rnq.UserTypes(0, u8"Дома", c.savedLong);
    const RnqXStatus saved = rnq.Shown();
    const RnqXStatus asRead{0, "", ""};
    StatusKeeper keeper = KeeperOf(rnq);
    ASSERT_EQ(keeper.Serve(ReadRequest()).Shown, asRead);
    EXPECT_EQ(keeper.Serve(SetRequest({0, "Kino", "Gruppa krovi"}, asRead)).Outcome, c.outcome);
    if (c.outcome == RnqLinkOutcome::kDone) {
      if (c.restoredByModule) {
        keeper.Serve(SetRequest(asRead, asRead));
      } else {
        keeper.GiveBack();
      }
    }
    EXPECT_EQ((RnqXStatus{0, rnq.shortTexts[0], rnq.longTexts[0]}), saved);
    for (const RnqXStatus& set : rnq.sets) EXPECT_NE(set, asRead) << "picture 0's texts erased";
  }
}

// The user picks, during the music, a picture whose texts are not known exactly. Putting the
// written picture back would make it current, and making the pick current again would write
// over its texts: so the written picture stays held (and written down) until the pick's texts
// are known, and is given back then.
TEST(StatusKeeper, KeepsAPictureHeldRatherThanWriteOverThePicksTexts) {
  const RnqXStatus own{5, "Дома", "Вернусь"};
  FakeRnq rnq;
  rnq.UserTypes(9,
                u8"Ушёл "
                "\xF0\x9F\x8E\xA3",
                u8"На рыбалке");
  rnq.UserSets(own);
  std::vector<HeldStatuses> records;
  StatusKeeper keeper = KeeperOf(rnq, [&](const HeldStatuses& held) {
    records.push_back(held);
    return true;
  });
  ASSERT_EQ(keeper.Serve(SetRequest(kKino, own)).Outcome, RnqLinkOutcome::kDone);
  rnq.UserPicks(9);
  const size_t sets = rnq.sets.size();
  keeper.GiveBack();
  EXPECT_TRUE(keeper.Holding());
  EXPECT_EQ(rnq.sets.size(), sets);
  EXPECT_EQ(rnq.picture, 9);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().size(), 1u) << "not written down";
  EXPECT_EQ(rnq.profileTexts[9].Short,
            u8"Ушёл "
            "\xF0\x9F\x8E\xA3");

  rnq.UserTypes(9, u8"Ушёл", u8"На рыбалке");
  keeper.GiveBack();
  EXPECT_FALSE(keeper.Holding());
  EXPECT_EQ(rnq.Shown(), (RnqXStatus{9, "Ушёл", "На рыбалке"}));
  EXPECT_EQ((RnqXStatus{5, rnq.shortTexts[5], rnq.longTexts[5]}), own);
}

// The module's own mending when the user picks another picture during the music: the written
// picture gets the user's texts back (which makes it current), then the pick is made current
// again with its texts as the module read them; that last set is judged by those texts.
TEST(StatusKeeper, MakesThePickCurrentAgainOnlyWithTextsKnownExactly) {
  const RnqXStatus own{5, "Дома", "Вернусь"};
  struct Case {
    const char* name;
    bool withProfile;
    RnqXStatus pick;
    RnqLinkOutcome outcome;
  };
  const Case cases[] = {
      {"with the profile", true, {9, "Сам", "Ушёл"}, RnqLinkOutcome::kDone},
      {"without it", false, {9, "Сам", "Ушёл"}, RnqLinkOutcome::kDone},
      {"a ? without it", false, {9, "Сам ?", "Ушёл"}, RnqLinkOutcome::kTextsUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRnq rnq;
    rnq.profileReadable = c.withProfile;
    rnq.UserSets(c.pick);
    rnq.UserSets(own);
    StatusKeeper keeper = KeeperOf(rnq);
    ASSERT_EQ(keeper.Serve(SetRequest(kKino, own)).Outcome, RnqLinkOutcome::kDone);
    rnq.UserPicks(9);
    ASSERT_EQ(keeper.Serve(SetRequest(own, own)).Outcome, RnqLinkOutcome::kDone);
    EXPECT_EQ(keeper.Serve(SetRequest(c.pick, c.pick)).Outcome, c.outcome);
    EXPECT_EQ((RnqXStatus{9, rnq.shortTexts[9], rnq.longTexts[9]}), c.pick);
    EXPECT_EQ(rnq.picture, c.outcome == RnqLinkOutcome::kDone ? 9 : 5);
  }
}

}  // namespace

// What one session held, written down and taken over by the next session of the account
// (a keeper of its own): given back there by the same rule.
TEST(StatusKeeper, WhatIsHeldIsTakenOverByTheNextSession) {
  for (bool userChanged : {false, true}) {
    FakeRnq rnq;
    rnq.UserSets(kOwn);
    HeldStatuses held;
    {
      StatusKeeper first = KeeperOf(rnq);
      EXPECT_TRUE(first.Held().empty()) << "nothing set yet";
      first.Serve(SetRequest(kTrack, kOwn));
      held = first.Held();
      ASSERT_EQ(held.size(), 1u);
    }
    HeldStatuses carried;
    ASSERT_TRUE(DecodeHeldStatuses(EncodeHeldStatuses(held), carried));
    const RnqXStatus mine{3, "Mine", "Changed by hand"};
    if (userChanged) rnq.UserSets(mine);
    StatusKeeper next = KeeperOf(rnq);
    next.Hold(carried);
    EXPECT_TRUE(next.Holding());
    next.GiveBack();
    EXPECT_FALSE(next.Holding());
    EXPECT_EQ(rnq.Shown(), userChanged ? mine : kOwn) << userChanged;
  }
}
