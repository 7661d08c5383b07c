// The tray icon as the module hands it to the shell: every Shell_NotifyIconA call of a
// module loaded into this process is recorded on its way to the real shell, and the
// module's look-up of the shell's version can be answered with a version of the test's
// choosing. The host window is the test's own, with two of the host's icons.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "import_redirect.h"
#include "module_in_process.h"
#include "plugin/wa_ipc.h"
#include "standin_session.h"
#include "test_paths.h"

#ifndef MODULE_DLL
#error "MODULE_DLL must name gen_tunepost.dll"
#endif

namespace {

constexpr char kHostClass[] = "TunepostTrayTestHost";
constexpr UINT kTrayCallback = 3732;

struct ShellCall {
  DWORD action;
  NOTIFYICONDATAA record;
  BOOL answer;
};

// What the shell was told, and the version the module is to find (0: the real one,
// -1: the probe fails, -2: shell32 has no DllGetVersion).
std::vector<ShellCall> gCalls;
int gFakeVersion = 0;
// Path of the ini file the host window reports for IPC_GETINIFILE; HostProc returns this string's
// own buffer, so it must stay unchanged while a started module may read it.
std::string gHostIni;
// Value HostProc returns for the ARTIST tag; an empty string gives the module an empty answer.
std::string gArtist;

// Originals saved by Redirect, so that each hook can pass its call on to the real function.
decltype(&Shell_NotifyIconA) gRealNotify = nullptr;
decltype(&GetProcAddress) gRealGetProcAddress = nullptr;

BOOL WINAPI RecordingNotify(DWORD action, PNOTIFYICONDATAA data) {
  ShellCall call{action, {}, FALSE};
  // Zeroed first because the copy below may be shorter than our struct: with a smaller cbSize from
  // the module, the later fields read as zero, not as leftover stack bytes.
  std::memset(&call.record, 0, sizeof call.record);
  std::memcpy(&call.record, data,
              data->cbSize < sizeof call.record ? data->cbSize : sizeof call.record);
  // The real shell is called before recording, so answer is its actual result;
  // TheIconComesWithEnableAndSetTrayAndGoesAtQuit relies on FALSE for deleting an icon that was
  // never added.
  call.answer = gRealNotify(action, data);
  gCalls.push_back(call);
  return call.answer;
}

HRESULT CALLBACK FakeDllGetVersion(DLLVERSIONINFO* info) {
  // Besides the forced failure for -1, a caller whose cbSize is not that of DLLVERSIONINFO also
  // gets E_FAIL.
  if (gFakeVersion == -1 || info->cbSize != sizeof(DLLVERSIONINFO)) return E_FAIL;
  // Splits the encoded version: 471 gives major 4 and minor 71, 600 gives major 6 and minor 0.
  info->dwMajorVersion = static_cast<DWORD>(gFakeVersion / 100);
  info->dwMinorVersion = static_cast<DWORD>(gFakeVersion % 100);
  return S_OK;
}

FARPROC WINAPI ChoosingGetProcAddress(HMODULE module, LPCSTR name) {
  // GetProcAddress also accepts an ordinal in the low word of name; only values above 0xFFFF are
  // string pointers that may be compared.
  bool byName = reinterpret_cast<ULONG_PTR>(name) > 0xFFFF;
  if (gFakeVersion != 0 && byName && std::string(name) == "DllGetVersion") {
    if (gFakeVersion == -2) return nullptr;
    FARPROC fake;
    auto function = &FakeDllGetVersion;
    // Copying the bytes turns the function pointer into a FARPROC without a cast between unrelated
    // function types.
    std::memcpy(&fake, &function, sizeof fake);
    return fake;
  }
  // Every other look-up, and all of them while gFakeVersion is 0, goes to the real GetProcAddress.
  return gRealGetProcAddress(module, name);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WA_IPC && lParam == IPC_GETINIFILE)
    return reinterpret_cast<LRESULT>(gHostIni.c_str());
  // The host always reports that it is playing.
  if (message == WM_WA_IPC && lParam == IPC_ISPLAYING) return 1;
  if (message == WM_WA_IPC && lParam == IPC_GET_EXTENDED_FILE_INFO) {
    auto* info = reinterpret_cast<extendedFileInfoStruct*>(wParam);
    // Only the ARTIST tag is answered; lstrcpynA cuts the value to retlen characters including the
    // terminator.
    if (!info || std::string(info->metadata) != "ARTIST") return 0;
    lstrcpynA(info->ret, gArtist.c_str(), static_cast<int>(info->retlen));
    return 1;
  }
  // Other IPC requests get 0 instead of going to DefWindowProcA.
  if (message == WM_WA_IPC) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

class ModuleTray : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive each test, so records, fake version and artist are reset before the next
    // test starts a module.
    gCalls.clear();
    gFakeVersion = 0;
    gArtist.clear();
    window_ = MakeHostWindow(kHostClass, HostProc);
    ASSERT_NE(window_, nullptr);
    // ScratchPath("") is the scratch folder itself; it must exist before the host ini is written
    // into it.
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    gHostIni = ScratchPath("tray-host.ini");
    SetHostIcon("0");
  }
  void TearDown() override {
    // Stop checks both handles, so TearDown also works after a Start that stopped at a failed
    // assertion.
    Stop();
    DestroyWindow(window_);
  }
  static void SetHostIcon(const std::string& sticon) {
    // The value is written as given, so an empty sticon leaves the key with an empty value.
    WriteBytes(gHostIni, "[Winamp]\r\nsticon=" + sticon + "\r\n");
  }
  // A copy of the module of its own for each start, so that each start begins at module load.
  void Start(const std::string& keys, const std::string& script = "",
             const std::string& mainKeys = "") {
    // The start counter and the test name keep every copy's folder distinct, within a test and
    // across tests.
    std::string folder =
        ScratchPath("tray-" + std::to_string(++starts_) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\gen_tunepost.dll";
    ASSERT_TRUE(CopyFileA(SystemPath(MODULE_DLL).c_str(), path.c_str(), FALSE));
    // mainKeys go into the main section ahead of its Lang=Russian line, and keys into the Russian
    // section; a Lang in mainKeys is therefore the first of the two and the one read.
    WriteBytes(path + ".ini", "[ICQ client status]\r\n" + mainKeys +
                                  "Lang=Russian\r\n[ICQ client status_Russian]\r\n" + keys);
    DeleteFileA((path + ".script").c_str());
    if (!script.empty()) WriteBytes(path + ".script", script);
    module_ = LoadLibraryA(path.c_str());
    ASSERT_NE(module_, nullptr);
    // Hooks go in after loading but before init, so the tray calls made during init are already
    // recorded.
    ASSERT_TRUE(
        Redirect(module_, "shell32.dll", "Shell_NotifyIconA", &RecordingNotify, gRealNotify));
    ASSERT_TRUE(Redirect(module_, "kernel32.dll", "GetProcAddress", &ChoosingGetProcAddress,
                         gRealGetProcAddress));
    record_ = HostedRecord(module_, window_);
    ASSERT_NE(record_, nullptr);
    // A nonzero result from init fails the start before any test looks at the calls.
    ASSERT_EQ(record_->init(), 0);
  }
  void Stop() {
    // quit runs before FreeLibrary; the tests expect it to make the final NIM_DELETE.
    if (record_) record_->quit();
    record_ = nullptr;
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  // Keeps the recorded order, so index 0 is the first call of that action.
  std::vector<ShellCall> Calls(DWORD action) const {
    std::vector<ShellCall> found;
    for (const ShellCall& call : gCalls) {
      if (call.action == action) found.push_back(call);
    }
    return found;
  }
  // The balloon the icon's mouse-over asks for.
  ShellCall MouseOver() {
    size_t before = gCalls.size();
    // wParam is the icon id the module registers and lParam the mouse message, the way the shell
    // reports tray events.
    SendMessageA(window_, kTrayCallback, 1000, WM_MOUSEMOVE);
    EXPECT_EQ(gCalls.size(), before + 1);
    // An empty record on no calls lets the test fail on its expectations instead of reading past
    // an empty vector.
    return gCalls.empty() ? ShellCall{} : gCalls.back();
  }

  HWND window_ = nullptr;
  HMODULE module_ = nullptr;
  winampGeneralPurposePlugin* record_ = nullptr;
  int starts_ = 0;
};

TEST_F(ModuleTray, TheIconComesWithEnableAndSetTrayAndGoesAtQuit) {
  const struct {
    const char* keys;
    bool added;
  } cases[] = {{"", true}, {"SetTray.Value=0\r\n", false}, {"Enable.Value=0\r\n", false}};
  for (const auto& c : cases) {
    gCalls.clear();
    Start(c.keys);
    ASSERT_GE(gCalls.size(), 1u) << c.keys;
    EXPECT_EQ(gCalls[0].action, static_cast<DWORD>(NIM_DELETE)) << "set-up removes first";
    std::vector<ShellCall> adds = Calls(NIM_ADD);
    ASSERT_EQ(adds.size(), c.added ? 1u : 0u) << c.keys;
    if (c.added) {
      const NOTIFYICONDATAA& added = adds[0].record;
      EXPECT_EQ(added.hWnd, window_);
      EXPECT_EQ(added.uID, 1000u);
      EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
      EXPECT_EQ(added.uCallbackMessage, kTrayCallback);
      EXPECT_NE(added.hIcon, nullptr);
      EXPECT_STREQ(added.szTip, "");
      EXPECT_TRUE(adds[0].answer) << "the shell took the icon";
    }
    size_t before = gCalls.size();
    Stop();
    ASSERT_EQ(gCalls.size(), before + 1);
    EXPECT_EQ(gCalls.back().action, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(gCalls.back().record.uID, 1000u);
    // The answer to the final delete shows whether the shell still held the icon: TRUE only where
    // it was added.
    EXPECT_EQ(gCalls.back().answer, c.added ? TRUE : FALSE)
        << "only an icon that was added is removed";
  }
}

// Explorer started again has lost every icon and tells the top-level windows so.
TEST_F(ModuleTray, TheIconComesBackWhenTheTaskbarIsCreatedAgain) {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  const struct {
    const char* keys;
    size_t added;
  } cases[] = {{"", 1}, {"SetTray.Value=0\r\n", 0}};
  for (const auto& c : cases) {
    Start(c.keys);
    // This call is the test's own and goes straight to the shell unrecorded; it reuses the
    // module's first delete record for hWnd and uID, so the shell loses the icon as a restarted
    // taskbar would.
    Shell_NotifyIconA(NIM_DELETE, &Calls(NIM_DELETE)[0].record);
    // Cleared so only calls caused by the broadcast are counted.
    gCalls.clear();
    SendMessageA(window_, taskbarCreated, 0, 0);
    std::vector<ShellCall> adds = Calls(NIM_ADD);
    ASSERT_EQ(adds.size(), c.added) << c.keys;
    if (c.added) {
      EXPECT_EQ(adds[0].record.hWnd, window_);
      EXPECT_EQ(adds[0].record.uID, 1000u);
      EXPECT_TRUE(adds[0].answer) << "the new taskbar took the icon";
    }
    Stop();
  }
}

TEST_F(ModuleTray, TheRecordSizeFollowsTheShellVersion) {
  const struct {
    int version;
    DWORD size;
  } cases[] = {{0, 504}, {600, 504}, {500, 488}, {601, 488}, {471, 88}, {-1, 88}, {-2, 88}};
  for (const auto& c : cases) {
    gCalls.clear();
    gFakeVersion = c.version;
    Start("");
    std::vector<ShellCall> adds = Calls(NIM_ADD);
    ASSERT_EQ(adds.size(), 1u) << c.version;
    EXPECT_EQ(adds[0].record.cbSize, c.size) << c.version;
    Stop();
  }
}

TEST_F(ModuleTray, TheHostsIconAsItsIniNamesItOrTheModulesOwn) {
  HINSTANCE host = GetModuleHandleA(nullptr);
  const struct {
    const char* sticon;
    const char* hostIcon;
  } cases[] = {{"3", "#163"},  {"0", "#102"},   {"", "#102"},
               {"5", nullptr}, {"20", nullptr}, {"-1", nullptr}};
  for (const auto& c : cases) {
    gCalls.clear();
    SetHostIcon(c.sticon);
    Start("");
    std::vector<ShellCall> adds = Calls(NIM_ADD);
    ASSERT_EQ(adds.size(), 1u);
    // LoadIconA returns the shared handle of an icon already loaded, so the module's handle can be
    // compared directly.
    HICON expected = c.hostIcon ? LoadIconA(host, c.hostIcon) : LoadIconA(module_, "MAINICON");
    ASSERT_NE(expected, nullptr) << c.sticon;
    EXPECT_EQ(adds[0].record.hIcon, expected) << "sticon=" << c.sticon;
    Stop();
  }
}

TEST_F(ModuleTray, TheBalloonTimeOutIsTheUpdateDelay) {
  const struct {
    const char* keys;
    UINT timeout;
  } cases[] = {
      {"DelayV.Value=10\r\n", 10000}, {"DelayV.Value=\r\n", 5000}, {"DelayV.Value=-3\r\n", 3000}};
  for (const auto& c : cases) {
    Start(c.keys);
    ShellCall call = MouseOver();
    EXPECT_EQ(call.action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(call.record.uTimeout, c.timeout) << c.keys;
    EXPECT_EQ(call.record.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(call.record.dwInfoFlags, static_cast<DWORD>(NIIF_INFO | NIIF_NOSOUND));
    EXPECT_EQ(call.record.uID, 1000u);
    Stop();
  }
}

TEST_F(ModuleTray, TheBalloonTitleIsTheFirstLineAndItsTextTheRest) {
  const std::string longLine(100, 'a');
  const std::string longBody(300, 'b');
  const struct {
    // The artist strings hold a literal backslash and n, which the module reads as a line break.
    std::string artist, title, text;
  } cases[] = {
      {"Song\\nArtist: X", "Song", "Artist: X"},
      {"Song", "Song", ""},
      {longLine + "\\nx", longLine.substr(0, 63), "x"},
      {"t\\n" + longBody, "t", longBody.substr(0, 255)},
      {"t\\none\\ntwo", "t", "one\r\ntwo"},
  };
  // One start serves all cases: a one-second delay and a script that makes the tray text from the
  // artist tag.
  Start("DelayV.Value=1\r\n", "Tray=TAGArtist");
  for (const auto& c : cases) {
    gArtist = c.artist;
    // A play command restarts the countdown; one cycle later the tray text is the new one.
    SendMessageA(window_, WM_COMMAND, 40045, 0);
    // 1400 ms leaves room for one one-second cycle.
    PumpMessages(1400);
    ShellCall call = MouseOver();
    EXPECT_EQ(call.action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(std::string(call.record.szInfoTitle), c.title) << c.artist;
    EXPECT_EQ(std::string(call.record.szInfo), c.text) << c.artist;
  }
}

TEST_F(ModuleTray, TheTipSaysWhilePostingIsPaused) {
  const char paused[] = "Tunepost Open: запись в статус приостановлена";
  Start("");
  ASSERT_EQ(Calls(NIM_ADD).size(), 1u);
  EXPECT_STREQ(Calls(NIM_ADD)[0].record.szTip, "");
  // Command 2006 toggles: the first send gives the paused tip, the second clears it again.
  const struct { const char* tip; } picks[] = {{paused}, {""}};
  for (const auto& pick : picks) {
    size_t before = gCalls.size();
    SendMessageA(window_, WM_COMMAND, 2006, 0);
    // Each toggle produces exactly one call, a NIM_MODIFY that changes only the tip.
    ASSERT_EQ(gCalls.size(), before + 1);
    EXPECT_EQ(gCalls.back().action, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(gCalls.back().record.uFlags, static_cast<UINT>(NIF_TIP));
    EXPECT_STREQ(gCalls.back().record.szTip, pick.tip);
    EXPECT_TRUE(gCalls.back().answer);
  }
  Stop();
  // A pause kept in the settings file: the icon comes with the tip, in the dialog's language
  // (the first of two equal keys is the one read).
  const struct {
    const char* language;
    const char* tip;
  } starts[] = {{"Russian", paused}, {"English", "Tunepost Open: posting is paused"}};
  for (const auto& start : starts) {
    gCalls.clear();
    // The Lang given here comes before the Lang=Russian that Start writes, so it selects the tip's
    // language.
    Start("", "", "Paused=1\r\nLang=" + std::string(start.language) + "\r\n");
    ASSERT_EQ(Calls(NIM_ADD).size(), 1u) << start.language;
    EXPECT_STREQ(Calls(NIM_ADD)[0].record.szTip, start.tip);
    Stop();
  }
}

// Cycles with an unchanged tray text take down the balloon the mouse-over opened, once;
// with no balloon asked for, the shell hears nothing from them.
TEST_F(ModuleTray, OnlyABalloonThatMayShowIsTakenDown) {
  gArtist = "Song\\nArtist: X";
  Start("DelayV.Value=1\r\n", "Tray=TAGArtist");
  SendMessageA(window_, WM_COMMAND, 40045, 0);
  // 2600 ms covers two one-second cycles with no mouse-over yet.
  PumpMessages(2600);
  EXPECT_EQ(Calls(NIM_MODIFY).size(), 0u) << "two cycles and no balloon: nothing to take down";
  ShellCall opened = MouseOver();
  EXPECT_STREQ(opened.record.szInfo, "Artist: X");
  // The next cycle with the same text adds one more NIM_MODIFY, whose empty text and title remove
  // the balloon.
  PumpMessages(1600);
  std::vector<ShellCall> modifications = Calls(NIM_MODIFY);
  ASSERT_EQ(modifications.size(), 2u) << "the balloon opened and was taken down once";
  EXPECT_STREQ(modifications[1].record.szInfo, "");
  EXPECT_STREQ(modifications[1].record.szInfoTitle, "");
  PumpMessages(1600);
  // A further 1600 ms adds no modification, since the balloon is already down.
  EXPECT_EQ(Calls(NIM_MODIFY).size(), 2u) << "a balloon taken down is not taken down again";
}

TEST_F(ModuleTray, TheCallbackIsIgnoredWithoutSetTray) {
  Start("SetTray.Value=0\r\n");
  size_t before = gCalls.size();
  // With SetTray off, a mouse-over callback makes no shell call at all.
  SendMessageA(window_, kTrayCallback, 1000, WM_MOUSEMOVE);
  EXPECT_EQ(gCalls.size(), before);
}

}  // namespace
