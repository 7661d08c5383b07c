// The module hooked into a host window of the test's own, in this process: which messages
// arm and stop the update timer, what one cycle hands the script and reads back, and that
// quit and config leave the host window as they found it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "import_redirect.h"
#include "module_in_process.h"
#include "plugin/wa_ipc.h"
#include "standin_session.h"
#include "test_paths.h"
#include "testbed/cycle_report/cycle_report.h"

#ifndef MODULE_OBSERVED_DLL
#error "MODULE_OBSERVED_DLL must name the module's test copy"
#endif

namespace {

constexpr char kHostClass[] = "TunepostTestHost";

// What the test's host answers and what it saw.
struct HostState {
  std::vector<LPARAM> queries;
  std::vector<std::vector<std::string>> reports;
  std::string path = "C:\\Музыка\\Кино\\01 Группа крови.mp3";
  std::string title = "Кино - Группа крови";
  std::string artist = "Кино";
  LRESULT playState = 1;
  int32_t length = 285;
  // The artist fills the whole buffer without a terminating NUL, as an input plug-in may.
  bool artistFillsBuffer = false;
  // Called when the host is asked for the playlist position: lets a test act in a cycle.
  void (*onPosition)(HWND) = nullptr;
  // The host's own timers that fired on its window, each killed at once as the player does.
  std::vector<WPARAM> hostTimers;
};
HostState* gHost = nullptr;

std::vector<std::string> ReportTexts(const COPYDATASTRUCT& copy) {
  std::vector<std::string> texts;
  const char* data = static_cast<const char*>(copy.lpData);
  for (size_t at = 0; at < copy.cbData && texts.size() < 3; at += texts.back().size() + 1) {
    texts.emplace_back(data + at);
  }
  return texts;
}

LRESULT Answer(HWND window, WPARAM wParam, LPARAM code) {
  gHost->queries.push_back(code);
  switch (code) {
    case IPC_GETLISTPOS:
      if (gHost->onPosition) gHost->onPosition(window);
      return 0;
    case IPC_GETPLAYLISTFILE:
      return reinterpret_cast<LRESULT>(gHost->path.c_str());
    case IPC_GETPLAYLISTTITLE:
      return reinterpret_cast<LRESULT>(gHost->title.c_str());
    case IPC_ISPLAYING:
      return gHost->playState;
    case IPC_GET_BASIC_FILE_INFO:
      reinterpret_cast<basicFileInfoStruct*>(wParam)->length = gHost->length;
      return 1;
    case IPC_GET_EXTENDED_FILE_INFO: {
      auto* info = reinterpret_cast<extendedFileInfoStruct*>(wParam);
      if (!info || std::string(info->metadata) != "ARTIST") return 0;
      if (gHost->artistFillsBuffer) {
        std::fill(info->ret, info->ret + info->retlen, 'x');
        return 1;
      }
      lstrcpynA(info->ret, gHost->artist.c_str(), static_cast<int>(info->retlen));
      return 1;
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WA_IPC && gHost) return Answer(window, wParam, lParam);
  if (message == WM_COPYDATA && gHost) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (copy->dwData == kCycleReportTag) gHost->reports.push_back(ReportTexts(*copy));
    return TRUE;
  }
  if (message == WM_TIMER && gHost && lParam == 0) {
    gHost->hostTimers.push_back(wParam);
    KillTimer(window, wParam);
    return 0;
  }
  // The host keeps running whatever closing message it is shown.
  if (message == WM_CLOSE || message == WM_SYSCOMMAND || message == WM_QUERYENDSESSION ||
      message == WM_QUIT) {
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK UnicodeHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WA_IPC || message == WM_COPYDATA || message == WM_TIMER) {
    return HostProc(window, message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A plug-in that subclasses the host window after the module, as well-behaved plug-ins do.
struct LaterPlugin {
  static WNDPROC previous;
  static int commands;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) ++commands;
    return CallWindowProcA(previous, window, message, wParam, lParam);
  }
  explicit LaterPlugin(HWND window) : window_(window) {
    commands = 0;
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~LaterPlugin() { SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous)); }
  HWND window_;
};
WNDPROC LaterPlugin::previous = nullptr;
int LaterPlugin::commands = 0;

class ModuleHook : public ::testing::Test {
 protected:
  void SetUp() override {
    gHost = &host_;
    window_ = MakeHostWindow(kHostClass, HostProc);
    ASSERT_NE(window_, nullptr);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = ScratchPath(std::string("hook-") + test->name());
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    CreateDirectoryA(folder_.c_str(), nullptr);
    modulePath_ = folder_ + "\\gen_tunepost.dll";
    DeleteFileA((modulePath_ + ".script").c_str());
    ASSERT_TRUE(CopyFileA(SystemPath(MODULE_OBSERVED_DLL).c_str(), modulePath_.c_str(), FALSE));
    WriteSettings("");
  }
  void TearDown() override {
    if (record_) record_->quit();
    if (module_) FreeLibrary(module_);
    DestroyWindow(window_);
    gHost = nullptr;
  }
  void WriteSettings(const std::string& keys) {
    // Keys given by a test come first: the first of two equal keys is the one read. No tray
    // icon: the shell's own messages to the host window would arm the timer too.
    WriteBytes(modulePath_ + ".ini",
               "[ICQ client status]\r\nLang=Russian\r\n"
               "[ICQ client status_Russian]\r\n" +
                   keys + "DelayV.Value=1\r\nSetTray.Value=0\r\n");
  }
  void WriteScript(const std::string& script) { WriteBytes(modulePath_ + ".script", script); }
  void Start() {
    module_ = LoadLibraryA(modulePath_.c_str());
    ASSERT_NE(module_, nullptr);
    record_ = HostedRecord(module_, window_);
    ASSERT_NE(record_, nullptr);
    EXPECT_EQ(record_->init(), 0);
  }
  size_t Cycles() const { return host_.reports.size(); }
  WNDPROC Procedure() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_, GWLP_WNDPROC));
  }

  HostState host_;
  HWND window_ = nullptr;
  std::string folder_, modulePath_;
  HMODULE module_ = nullptr;
  winampGeneralPurposePlugin* record_ = nullptr;
};

