// Two players running the module with one settings folder (one INI, one script, one restore
// journal) and one QIP: the first to start keeps the statuses; the other never writes to the
// client, never touches the journal, and says so in its tray tip until an init of its own
// finds the first gone.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_process.h"
#include "dialog_driver.h"
#include "import_redirect.h"
#include "module_fixture.h"
#include "module_in_process.h"
#include "plugin/wa_ipc.h"
#include "standin_session.h"

namespace {

const char kAnotherPlayerTip[] = "Tunepost Open: статусы ведёт другой запущенный проигрыватель";

// What QIP logs when a program works its status form: reading it leaves no line.
const char* const kFormWork[] = {"settext", "select", "click", "confirm", "button", "form "};

// The form work QIP logged after its mark.
std::vector<std::string> FormWorkAfter(const ClientProcess& qip, const std::string& mark) {
  const Lines log = qip.Log();
  const size_t marked = FindFrom(log, 0, "mark text=\"" + mark + "\"");
  if (marked == log.size()) return {"no mark " + mark};
  std::vector<std::string> work;
  for (size_t i = marked; i < log.size(); ++i) {
    for (const char* prefix : kFormWork) {
      if (StartsWith(log[i], prefix)) work.push_back(log[i]);
    }
  }
  return work;
}

// The long text's box comes first in QIP's form.
void ExpectUsersStatusShown(const ClientProcess& qip, const std::string& account) {
  EXPECT_EQ(LastConfirm(qip), kUsersQipConfirm);
  const FormView form = ReadForm(qip, "TCusForm");
  EXPECT_EQ(form.picture, 11);
  EXPECT_EQ(form.texts, (std::vector<std::string>{"Вернусь к вечеру", "Дома"}));
  EXPECT_EQ(ReadBytes(QipProfilePath(qip, account)), UsersQipFile()) << "QIP's file";
}

class ModuleInTwoPlayers : public ::testing::Test {
 protected:
  void SetUp() override { InstallObservedModule(first_); }
  // The first player plays until QIP shows the track; then the second starts, stopped, and
  // runs cycles of its own.
  void FirstPlaysThenSecondStarts(ClientProcess& qip) {
    ASSERT_TRUE(first_.Start(kKinoPlaylist));
    first_.Send("play\n");
    ASSERT_TRUE(WaitUntil([&] {
      return LastConfirm(qip).find(kTrackConfirmTail) != std::string::npos;
    })) << "the track never came";
    AwaitCycles(first_, 1);
    ASSERT_TRUE(qip.Run("log second starts\n"));
    ASSERT_TRUE(second_.Start(kKinoPlaylist, first_.SharedFolderOptions()));
    second_.Send("stop\n");
    AwaitCycles(second_, 3);
  }
  bool JournalLeft() const {
    return GetFileAttributesA(JournalPath(first_).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  StandinSession first_;
  StandinSession second_{"-second"};
};

// The playing player closes: QIP gets the user's status back and keeps it while the second
// player runs on; the second worked QIP's form at no time.
TEST_F(ModuleInTwoPlayers, ThePlayingOneClosesAndTheClientKeepsTheUsersStatus) {
  auto qip = StartQip("301");
  FirstPlaysThenSecondStarts(*qip);
  EXPECT_EQ(FormWorkAfter(*qip, "second starts"), std::vector<std::string>{})
      << "the track did not change: only the second player can have worked the form";
  first_.Send("close\n");
  ASSERT_EQ(first_.Finish(), 0u);
  ASSERT_TRUE(qip->Run("log first closed\n"));
  AwaitCycles(second_, 3);
  ExpectUsersStatusShown(*qip, "301");
  EXPECT_EQ(FormWorkAfter(*qip, "first closed"), std::vector<std::string>{});
  second_.Send("close\n");
  EXPECT_EQ(second_.Finish(), 0u);
  ExpectUsersStatusShown(*qip, "301");
  EXPECT_FALSE(JournalLeft());
}

// The idle player closes while the other plays: the journal stays, so that a crash of the
// playing one is mended by the next start.
TEST_F(ModuleInTwoPlayers, TheIdleOneClosesAndTheJournalStillMendsACrash) {
  auto qip = StartQip("302");
  FirstPlaysThenSecondStarts(*qip);
  second_.Send("close\n");
  ASSERT_EQ(second_.Finish(), 0u);
  EXPECT_TRUE(JournalLeft()) << "the idle player deleted the playing one's journal";
  first_.Send("crash\n");
  ASSERT_EQ(first_.Finish(), 9u);
  ASSERT_TRUE(first_.Start(kKinoPlaylist));
  first_.Send("stop\n");
  AwaitCycles(first_, 2);
  ExpectUsersStatusShown(*qip, "302");
  first_.Send("close\n");
  EXPECT_EQ(first_.Finish(), 0u);
  EXPECT_FALSE(JournalLeft());
}

// ---- the second copy's tray tip ----
// The second copy runs in this process, on a window of the test's own, with its calls to the
// shell recorded; the first is the module in a stand-in player with the same plug-ins folder.

constexpr char kHostClass[] = "TunepostTwoPlayersHost";

std::vector<NOTIFYICONDATAA> gTips;
decltype(&Shell_NotifyIconA) gRealNotify = nullptr;

BOOL WINAPI RecordingNotify(DWORD action, PNOTIFYICONDATAA data) {
  if ((action == NIM_ADD || action == NIM_MODIFY) && (data->uFlags & NIF_TIP) != 0) {
    NOTIFYICONDATAA record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, data->cbSize < sizeof record ? data->cbSize : sizeof record);
    gTips.push_back(record);
  }
  return gRealNotify(action, data);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WA_IPC) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

class SecondCopyInThisProcess {
 public:
  explicit SecondCopyInThisProcess(const std::string& modulePath) {
    window_ = MakeHostWindow(kHostClass, HostProc);
    module_ = LoadLibraryA(modulePath.c_str());
    if (!window_ || !module_ ||
        !Redirect(module_, "shell32.dll", "Shell_NotifyIconA", &RecordingNotify, gRealNotify))
      return;
    record_ = HostedRecord(module_, window_);
  }
  ~SecondCopyInThisProcess() {
    if (module_) FreeLibrary(module_);
    if (window_) DestroyWindow(window_);
  }
  SecondCopyInThisProcess(const SecondCopyInThisProcess&) = delete;
  SecondCopyInThisProcess& operator=(const SecondCopyInThisProcess&) = delete;

