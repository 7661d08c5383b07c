// The plug-in's own texts: what it wrote is known again by its texts, whatever the picture;
// the user's own texts and an empty status never count as its own.
#include "messenger/own_statuses.h"

#include <gtest/gtest.h>

#include "status_record.h"

namespace {

class OwnStatuses : public ::testing::Test {
 protected:
  void SetUp() override { ForgetOwnStatuses(); }
  void TearDown() override { ForgetOwnStatuses(); }
  const TStatus users_ = Status(11, "Дома", "Вернусь к вечеру");
};

TEST_F(OwnStatuses, WrittenTextsAreKnownInAnyPicture) {
  RememberOwnStatus(Status(11, "Кино", "Группа крови"), users_);
  EXPECT_TRUE(IsOwnStatus(Status(11, "Кино", "Группа крови")));
  EXPECT_TRUE(IsOwnStatus(Status(0, "Кино", "Группа крови")));
  EXPECT_FALSE(IsOwnStatus(Status(11, "Кино", "")));
  EXPECT_FALSE(IsOwnStatus(Status(11, "кино", "Группа крови"))) << "letter case counts";
  EXPECT_FALSE(IsOwnStatus(users_));
}

TEST_F(OwnStatuses, TheUsersTextsAndAnEmptyStatusAreNeverOwn) {
  RememberOwnStatus(Status(3, "Дома", "Вернусь к вечеру"), users_);
  RememberOwnStatus(Status(0, "", ""), users_);
  EXPECT_FALSE(IsOwnStatus(users_));
  EXPECT_FALSE(IsOwnStatus(Status(0, "", "")));
}

TEST_F(OwnStatuses, TheOldestAreDroppedFirst) {
  for (int n = 0; n < 200; ++n) RememberOwnStatus(Status(11, "Трек", std::to_string(n)), users_);
  EXPECT_TRUE(IsOwnStatus(Status(11, "Трек", "199")));
  EXPECT_TRUE(IsOwnStatus(Status(11, "Трек", "150")));
  EXPECT_FALSE(IsOwnStatus(Status(11, "Трек", "0")));
}

}  // namespace