TEST_F(ModuleHook, TrackQueriesNeverArmTheTimerAnyOtherMessageDoes) {
  Start();
  for (LPARAM code : {IPC_ISPLAYING, IPC_GETLISTPOS, IPC_GETPLAYLISTFILE, IPC_GETPLAYLISTTITLE,
                      IPC_GET_EXTENDED_FILE_INFO}) {
    SendMessageA(window_, WM_WA_IPC, 0, code);
  }
  PumpMessages(1500);
  EXPECT_EQ(Cycles(), 0u);
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(1500);
  EXPECT_EQ(Cycles(), 1u);
}

TEST_F(ModuleHook, ClosingMessagesStopTheTimer) {
  Start();
  const struct {
    UINT message;
    WPARAM wParam;
  } closing[] = {{WM_QUERYENDSESSION, 0}, {WM_QUIT, 0}, {WM_ENDSESSION, TRUE}};
  for (const auto& c : closing) {
    SendMessageA(window_, WM_NULL, 0, 0);
    SendMessageA(window_, c.message, c.wParam, 0);
    PumpMessages(1400);
    EXPECT_EQ(Cycles(), 0u) << c.message;
  }
  // Any other system command is no closing message: it arms the timer.
  SendMessageA(window_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  PumpMessages(1400);
  EXPECT_EQ(Cycles(), 1u);
}

// The host here keeps running: a plug-in refused the close, or a session end was called off.
TEST_F(ModuleHook, AClosePlayerKeepsRunningAfterChangesNothing) {
  Start();
  const struct {
    UINT message;
    WPARAM wParam;
  } refused[] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_ENDSESSION, FALSE}};
  for (const auto& c : refused) {
    const size_t before = Cycles();
    SendMessageA(window_, WM_NULL, 0, 0);
    SendMessageA(window_, c.message, c.wParam, 0);
    PumpMessages(1400);
    EXPECT_GE(Cycles(), before + 1) << c.message << ": the cycles go on";
  }
}

TEST_F(ModuleHook, TheHostsWindowDestroyedEndsTheCycles) {
  Start();
  SendMessageA(window_, WM_NULL, 0, 0);
  DestroyWindow(window_);
  PumpMessages(1500);
  EXPECT_EQ(Cycles(), 0u);
  // quit finds the window gone, as a player that closes in its own order calls it.
  record_->quit();
  record_ = nullptr;
}

TEST_F(ModuleHook, QuitPutsTheHostsProcedureBack) {
  WNDPROC own = Procedure();
  Start();
  EXPECT_NE(Procedure(), own);
  record_->quit();
  EXPECT_EQ(Procedure(), own);
  record_ = nullptr;
}