  bool loaded() const { return record_ != nullptr; }
  // The tip the icon shows after init: the last one the shell was given.
  std::string TipAfterInit() {
    gTips.clear();
    record_->init();
    return gTips.empty() ? "(no icon)" : gTips.back().szTip;
  }
  void Quit() { record_->quit(); }
  // The pause's menu entry, picked in the player's menu.
  std::string TipAfterPausePick() {
    gTips.clear();
    SendMessageA(window_, WM_COMMAND, 2006, 0);
    return gTips.empty() ? "(no tip)" : gTips.back().szTip;
  }

 private:
  HWND window_ = nullptr;
  HMODULE module_ = nullptr;
  winampGeneralPurposePlugin* record_ = nullptr;
};

// The tip says another player keeps the statuses, the pause's tip does not replace it, and
// the owner's dialog (its quit and init) does not let the second copy in; the second copy's
// own quit and init after the owner has gone make it the owner.
TEST_F(ModuleInTwoPlayers, TheSecondCopysTipSaysAnotherPlayerKeepsTheStatuses) {
  ASSERT_TRUE(first_.Start(kKinoPlaylist));
  first_.Send("stop\n");
  AwaitCycles(first_, 1);
  SecondCopyInThisProcess second(first_.plugins() + "\\gen_tunepost.dll");
  ASSERT_TRUE(second.loaded());
  EXPECT_EQ(second.TipAfterInit(), kAnotherPlayerTip);
  EXPECT_EQ(second.TipAfterPausePick(), kAnotherPlayerTip) << "paused";
  EXPECT_EQ(ReadBytes(first_.plugins() + "\\gen_tunepost.dll.ini").find("Paused=1"),
            std::string::npos)
      << "the second copy's pause would start the owner paused";
  EXPECT_EQ(second.TipAfterPausePick(), kAnotherPlayerTip) << "resumed";
  first_.Send("config\n");
  DialogView view{WaitForDialog(kDialogTitle)};
  ASSERT_NE(view.dialog, nullptr);
  second.Quit();
  EXPECT_EQ(second.TipAfterInit(), kAnotherPlayerTip) << "while the owner's dialog is open";
  view.Click(IDCANCEL);
  ASSERT_TRUE(WaitUntilGone(view.dialog));
  first_.Send("close\n");
  ASSERT_EQ(first_.Finish(), 0u);
  second.Quit();
  EXPECT_EQ(second.TipAfterInit(), "") << "the owner has gone";
  second.Quit();
}

}  // namespace
