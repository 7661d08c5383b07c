// The drivers' rules that need no window.
#include "messenger/driver_rules.h"

#include <gtest/gtest.h>

#include "settings/settings_model.h"

namespace {

// Fills only Saved[0], the texts the placeholders below take.
TClient SlotWithSaved(const char* status, const char* status2) {
  TClient slot;
  slot.Saved[0].Status = status;
  slot.Saved[0].Status2 = status2;
  return slot;
}

// Placeholders match in any letter case, and "%Status2" is read whole rather than as "%Status"
// followed by "2"; two placeholders side by side are both filled.
TEST(DriverRules, PlaceholdersTakeTheSavedTexts) {
  TClient slot = SlotWithSaved("Дома", "Вернусь к вечеру");
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"%STATUS2 and %status", "Вернусь к вечеру and Дома"},
      {"%Status2", "Вернусь к вечеру"},
      {"%Status: music", "Дома: music"},
      {"no placeholder", "no placeholder"},
      {"%Status%Status2", "ДомаВернусь к вечеру"},
  };
  for (const auto& c : cases) EXPECT_EQ(SubstituteSavedStatus(slot, c.text), c.result) << c.text;
}

TEST(DriverRules, ShortTextsAreCutToTwentyWithAnEllipsis) {
  EXPECT_EQ(ShortStatusText("12345678901234567890"), "12345678901234567890");
  // 21 bytes keep the first 19 and add the one-byte ellipsis of code page 1251, so the result is
  // exactly 20 long, as the next line checks.
  EXPECT_EQ(ShortStatusText("123456789012345678901"), "1234567890123456789\x85");
  EXPECT_EQ(ShortStatusText("123456789012345678901").size(), 20u);
  EXPECT_EQ(ShortStatusText(""), "");
}

// The cases fit seven cells to a row: cell 6 is 6 × 30 right of cell 0, cell 7 starts the next row
// 25 lower, and cell 15 is in row 2, column 1. A negative cell is placed as cell 0.
TEST(DriverRules, StatusCells) {
  const struct {
    int32_t cell;
    int32_t x, y;
  } cases[] = {{0, 20, 50}, {6, 200, 50}, {7, 20, 75}, {-3, 20, 50}, {15, 50, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(StatusCellPosition(c.cell).x, c.x) << c.cell;
    EXPECT_EQ(StatusCellPosition(c.cell).y, c.y) << c.cell;
  }
}

// Only the first bracketed text counts, and a missing closing bracket or empty brackets give an
// empty reference. CurrentSettings is shared global state, so each case sets the caption before
// reading it.
TEST(DriverRules, TheConditionsReferenceIsTheCaptionsBracketedText) {
  const struct {
    const char* caption;
    const char* reference;
  } cases[] = {
      {"Установлен статус = [Подпись статуса]", "Подпись статуса"},
      {"Установлен статус = [Слушаю]", "Слушаю"},
      {"Status is [Music] or [x]", "Music"},
      {"no brackets", ""},
      {"open [only", ""},
      {"[]", ""},
  };
  for (const auto& c : cases) {
    CurrentSettings.Captions[IfStatus] = c.caption;
    EXPECT_EQ(IfStatusReference(), c.reference) << c.caption;
  }
  CurrentSettings.Captions[IfStatus] = "= [Слушаю]";
  // The status must equal the reference whole, letter case aside; with no reference, even an empty
  // status does not match.
  EXPECT_TRUE(ShowsReferenceStatus("СЛУШАЮ"));
  EXPECT_FALSE(ShowsReferenceStatus("Слушаю музыку"));
  CurrentSettings.Captions[IfStatus] = "none";
  EXPECT_FALSE(ShowsReferenceStatus(""));
}

// The conditions under which the track is written over what a client shows, and the
// give-backs no condition holds back.
TEST(DriverRules, ConditionsForTheTrackAndNoneForAGiveBack) {
  // The ifStatus condition needs the caption's reference, which is set once here for every case.
  CurrentSettings.Captions[IfStatus] = "= [Слушаю]";
  const struct {
    bool ifAny, ifPicture, ifStatus;
    int32_t picture;
    const char* status;
    bool allowed;
  } cases[] = {
      {true, false, false, 5, "Дома", true},
      // A client with no picture shows no texts: "any status" writes none.
      {true, false, false, 0, "Дома", false},
      {false, true, false, 11, "Дома", true},
      {false, true, false, 5, "Дома", false},
      {false, false, true, 0, "слушаю", true},
      {false, false, true, 5, "Дома", false},
      {false, true, true, 5, "Слушаю", true},
      {false, false, false, 11, "Слушаю", false},
  };
  // Any one condition that holds is enough. Picture 0 blocks "any status", and with no condition
  // set the track is never allowed.
  for (const auto& c : cases) {
    CurrentSettings.Values[IfAny] = FlagText(c.ifAny);
    CurrentSettings.Values[IfPicture] = FlagText(c.ifPicture);
    CurrentSettings.Values[IfStatus] = FlagText(c.ifStatus);
    EXPECT_EQ(ConditionsAllowTrack(c.picture, c.status), c.allowed)
        << c.ifAny << c.ifPicture << c.ifStatus << " " << c.picture << " " << c.status;
  }

  const struct {
    bool playing;
    int32_t restoreDepth;
    bool givingBack;
  } moments[] = {{true, 0, false}, {false, 0, true}, {true, 1, true}, {false, 2, true}};
  // A give-back is under way when nothing plays or a restore is nested at any depth; only playing
  // at depth 0 is not one.
  for (const auto& m : moments) {
    CurrentSettings.Playing = m.playing;
    CurrentSettings.RestoreDepth = m.restoreDepth;
    EXPECT_EQ(GivingUsersStatusBack(), m.givingBack) << m.playing << " " << m.restoreDepth;
  }
  // Resets the shared settings so later tests do not inherit this test's values.
  CurrentSettings.Playing = false;
  CurrentSettings.RestoreDepth = 0;
}

}  // namespace