TEST_F(ModuleHook, ConfigRestartsThePluginAsItWas) {
  Start();
  WNDPROC hooked = Procedure();
  {
    DialogWorker user([] { AnswerDialog(IDCANCEL); });
    record_->config();
  }
  EXPECT_EQ(Procedure(), hooked);
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(1500);
  EXPECT_EQ(Cycles(), 1u);
}

// The player sets and kills timers of its own on its main window, 100 among them (around
// full-screen programs): the module's timer is none of them and touches none of them.
TEST_F(ModuleHook, ThePlayersOwnTimersAndTheModulesLeaveEachOtherAlone) {
  Start();
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(1300);
  ASSERT_EQ(Cycles(), 1u);
  SetTimer(window_, 100, 250, nullptr);
  PumpMessages(2200);
  EXPECT_GE(Cycles(), 3u) << "the cycles go on after the player's timer 100";
  SetTimer(window_, 100, 250, nullptr);
  // A play command restarts the module's countdown; the player's timer still fires.
  SendMessageA(window_, WM_COMMAND, WINAMP_BUTTON5, 0);
  PumpMessages(600);
  EXPECT_EQ(host_.hostTimers, (std::vector<WPARAM>{100, 100}));
}

TEST_F(ModuleHook, KeyboardShiftAndCtrlPlayCommandsRestartTheCountdown) {
  Start();
  const WPARAM commands[] = {MAKEWPARAM(WINAMP_BUTTON5, 1), WINAMP_BUTTON2 + 100,
                             WINAMP_BUTTON4 + 110, MAKEWPARAM(WINAMP_BUTTON1 + 100, 1)};
  for (WPARAM command : commands) {
    SendMessageA(window_, WM_NULL, 0, 0);
    PumpMessages(700);
    SendMessageA(window_, WM_COMMAND, command, 0);
    PumpMessages(700);
    EXPECT_EQ(Cycles(), 0u) << "the command restarted the countdown: " << LOWORD(command);
    PumpMessages(600);
    EXPECT_EQ(Cycles(), 1u) << LOWORD(command);
    host_.reports.clear();
    record_->quit();
    ASSERT_EQ(record_->init(), 0);
  }
}

// Quit and config leave another plug-in's later subclass working: the module stays in the
// chain doing nothing, and comes back to life with the next init.
TEST_F(ModuleHook, APluginThatSubclassedLaterKeepsWorking) {
  Start();
  WNDPROC hostsOwn = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window_, GCLP_WNDPROC));
  {
    LaterPlugin later(window_);
    record_->quit();
    EXPECT_EQ(Procedure(), LaterPlugin::Proc);
    SendMessageA(window_, WM_COMMAND, WINAMP_BUTTON2, 0);
    EXPECT_EQ(LaterPlugin::commands, 1);
    PumpMessages(1500);
    EXPECT_EQ(Cycles(), 0u) << "switched off, the module only passes messages on";
    ASSERT_EQ(record_->init(), 0);
    {
      DialogWorker user([] { AnswerDialog(IDCANCEL); });
      record_->config();
    }
    EXPECT_EQ(Procedure(), LaterPlugin::Proc);
    SendMessageA(window_, WM_COMMAND, WINAMP_BUTTON2, 0);
    EXPECT_EQ(LaterPlugin::commands, 2) << "the later plug-in still sees every command";
    PumpMessages(1500);
    EXPECT_EQ(Cycles(), 1u) << "running again";
  }
  // The later plug-in has put the module's procedure back: quit now leaves the chain.
  record_->quit();
  record_ = nullptr;
  EXPECT_EQ(Procedure(), hostsOwn);
}

// The player's window is a Unicode window: the module's subclass keeps it one, so that its
// caption (the playing track) keeps every letter.
TEST_F(ModuleHook, AUnicodeHostWindowStaysUnicode) {
  DestroyWindow(window_);
  WNDCLASSW wc{};
  wc.lpfnWndProc = UnicodeHostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = L"TunepostTestUnicodeHost";
  RegisterClassW(&wc);
  window_ = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                            nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(IsWindowUnicode(window_));
  Start();
  EXPECT_TRUE(IsWindowUnicode(window_));
  const wchar_t caption[] = L"1. Beyonc\u00E9 - D\u00E9j\u00E0 Vu \u65E5 - Winamp";
  SetWindowTextW(window_, caption);
  wchar_t read[64] = {};
  GetWindowTextW(window_, read, 64);
  EXPECT_EQ(std::wstring(read), std::wstring(caption));
  SendMessageW(window_, WM_NULL, 0, 0);
  PumpMessages(1500);
  EXPECT_EQ(Cycles(), 1u) << "the module works the Unicode window as any other";
  record_->quit();
  record_ = nullptr;
  EXPECT_TRUE(IsWindowUnicode(window_));
}

