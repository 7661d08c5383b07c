// R&Q's driver against the stand-in R&Q.
#include <windows.h>

#include "messenger_fixture.h"

#ifndef RNQ_EXE
#error "RNQ_EXE must name the stand-in R&Q"
#endif

namespace {

// The same setup as the QIP fixture, but for R&Q. The tests read rnq_->Log() and the window texts
// directly.
class RnqDriver : public ::testing::Test {
 protected:
  void SetUp() override { ResetDriverSettings(); }
  void Start(const std::string& options) {
    rnq_.reset(new ClientProcess(RNQ_EXE, TestFolder(), "rnq.exe", options));
    HWND main = rnq_->Window("TRnQmain");
    ASSERT_TRUE(main);
    ASSERT_TRUE(FillSlot(slot_, rnq_->pid(), main));
    ASSERT_NE(slot_.ProcessId, 0u);
  }
  std::unique_ptr<ClientProcess> rnq_;
  TClient slot_;
};

// Compatible mode on a hidden form: a click, Enter and SC_CLOSE pass the empty status first, and
// then the texts follow. The log shows % as %25, while the window keeps "%Status" unexpanded and
// longer than twenty characters.
TEST_F(RnqDriver, CompatibleWriteOnAHiddenForm) {
  Start("--status Дома --status2 Вечером");
  Set(Compatible, true);
  Set(SetStatus, true);
  EXPECT_TRUE(WriteRnqStatus(slot_, Request("%Status, длинный текст больше двадцати", "b")));
  ExpectInOrder(rnq_->Log(),
                {"click target=form x=20 y=50", "key target=form action=down key=13",
                 "syscommand target=form command=SC_CLOSE",
                 "settext target=short text=\"%25Status, длинный текст больше двадцати\"",
                 "settext target=long text=\"b\"", "key target=form action=down key=13",
                 "syscommand target=form command=SC_CLOSE"});
  EXPECT_EQ(WindowText(slot_.Controls[kControlShortText].Handle),
            "%Status, длинный текст больше двадцати");
}

TEST_F(RnqDriver, NothingToChangeOrNoConditionSendsNothing) {
  Start("--status a --status2 b");
  Set(SetStatus, true);
  // A and B count as the a and b already shown, so the comparison ignores letter case and nothing
  // is sent.
  EXPECT_TRUE(WriteRnqStatus(slot_, Request("A", "B")));
  Set(IfAny, false);
  // With IfAny off, no condition holds, and x and y are held back.
  EXPECT_TRUE(WriteRnqStatus(slot_, Request("x", "y")));
  // Giving back what the client shows already changes nothing.
  CurrentSettings.RestoreDepth = 1;
  EXPECT_TRUE(WriteRnqStatus(slot_, Request("A", "B")));
  CurrentSettings.RestoreDepth = 0;
  EXPECT_EQ(CountLines(rnq_->Log(), "settext"), 0u);
}

// No condition holds back the user's status given back, by a restore or while the player is
// stopped: the track the plug-in wrote may itself have made the conditions false.
TEST_F(RnqDriver, NoConditionHoldsBackAGiveBack) {
  Start("--status a --status2 b");
  Set(SetStatus, true);
  Set(IfAny, false);
  const struct {
    bool playing;
    int32_t restoreDepth;
    const char* status;
  } moments[] = {{true, 1, "restored"}, {false, 0, "stopped"}};
  for (const auto& m : moments) {
    CurrentSettings.Playing = m.playing;
    CurrentSettings.RestoreDepth = m.restoreDepth;
    EXPECT_TRUE(WriteRnqStatus(slot_, Request(m.status, "b")));
    EXPECT_EQ(WindowText(slot_.Controls[kControlShortText].Handle), m.status);
  }
  // Puts the two global values back to their defaults.
  CurrentSettings.Playing = true;
  CurrentSettings.RestoreDepth = 0;
}

TEST_F(RnqDriver, AFormOnScreenGetsTheTextsButNoEnter) {
  Start("");
  rnq_->Run("show\n");
  EXPECT_TRUE(WriteRnqStatus(slot_, Request("x", "y")));
  Lines log = rnq_->Log();
  EXPECT_EQ(CountLines(log, "settext target=long text=\"y\""), 1u);
  // The texts reach the open form, but no Enter is pressed, so confirming stays with the user.
  EXPECT_EQ(CountLines(log, "key target=form"), 0u);
}

}  // namespace