TEST_F(ModuleHook, TheScriptSeesTheTagsAndItsTextsComeBack) {
  WriteScript(
      "Status=TAGArtist\r\nStatus2=TAGPlayState+\" \"+TAGLenght+\" \"+TAGListPos\r\n"
      "Tray=TAGDir1+\"\\n\"+TAGFile");
  host_.artist = "say \"hi\" " + std::string(1014, 'x');
  host_.playState = 3;
  host_.length = 3661;
  Start();
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(1500);
  ASSERT_EQ(Cycles(), 1u);
  ASSERT_EQ(host_.reports[0].size(), 3u);
  EXPECT_EQ(host_.reports[0][0], host_.artist) << "a 1,024-character tag arrives whole";
  EXPECT_EQ(host_.reports[0][1], "[PAUSE] 01:01:01 1");
  EXPECT_EQ(host_.reports[0][2], "Кино\r\n01 Группа крови");
}

// A player older than 5 answers the ANSI tag query only; an input plug-in may fill the
// whole buffer without ending it: the tag is cut before the buffer's last byte.
TEST_F(ModuleHook, ATagThatFillsTheWholeBufferEndsWithIt) {
  WriteScript("Status=TAGArtist\r\nStatus2=TAGTitle");
  host_.artistFillsBuffer = true;
  Start();
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(1500);
  ASSERT_EQ(Cycles(), 1u);
  ASSERT_EQ(host_.reports[0].size(), 3u);
  EXPECT_EQ(host_.reports[0][0].size(), 1024u);
  EXPECT_EQ(host_.reports[0][0], std::string(1024, 'x'));
}

TEST_F(ModuleHook, ACommandInsideACycleKeepsTheCyclesGoing) {
  WriteScript("Status=\"x\"");
  Start();
  host_.onPosition = [](HWND window) {
    // A play command arriving inside a cycle restarts the countdown at once.
    SendMessageA(window, WM_COMMAND, 40048, 0);
  };
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(2600);
  EXPECT_GE(Cycles(), 2u) << "the cycle that was interrupted by a command arms the timer again";
}

}  // namespace

namespace {

TEST_F(ModuleHook, ADelayOfZeroRunsAtTheTimersShortestInterval) {
  WriteSettings("DelayV.Value=0\r\n");
  Start();
  SendMessageA(window_, WM_NULL, 0, 0);
  PumpMessages(600);
  EXPECT_GE(Cycles(), 3u);
}

}  // namespace

namespace {

// What the module asked the shell to open.
std::vector<std::string> gOpened;

HINSTANCE WINAPI RecordingShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  gOpened.push_back(std::string(verb ? verb : "(none)") + " " + (file ? file : "(none)"));
  // More than 32: done, as the shell answers.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// "?" opens the guide in the dialog's language: the web page beside the module, or the text
// guide where there is no page.
TEST_F(ModuleHook, TheHelpButtonOpensTheGuideInTheDialogsLanguage) {
  WriteSettings("Lang.Caption=||Russian||English||\r\n");
  WriteBytes(folder_ + "\\gen_tunepost-guide-ru.html", "<html></html>");
  WriteBytes(folder_ + "\\gen_tunepost-guide-en.txt", "guide");
  Start();
  decltype(&ShellExecuteA) real = nullptr;
  ASSERT_TRUE(Redirect(module_, "shell32.dll", "ShellExecuteA", &RecordingShellExecute, real));
  gOpened.clear();
  {
    DialogWorker user([] {
      DialogView view{WaitForDialog(kDialogTitle)};
      if (!view.dialog) return;
      view.Click(4);
      view.Pick(1024, 1);
      view.Click(4);
      view.ClickLater(IDCANCEL);
    });
    record_->config();
  }
  EXPECT_EQ(gOpened, (std::vector<std::string>{"open " + folder_ + "\\gen_tunepost-guide-ru.html",
                                               "open " + folder_ + "\\gen_tunepost-guide-en.txt"}));
}

}  // namespace
