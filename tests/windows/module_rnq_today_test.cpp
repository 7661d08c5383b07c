// R&Q as users run it today: the module in the stand-in player, the stand-in R&Q of today
// with our plug-in in its plugins folder. What R&Q finally shows, and what it saved to its
// profile when it quit, is the user's own status: through posting, stop and close, a status
// set by hand, R&Q quitting or the player crashing during the music, a plug-in that is slow,
// texts R&Q cuts, and saved texts our plug-in cannot read exactly (beyond the code page,
// picture 0's, changed but not saved yet), which are never written over; a build without
// extended status and an R&Q without our plug-in are left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "client_process.h"
#include "dialog_driver.h"
#include "messenger/rnq_link.h"
#include "module_fixture.h"
#include "standin_session.h"
#include "xstatus_profile.h"

#ifndef RNQ_TODAY_EXE
#error "RNQ_TODAY_EXE must name the stand-in R&Q of today"
#endif
#ifndef RNQ_PLUGIN_DLL
#error "RNQ_PLUGIN_DLL must name our R&Q plug-in"
#endif
#ifndef PROBE_DLL
#error "PROBE_DLL must name the stand-in player's probe plug-in"
#endif
#ifndef RNQ_TODAY_TEST_PLUGIN
#error "RNQ_TODAY_TEST_PLUGIN must name the stand-in's test plug-in"
#endif

namespace {

// The user's status: picture 5 with its texts, and picture 9 with texts of its own.
const char kRnqUsersOptions[] = "--picture 5 --status Дома --status2 \"Вернусь к вечеру\"";
const char kOtherPicture[] = "xstatus 9\nxshort Сам\nxlong Ушёл\nxstatus 5\n";

struct Shown {
  int picture = -1;
  std::string status, status2;
  bool operator==(const Shown& other) const {
    return picture == other.picture && status == other.status && status2 == other.status2;
  }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << shown.picture << " \"" << shown.status << "\" \"" << shown.status2 << "\"";
}

const Shown kUsers{5, "Дома", "Вернусь к вечеру"};
// The tray tip of a set our plug-in refused over texts it cannot read exactly.
const char kRefusedTip[] =
    "\"Tunepost Open: статус R&Q оставлен как есть — в тексте символы вне кодировки или нет "
    "картинки\"";
const Shown kTrack{5, "Кино", "Кино - Группа крови"};

std::string Field(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=";
  size_t at = line.find(key);
  if (at == std::string::npos) return std::string();
  at += key.size();
  if (line[at] != '"') return line.substr(at, line.find(' ', at) - at);
  return line.substr(at + 1, line.find('"', at + 1) - at - 1);
}

// R&Q is asked for its state at each try: not more often than this.
constexpr DWORD kStatePauseMs = 50;

// One stand-in R&Q of today run from a folder of its own, with or without our plug-in.
class RnqToday {
 public:
  // afterOurs: the stand-in's test plug-in under that name, listed after ours.
  RnqToday(const std::string& options, bool withPlugin = true, const std::string& name = "rnqtoday",
           const std::string& afterOurs = "")
      : logFolder_(TestFolder(name)), folder_(WideFromAnsi(logFolder_)), options_(options) {
    Install(withPlugin, afterOurs);
  }
  // With our plug-in, run from a folder (made) given wide, one the ANSI code page may not
  // spell; its log goes to logFolder.
  RnqToday(const std::string& options, const std::wstring& folder, const std::string& logFolder)
      : logFolder_(logFolder), folder_(folder), options_(options) {
    Install(true, "");
  }
  Lines PluginLog(const std::string& name) const {
    return ReadLines(logFolder_ + "\\plugins\\" + name + ".log");
  }

  ClientProcess& process() { return *process_; }
  // R&Q quits, saving its profile with the texts it was started with, and starts again
  // from that profile.
  void SaveAndRestart() {
    process_->Send("quit\n");
    process_->Finish(false);
    Restart();
  }
  // R&Q started again from the same folder (the one before has ended).
  void Restart() {
    process_.reset();
    process_.reset(new ClientProcess(RNQ_TODAY_EXE, folder_, "R&Q.exe",
                                     "--account 777777 --save-delay 200 " + options_, logFolder_));
  }
  // The Windows session ends once R&Q has saved its profile: no PE_QUIT, no PE_FINALIZE.
  void LogOffAfterTheSave() {
    ASSERT_TRUE(process_->WaitForLine("profile save", kWaitMs));
    process_->Send("logoff\n");
    EXPECT_EQ(process_->Finish(false), 0u);
  }
  std::string AccountFile(const char* name) const {
    return AnsiFromWide(WideAccountFile(WideFromAnsi(name).c_str()));
  }
  std::wstring WideAccountFile(const wchar_t* name) const {
    return folder_ + L"\\Accounts\\777777\\" + name;
  }
  // What R&Q shows now: its current picture and that picture's texts.
  Shown State() {
    Shown shown;
    if (!process_->Run("state\n")) return shown;
    std::string last;
    for (const std::string& line : process_->Log()) {
      if (StartsWith(line, "state ")) last = line;
    }
    if (last.empty()) return shown;
    shown.picture = std::stoi(Field(last, "picture"));
    shown.status = Field(last, "short");
    shown.status2 = Field(last, "long");
    return shown;
  }
  bool Shows(const Shown& wanted, DWORD milliseconds = kWaitMs) {
    return WaitUntil([&] { return State() == wanted; }, milliseconds, kStatePauseMs);
  }
  // R&Q quits as the user quits it, and what it saved to db5 is read back: the current
  // picture and each picture's texts, one line each as "N<TAB>short<TAB>long".
  // before: what the user does in R&Q right before quitting; password: the account's.
  Lines QuitAndReadProfile(const std::string& before = "", const std::string& password = "") {
    process_->Send(before + "quit\n");
    process_->Finish(false);
    rnq::XStatus saved;
    if (!rnq::ParseDb5(ReadBytes(WideAccountFile(L"db5")), password, saved)) return Lines();
    return rnq::ProfileLines(saved);
  }
  size_t Sets() const { return CountLines(process_->Log(), "callback kind=05 code=CE"); }

 private:
  // The plug-ins copied in and R&Q started.
  void Install(bool withPlugin, const std::string& afterOurs) {
    const std::wstring plugins = folder_ + L"\\plugins\\";
    CreateDirectoryW(plugins.c_str(), nullptr);
    if (withPlugin) {
      CopyFileW(WideFromAnsi(WindowsPath(RNQ_PLUGIN_DLL)).c_str(),
                (plugins + L"tunepost_rnq.dll").c_str(), FALSE);
    }
    if (!afterOurs.empty()) {
      CopyFileW(WideFromAnsi(WindowsPath(RNQ_TODAY_TEST_PLUGIN)).c_str(),
                (plugins + WideFromAnsi(afterOurs) + L".dll").c_str(), FALSE);
    }
    Restart();
  }

  // Where R&Q's log (and the test plug-in's) goes: R&Q's folder when the ANSI code page
  // spells it, for R&Q opens it by the name on its command line.
  std::string logFolder_;
  std::wstring folder_;
  std::string options_;
  std::unique_ptr<ClientProcess> process_;
};

// A file another program (a sync tool) holds open, shared with no one, while this lives.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path, DWORD disposition = OPEN_EXISTING)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

std::string ProfileLine(int picture, const std::string& status, const std::string& status2) {
  return std::to_string(picture) + "\t" + status + "\t" + status2;
}

bool Holds(const Lines& profile, const std::string& line) {
  for (const std::string& each : profile) {
    if (each == line) return true;
  }
  return false;
}

// How a stand-in link window answers the module's requests.
enum class LinkAnswers {
  // As our plug-in does with an R&Q that takes every set.
  kAsThePlugIn,
  // Reads answered; every set refused, as our plug-in refuses one over texts it cannot read
  // exactly.
  kTextsUnknown,
  // Forged, as no plug-in answers: a byte count claimed with no bytes (one a player can
  // allocate, and one it cannot), more bytes than any answer has, and bytes that are no
  // answer.
  kClaimWithoutBytes,
  kHugeClaimWithoutBytes,
  kOversize,
  kGarbage,
};

// A window of our R&Q plug-in's class in the test's own process, with no R&Q behind it: a
// thread of its own answers the module's requests as the test says at the moment.
class FakeRnqLink {
 public:
  FakeRnqLink(const Shown& shown, LinkAnswers answers) : answers_(answers) {
    shown_.Picture = shown.picture;
    shown_.Short = shown.status;
    shown_.Long = shown.status2;
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &FakeRnqLink::Run, this, 0, nullptr);
    WaitForSingleObject(ready_, kWaitMs);
  }
  ~FakeRnqLink() {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, kWaitMs);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  FakeRnqLink(const FakeRnqLink&) = delete;
  FakeRnqLink& operator=(const FakeRnqLink&) = delete;

  bool made() const { return window_ != nullptr; }
  void Answer(LinkAnswers answers) { answers_ = answers; }
  size_t Requests() const { return requests_; }
  size_t Sets() const { return sets_; }
  Shown State() {
    std::lock_guard<std::mutex> lock(mutex_);
    return Shown{shown_.Picture, shown_.Short, shown_.Long};
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<FakeRnqLink*>(self)->Pump();
    return 0;
  }
  void Pump() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &FakeRnqLink::Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kRnqLinkWindowClass;
    RegisterClassA(&windowClass);
    // Hidden and top-level, named after the account's folder, as our plug-in makes it.
    window_ = CreateWindowExA(0, kRnqLinkWindowClass, "C:\\R&Q\\Accounts\\777777\\", WS_POPUP, 0, 0,
                              0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetEvent(ready_);
    MSG message;
    while (window_ && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    UnregisterClassA(kRnqLinkWindowClass, windowClass.hInstance);
  }
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeRnqLink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_DESTROY) PostQuitMessage(0);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message != WM_COPYDATA || self == nullptr || data->dwData != kRnqLinkRequestTag)
      return DefWindowProcA(window, message, wParam, lParam);
    RnqLinkRequest request;
    if (!DecodeRnqLinkRequest(std::string(static_cast<const char*>(data->lpData), data->cbData),
                              request)) {
      return FALSE;
    }
    self->Reply(reinterpret_cast<HWND>(wParam), request);
    return TRUE;
  }
  void Reply(HWND module, const RnqLinkRequest& request) {
    ++requests_;
    if (request.Operation == RnqLinkOperation::kSet) ++sets_;
    switch (answers_.load()) {
      case LinkAnswers::kAsThePlugIn:
      case LinkAnswers::kTextsUnknown:
        return Send(module, EncodeRnqLinkAnswer(AnswerTo(request)));
      case LinkAnswers::kClaimWithoutBytes:
        return Send(module, nullptr, 16u << 20);
      case LinkAnswers::kHugeClaimWithoutBytes:
        return Send(module, nullptr, 0x7FFFFFF0u);
      case LinkAnswers::kOversize:
        return Send(module, std::string(1u << 20, '\x02'));
      case LinkAnswers::kGarbage:
        return Send(module, std::string("\x01\x01\xFF\xFF\xFFgarbage"));
    }
  }
  RnqLinkAnswer AnswerTo(const RnqLinkRequest& request) {
    RnqLinkAnswer answer;
    answer.Operation = request.Operation;
    answer.Number = request.Number;
    answer.Outcome = RnqLinkOutcome::kDone;
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.Operation == RnqLinkOperation::kSet && answers_ == LinkAnswers::kTextsUnknown) {
      answer.Outcome = RnqLinkOutcome::kTextsUnknown;
      return answer;
    }
    if (request.Operation == RnqLinkOperation::kSet) shown_ = request.Wanted;
    answer.Shown = shown_;
    return answer;
  }
  static void Send(HWND module, const std::string& bytes) {
    Send(module, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  static void Send(HWND module, const void* bytes, DWORD count) {
    COPYDATASTRUCT data{};
    data.dwData = kRnqLinkReplyTag;
    data.cbData = count;
    data.lpData = const_cast<void*>(bytes);
    SendMessageA(module, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  std::atomic<LinkAnswers> answers_;
  std::atomic<size_t> requests_{0};
  std::atomic<size_t> sets_{0};
  std::mutex mutex_;
  RnqXStatus shown_;
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  std::atomic<HWND> window_{nullptr};
};

class ModuleWithRnqToday : public ModuleInPlayerTest {
 protected:
  void WriteScript(const std::string& script) {
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini", kPostingSettings);
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script", script);
  }
  // The track shows, Windows ends its session once R&Q has saved, the player closes, and R&Q
  // starts again: it shows the user's status, saves it, and nothing stays owed.
  void LogOffDuringTheMusicAndStartAgain(RnqToday& rnq) {
    // Left by an earlier run that failed, it would be taken for this one's.
    const std::wstring ownOwed = AppDataFolder() + L"Tunepost Open\\R&Q\\777777.owed";
    DeleteFileW(ownOwed.c_str());
    Play();
    ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
    rnq.LogOffAfterTheSave();
    Close();
    rnq.Restart();
    EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
    const Lines profile = rnq.QuitAndReadProfile();
    EXPECT_TRUE(Holds(profile, "current=5"));
    EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
    for (const std::wstring& owed : {rnq.WideAccountFile(L"tunepost_rnq.owed"), ownOwed})
      EXPECT_EQ(GetFileAttributesW(owed.c_str()), INVALID_FILE_ATTRIBUTES) << AnsiFromWide(owed);
  }
  // The track shows, then the user steps away and R&Q's auto-away takes the picture down for
  // three cycles; the sets R&Q had by then.
  size_t PlayAndStepAway(RnqToday& rnq) {
    Play();
    EXPECT_TRUE(rnq.Shows(kTrack)) << rnq.State();
    const size_t sets = rnq.Sets();
    EXPECT_TRUE(rnq.process().Run("autoaway\n"));
    AwaitCycles(3);
    return sets;
  }
  static std::wstring AppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) + L"\\" : std::wstring();
  }
};

// The same R&Q run from a folder the ANSI code page cannot spell: a program of its own under
// code page 1252, for Wine makes such names only under a UTF-8 locale this machine has.
class ModuleWithRnqTodayBeyondTheCodePage : public ModuleWithRnqToday {};

TEST_F(ModuleWithRnqToday, TheTrackGoesToTheUsersPictureAndEveryPictureKeepsItsTexts) {
  RnqToday rnq(kRnqUsersOptions);
  ASSERT_TRUE(rnq.process().Run(kOtherPicture));
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  session_.Send("stop\n");
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  session_.Send("play\n");
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  Close();
  EXPECT_EQ(rnq.State(), kUsers);
  // R&Q's own status form was never opened, and its saved profile is the user's.
  EXPECT_EQ(CountLines(rnq.process().Log(), "form"), 0u);
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
  EXPECT_TRUE(Holds(profile, ProfileLine(9, "Сам", "Ушёл")));
}

// The user switches the plug-in off in its settings while the track shows: R&Q gets the
// user's status back at once, and nothing more is written to it.
TEST_F(ModuleWithRnqToday, SwitchingThePlugInOffGivesTheUsersStatusBack) {
  constexpr int kEnable = 1000;
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  session_.Send("config\n");
  DialogView view{WaitForDialog(kDialogTitle)};
  ASSERT_NE(view.dialog, nullptr);
  ASSERT_TRUE(view.Checked(kEnable));
  view.Click(kEnable);
  view.Click(IDOK);
  ASSERT_TRUE(WaitUntilGone(view.dialog));
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  const size_t sets = rnq.Sets();
  session_.Send("next\nwait 2500\n");
  Close();
  EXPECT_EQ(rnq.State(), kUsers);
  EXPECT_EQ(rnq.Sets(), sets) << "written to while switched off";
}

// The user picks another picture while the track shows: that becomes the user's status,
// which the close gives back, and the picture the track was written to has its texts again.
TEST_F(ModuleWithRnqToday, AStatusSetByHandDuringTheMusicIsTheUsers) {
  RnqToday rnq(kRnqUsersOptions);
  ASSERT_TRUE(rnq.process().Run(kOtherPicture));
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  ASSERT_TRUE(rnq.process().Run("xstatus 9\n"));
  ASSERT_TRUE(rnq.Shows(Shown{9, "Кино", "Кино - Группа крови"})) << rnq.State();
  Close();
  EXPECT_EQ(rnq.State(), (Shown{9, "Сам", "Ушёл"}));
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=9"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
  EXPECT_TRUE(Holds(profile, ProfileLine(9, "Сам", "Ушёл")));
}

// The user steps away with the music on: R&Q's auto-away puts picture 0 up with a copy of the
// track's texts and, at the user's return, the picture the track was written to. Nothing is
// set while R&Q is away (a set would end the away, or put a picture up while the user is not
// there), and the stop gives the user's own status back once the user is back.
TEST_F(ModuleWithRnqToday, AnAutoAwayDuringTheMusicIsLeftAloneAndTheUsersStatusComesBack) {
  RnqToday rnq(kRnqUsersOptions);
  const size_t sets = PlayAndStepAway(rnq);
  session_.Send("stop\n");
  AwaitCycles(3);
  EXPECT_EQ(rnq.Sets(), sets) << "set while R&Q was away";
  ASSERT_TRUE(rnq.process().Run("autoaway-end\n"));
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  Close();
  EXPECT_EQ(rnq.State(), kUsers);
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// The player closes while R&Q is away: what is owed stays written down (R&Q is not set while
// away, so the module's journal keeps it too), and R&Q's quit gives the user's status back for
// the profile to keep.
TEST_F(ModuleWithRnqToday, ThePlayerClosingWhileRnqIsAwayLosesNothing) {
  RnqToday rnq(kRnqUsersOptions);
  const size_t sets = PlayAndStepAway(rnq);
  session_.Send("close\n");
  EXPECT_EQ(session_.Finish(), 0u);
  EXPECT_EQ(rnq.Sets(), sets) << "set while R&Q was away";
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// R&Q quits while the track shows: our plug-in gives the user's status back before R&Q
// saves its profile, so the next start of R&Q shows the user's own.
TEST_F(ModuleWithRnqToday, RnqQuittingDuringTheMusicSavesTheUsersStatus) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
  AwaitCycles(2);
  Close();
}

// R&Q walks its plug-ins with one position for every broadcast. Our plug-in gives the user's
// status back while R&Q disconnects, not inside PE_QUIT (whose set would broadcast
// PE_XSTATUSMSG_SENDING from within it): the plug-in listed after ours still hears PE_QUIT,
// and the profile R&Q saves holds the user's status.
TEST_F(ModuleWithRnqToday, RnqQuittingDuringTheMusicLetsThePlugInsAfterOursHearIt) {
  RnqToday rnq(kRnqUsersOptions, true, "rnqtoday", "zz_after");
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
  ExpectInOrder(rnq.PluginLog("zz_after"),
                {"event name=PE_QUIT", "event name=PE_DISCONNECTED", "event name=PE_FINALIZE"});
  AwaitCycles(2);
  Close();
}

// The user picks another picture while the track shows and quits R&Q at once, before the
// module has seen the pick: the picture the track was written to gets the user's texts back,
// and the picture the user picked stays current, in R&Q and in its saved profile.
TEST_F(ModuleWithRnqToday, RnqQuittingRightAfterTheUserPickedAnotherPicturePutsEveryPictureBack) {
  RnqToday rnq(kRnqUsersOptions);
  ASSERT_TRUE(rnq.process().Run(kOtherPicture));
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  const Lines profile = rnq.QuitAndReadProfile("xstatus 9\n");
  EXPECT_TRUE(Holds(profile, "current=9"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
  EXPECT_TRUE(Holds(profile, ProfileLine(9, "Сам", "Ушёл")));
  AwaitCycles(2);
  Close();
}

// R&Q switches to another account while the track shows: R&Q saves the old account's profile
// before our plug-in hears of the switch, so the track stands in it. The plug-in writes down
// what it owes that account and gives the user's status back at its next session; the other
// account never keeps the track.
TEST_F(ModuleWithRnqToday, AnAccountSwitchDuringTheMusicOwesTheOldAccountItsStatus) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  ASSERT_TRUE(rnq.process().Run("account 888888\n"));
  AwaitCycles(2);
  session_.Send("stop\n");
  AwaitCycles(3);
  EXPECT_NE(rnq.State().status, kTrack.status) << "the other account kept the track";
  ASSERT_TRUE(rnq.process().Run("account 777777\n"));
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  AwaitCycles(2);
  Close();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// Windows ends its session while the track shows: R&Q is ended without PE_QUIT or
// PE_FINALIZE, and the profile it saved a moment after the track was set holds the track. Our
// plug-in wrote down what it held before it set the track, so R&Q's next start shows the
// user's status again, and saves it.
TEST_F(ModuleWithRnqToday, ALogOffDuringTheMusicLosesNoneOfTheUsersTexts) {
  RnqToday rnq(kRnqUsersOptions);
  LogOffDuringTheMusicAndStartAgain(rnq);
}

// The same with R&Q in a folder the ANSI code page cannot spell (run under code page 1252):
// R&Q names the account's folder to our plug-in with "?" in it, and what the plug-in owes
// must still be written down where its next session finds it.
TEST_F(ModuleWithRnqTodayBeyondTheCodePage, ALogOffDuringTheMusicLosesNoneOfTheUsersTexts) {
  const std::string logFolder = TestFolder();
  const std::wstring folder = WideFromAnsi(logFolder) + L"\\R&Q 音楽";
  ASSERT_NE(WideFromAnsi(AnsiFromWide(folder)), folder) << "the code page spells the folder";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  RnqToday rnq(kRnqUsersOptions, folder, logFolder);
  LogOffDuringTheMusicAndStartAgain(rnq);
}

// A sync tool holds the written-down file when R&Q starts again: it is read once it is free,
// and the user's status comes back then; the track is never taken for the user's meanwhile.
TEST_F(ModuleWithRnqToday, AnOwedFileHeldByAnotherProgramIsGivenBackOnceItIsFree) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  rnq.LogOffAfterTheSave();
  Close();
  HeldFile owed(rnq.AccountFile("tunepost_rnq.owed"));
  ASSERT_TRUE(owed.held());
  rnq.Restart();
  ASSERT_TRUE(rnq.process().WaitForLine("plugin name", kWaitMs));
  Sleep(1500);
  EXPECT_EQ(rnq.State(), kTrack);
  owed.Release();
  EXPECT_TRUE(rnq.Shows(kUsers, 5000)) << rnq.State();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// The file cannot be written while a sync tool holds it: then the track is not set either,
// for R&Q could save it and end without a word. Once the file is free the track shows.
TEST_F(ModuleWithRnqToday, NoTrackIsSetWhileWhatItOwesCannotBeWrittenDown) {
  RnqToday rnq(kRnqUsersOptions);
  ASSERT_TRUE(rnq.process().WaitForLine("plugin name", kWaitMs));
  HeldFile owed(rnq.AccountFile("tunepost_rnq.owed"), CREATE_NEW);
  ASSERT_TRUE(owed.held());
  Play();
  AwaitCycles(3);
  EXPECT_EQ(rnq.State(), kUsers);
  EXPECT_EQ(rnq.Sets(), 0u);
  owed.Release();
  EXPECT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  Close();
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
}

// The player ends at once while the track shows: our plug-in sees it go and gives the
// user's status back by itself; the next start of the player finds nothing to mend.
TEST_F(ModuleWithRnqToday, APlayerCrashGivesTheUsersStatusBackWithinSeconds) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  session_.Send("crash\n");
  EXPECT_EQ(session_.Finish(), 9u);
  EXPECT_TRUE(rnq.Shows(kUsers, 5000)) << rnq.State();
  const size_t setsAfterCrash = rnq.Sets();
  ASSERT_TRUE(session_.Start(kKinoPlaylist));
  session_.Send("stop\n");
  AwaitCycles(2);
  Close();
  EXPECT_EQ(rnq.State(), kUsers);
  EXPECT_EQ(rnq.Sets(), setsAfterCrash) << "the restart wrote to R&Q";
}

// The player ends at once while R&Q fails every call for a moment: the give-back our plug-in
// makes when it sees the player gone fails, and is tried again until R&Q answers.
TEST_F(ModuleWithRnqToday, APlayerCrashWhileRnqFailsIsGivenBackOnceRnqAnswers) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  ASSERT_TRUE(rnq.process().Run("fail 2000\n"));
  session_.Send("crash\n");
  EXPECT_EQ(session_.Finish(), 9u);
  EXPECT_TRUE(rnq.Shows(kUsers, 8000)) << rnq.State();
  EXPECT_GE(CountLines(rnq.process().Log(), "callback kind=01 code=6F answer=07"), 1u)
      << "R&Q never failed the give-back";
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// R&Q is slow inside our plug-in's reading or setting, or does not pump messages at all,
// longer than the module waits: the player goes on, nothing it half knows is taken for the
// user's, and stop and close give the user's status back.
TEST_F(ModuleWithRnqToday, ASlowOrHungRnqIsWaitedForNoLongerThanTheLimit) {
  RnqToday rnq(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  for (const char* fault : {"slow 1500 get\n", "slow 1500 set\n", "hang 1500\n"}) {
    SCOPED_TRACE(fault);
    session_.Send("stop\n");
    rnq.process().Send(fault);
    AwaitCycles(3);
    session_.Send("play\n");
    AwaitCycles(2);
    ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  }
  session_.Send("stop\n");
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  Close();
  EXPECT_EQ(rnq.State(), kUsers);
}

// Scripts may make texts longer than R&Q keeps (100 and 255 characters): what R&Q keeps is
// what the module wrote, not a change made by hand, so it is written once and the user's
// status comes back at stop.
TEST_F(ModuleWithRnqToday, TextsRnqCutsAreNoChangeByHand) {
  WriteScript("Status=\"" + std::string(150, 'x') + "\"\r\nStatus2=\"" + std::string(300, 'y') +
              "\"\r\n");
  RnqToday rnq(kRnqUsersOptions);
  Play();
  const Shown cut{5, std::string(100, 'x'), std::string(255, 'y')};
  ASSERT_TRUE(rnq.Shows(cut)) << rnq.State();
  AwaitCycles(3);
  EXPECT_EQ(rnq.Sets(), 1u);
  session_.Send("stop\n");
  EXPECT_TRUE(rnq.Shows(kUsers)) << rnq.State();
  Close();
}

// A "?" in the user's texts may stand for a character R&Q could not pass through the code
// page (an emoji the user typed): the track written there would replace it for good. The
// picture is left alone, and R&Q keeps the user's texts.
TEST_F(ModuleWithRnqToday, TextsHoldingAQuestionMarkAreNeverWrittenOver) {
  RnqToday rnq("--picture 5 --status \"Дома ?\" --status2 \"Вернусь к вечеру\"");
  Play();
  AwaitCycles(3);
  EXPECT_EQ(rnq.Sets(), 0u);
  EXPECT_EQ(rnq.State(), (Shown{5, "Дома ?", "Вернусь к вечеру"}));
  Close();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома ?", "Вернусь к вечеру")));
}

// Picture 0 keeps texts of its own that R&Q's interface hides: without the profile they are
// not known exactly, so picture 0 is never set, and its texts stay the user's.
TEST_F(ModuleWithRnqToday, PictureZeroIsNeverSetWithTextsNotReadExactly) {
  RnqToday rnq("--picture 0 --status Дома --status2 \"Вернусь к вечеру\"");
  Play();
  AwaitCycles(3);
  Close();
  EXPECT_EQ(CountLines(rnq.process().Log(), "set picture=0"), 0u);
  EXPECT_EQ(rnq.State(), (Shown{0, "Дома", "Вернусь к вечеру"}));
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, ProfileLine(0, "Дома", "Вернусь к вечеру")));
}

// The user picks no picture while the track shows, on an account with a password (R&Q's
// profile is encrypted): picture 0's texts are hidden from plug-ins, so once picture 5 had
// its texts back picture 0 could not be made current again. The pick stays the user's, the
// track is not written again, and what picture 5 is owed stays written down.
TEST_F(ModuleWithRnqToday, PickingNoPictureDuringTheMusicKeepsNoPicture) {
  RnqToday rnq(kRnqUsersOptions + std::string(" --password secret"));
  ASSERT_TRUE(rnq.process().Run("xstatus 0\nxshort Нет меня\nxlong Ушёл в магазин\nxstatus 5\n"));
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack)) << rnq.State();
  ASSERT_TRUE(rnq.process().Run("xstatus 0\n"));
  const Shown noPicture{0, "Нет меня", "Ушёл в магазин"};
  AwaitCycles(3);
  EXPECT_EQ(rnq.State(), noPicture);
  Close();
  EXPECT_EQ(rnq.State(), noPicture);
  EXPECT_NE(GetFileAttributesA(rnq.AccountFile("tunepost_rnq.owed").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

// Saved texts the module must not write over, kept in R&Q's profile: an emoji or a letter
// the code page lacks (R&Q's interface answers "??" or a best-fit letter; our plug-in finds
// the exact texts in the profile, or, when the account's password keeps it unreadable, sees
// the "?"), and picture 0's texts, which the interface hides and "any status" leaves alone.
// Through play, stop and close nothing is set, the tip says why where a set was refused,
// and R&Q keeps the user's texts, as it saves them at its quit too.
TEST_F(ModuleWithRnqToday, SavedTextsNotReadExactlyStayTheUsersThroughTheMusic) {
  struct Case {
    Shown users;
    const char* password;
    bool refused;
  };
  const Case cases[] = {
      {{5, "Дома %U0001F3E0", "Вернусь к вечеру"}, "", true},
      {{5, "caf%u00E9", "Вернусь к вечеру"}, "", true},
      {{5, "Дома %U0001F3E0", "Вернусь к вечеру"}, "secret", true},
      {{0, "Нет меня", "Ушёл в магазин"}, "", false},
  };
  playerOptions_ = "--log-tray-tips";
  int index = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.users) + " password=" + each.password);
    std::string options = "--picture " + std::to_string(each.users.picture) + " --status \"" +
                          each.users.status + "\" --status2 \"" + each.users.status2 + "\"";
    if (*each.password) options += std::string(" --password ") + each.password;
    RnqToday rnq(options, true, "exact" + std::to_string(index++));
    rnq.SaveAndRestart();
    // The cycles and tips of this case's player alone.
    DeleteFileA(session_.LogPath().c_str());
    Play();
    AwaitCycles(3);
    session_.Send("stop\n");
    AwaitCycles(2);
    const Lines tips = TrayTips(session_);
    Close();
    EXPECT_EQ(rnq.State(), each.users);
    EXPECT_EQ(CountLines(rnq.process().Log(), "set picture="), 0u) << "written over";
    EXPECT_EQ(std::count(tips.begin(), tips.end(), kRefusedTip), each.refused ? 1 : 0);
    const Lines profile = rnq.QuitAndReadProfile("", each.password);
    EXPECT_TRUE(Holds(profile, "current=" + std::to_string(each.users.picture)));
    EXPECT_TRUE(
        Holds(profile, ProfileLine(each.users.picture, each.users.status, each.users.status2)));
  }
}

// The user changes the texts right before the music, and R&Q saves its profile seconds
// later: until then our plug-in cannot tell the new texts saved, refuses the set (the tip
// says why) and the next cycles try again; once the profile matches, the track is written,
// and the stop gives back the user's new texts, in R&Q and in the profile.
TEST_F(ModuleWithRnqToday, TextsChangedRightBeforeTheMusicAreWrittenOverOnlyOnceSaved) {
  const Shown changed{5, "Занят", "Перезвоню"};
  playerOptions_ = "--log-tray-tips";
  RnqToday rnq(kRnqUsersOptions + std::string(" --save-delay 4000"));
  rnq.SaveAndRestart();
  ASSERT_TRUE(rnq.process().Run("xshort Занят\nxlong Перезвоню\n"));
  Play();
  ASSERT_TRUE(rnq.Shows(kTrack, 15000)) << rnq.State();
  ExpectInOrder(rnq.process().Log(),
                {"user xlong", "profile save", "set picture=5 short=\"Кино\""});
  const Lines tips = TrayTips(session_);
  EXPECT_NE(std::find(tips.begin(), tips.end(), kRefusedTip), tips.end()) << "never waited";
  session_.Send("stop\n");
  EXPECT_TRUE(rnq.Shows(changed)) << rnq.State();
  Close();
  const Lines profile = rnq.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, "current=5"));
  EXPECT_TRUE(Holds(profile, ProfileLine(5, changed.status, changed.status2)));
}

// Builds from 2019 on have no extended status; an R&Q without our plug-in has its status
// form only while the user has it open, and that form is the user's: neither is written
// to, and nothing is typed into the open form.
TEST_F(ModuleWithRnqToday, RnqWithoutExtendedStatusOrWithoutThePlugInIsLeftAlone) {
  RnqToday wim(kRnqUsersOptions + std::string(" --wim"), true, "wim");
  RnqToday bare(kRnqUsersOptions, false, "bare");
  Play();
  AwaitCycles(2);
  ASSERT_TRUE(bare.process().Run("form-open\n"));
  AwaitCycles(3);
  // The user presses SET on what the form shows: what the user had, nothing typed in.
  ASSERT_TRUE(bare.process().Run("form-set\n"));
  Close();
  EXPECT_EQ(wim.Sets(), 0u);
  EXPECT_EQ(bare.State(), kUsers);
  const Lines profile = bare.QuitAndReadProfile();
  EXPECT_TRUE(Holds(profile, ProfileLine(5, "Дома", "Вернусь к вечеру")));
}

// Two R&Qs of today, each running our plug-in: each is worked through its own plug-in alone,
// shows the track in the picture its user picked, and gets its own status back.
TEST_F(ModuleWithRnqToday, TwoRnqsOfTodayAreEachWorkedThroughTheirOwnPlugIn) {
  RnqToday first(kRnqUsersOptions, true, "first");
  RnqToday second(kRnqUsersOptions, true, "second");
  ASSERT_TRUE(second.process().Run(std::string(kOtherPicture) + "xstatus 9\n"));
  Play();
  ASSERT_TRUE(first.Shows(kTrack)) << first.State();
  ASSERT_TRUE(second.Shows(Shown{9, "Кино", "Кино - Группа крови"})) << second.State();
  Close();
  EXPECT_EQ(first.State(), kUsers);
  EXPECT_EQ(second.State(), (Shown{9, "Сам", "Ушёл"}));
  for (RnqToday* rnq : {&first, &second})
    EXPECT_EQ(CountLines(rnq->process().Log(), "form"), 0u) << "status form opened";
}

// QIP, an older R&Q worked through its status form, and R&Q of today, all at once.
TEST_F(ModuleWithRnqToday, QipOlderRnqAndRnqOfTodayAtOnce) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 111 ") + kRnqUsersOptions);
  ClientProcess older(RNQ_EXE, TestFolder("rnq"), "rnq.exe",
                      "--status Дома --status2 \"Вернусь к вечеру\"");
  RnqToday today(kRnqUsersOptions);
  Play();
  ASSERT_TRUE(today.Shows(kTrack)) << today.State();
  AwaitCycles(1);
  Close();
  EXPECT_EQ(today.State(), kUsers);
  for (const ClientProcess* client : {&qip, &older}) {
    Lines confirms;
    for (const std::string& line : client->Log()) {
      if (StartsWith(line, "confirm ")) confirms.push_back(line);
    }
    ASSERT_GE(confirms.size(), 2u);
    bool trackConfirmed = false;
    for (const std::string& line : confirms)
      trackConfirmed |=
          line.find(" status=\"Кино\" status2=\"Кино - Группа крови\"") != std::string::npos;
    EXPECT_TRUE(trackConfirmed) << confirms.front();
    EXPECT_NE(confirms.back().find("status=\"Дома\" status2=\"Вернусь к вечеру\""),
              std::string::npos)
        << confirms.back();
  }
}

// With "status is" as the only condition, the track itself makes the condition false: the
// stop and the switch-off give the user's status back all the same, in R&Q of today, in an
// older R&Q and in QIP.
TEST_F(ModuleWithRnqToday, WithStatusIsAsTheConditionEveryClientGetsItsStatusBack) {
  constexpr int kEnable = 1000;
  WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini",
             std::string(kPostingSettings) +
                 "IfStatus.Value=1\r\nIfAny.Value=0\r\n"
                 "IfStatus.Caption=Установлен статус = [Дома]\r\n");
  auto qip = StartQip("112");
  ClientProcess older(RNQ_EXE, TestFolder("rnq"), "rnq.exe", kUsersOptions);
  RnqToday today(kRnqUsersOptions);
  const auto showTrack = [&] {
    return today.State() == kTrack &&
           LastConfirm(*qip).find(kTrackConfirmTail) != std::string::npos &&
           LastConfirm(older).find(kTrackConfirmTail) != std::string::npos;
  };
  const auto showUsers = [&] {
    return today.State() == kUsers && LastConfirm(*qip) == kUsersQipConfirm &&
           LastConfirm(older) == kUsersRnqConfirm;
  };
  const auto shown = [&] {
    return "R&Q of today " + ::testing::PrintToString(today.State()) + "; QIP " +
           LastConfirm(*qip) + "; older R&Q " + LastConfirm(older);
  };
  Play();
  ASSERT_TRUE(WaitUntil(showTrack)) << shown();
  session_.Send("stop\n");
  EXPECT_TRUE(WaitUntil(showUsers)) << "after the stop: " << shown();
  session_.Send("play\n");
  ASSERT_TRUE(WaitUntil(showTrack)) << shown();
  session_.Send("config\n");
  DialogView view{WaitForDialog(kDialogTitle)};
  ASSERT_NE(view.dialog, nullptr);
  view.Click(kEnable);
  view.Click(IDOK);
  ASSERT_TRUE(WaitUntilGone(view.dialog));
  EXPECT_TRUE(WaitUntil(showUsers)) << "after the switch-off: " << shown();
  Close();
}

// Our plug-in refuses a set when it cannot read exactly the texts the set would write over:
// that R&Q keeps its status, the tray tip says why (once, not at every cycle), each cycle
// tries again, and once a set is taken the track shows, the tip goes, and the close gives
// the user's status back.
TEST_F(ModuleWithRnqToday, ASetRefusedOverItsTextsIsToldInTheTipAndTriedAgain) {
  const std::string refused = kRefusedTip;
  playerOptions_ = "--log-tray-tips";
  FakeRnqLink link(kUsers, LinkAnswers::kTextsUnknown);
  ASSERT_TRUE(link.made());
  Play();
  AwaitCycles(3);
  EXPECT_GE(link.Sets(), 2u) << "not tried again";
  EXPECT_EQ(link.State(), kUsers);
  Lines tips = TrayTips(session_);
  ASSERT_FALSE(tips.empty());
  EXPECT_EQ(tips.back(), refused);
  EXPECT_EQ(std::count(tips.begin(), tips.end(), refused), 1) << "told more than once";
  link.Answer(LinkAnswers::kAsThePlugIn);
  EXPECT_TRUE(WaitUntil([&] { return link.State() == kTrack; })) << link.State();
  EXPECT_TRUE(WaitUntil([&] { return TrayTips(session_).back() == "\"\""; })) << "the tip stayed";
  Close();
  EXPECT_EQ(link.State(), kUsers);
}

// Answers no plug-in sends, from a window of our plug-in's class: the module takes none of
// them and throws nothing into the player, which goes on; that "R&Q" is never written to, and
// QIP gets the track and, at the close, the user's status back.
TEST_F(ModuleWithRnqToday, ForgedAnswersAreRefusedAndThePlayerGoesOn) {
  auto qip = StartQip("113");
  FakeRnqLink link(kUsers, LinkAnswers::kClaimWithoutBytes);
  ASSERT_TRUE(link.made());
  Play();
  EXPECT_TRUE(WaitUntil([&] {
    return LastConfirm(*qip).find(kTrackConfirmTail) != std::string::npos;
  })) << "the track never came";
  for (LinkAnswers forged : {LinkAnswers::kClaimWithoutBytes, LinkAnswers::kHugeClaimWithoutBytes,
                             LinkAnswers::kOversize, LinkAnswers::kGarbage}) {
    SCOPED_TRACE(static_cast<int>(forged));
    link.Answer(forged);
    const size_t asked = link.Requests();
    AwaitCycles(2);
    EXPECT_GT(link.Requests(), asked) << "the module stopped asking";
  }
  EXPECT_EQ(link.Sets(), 0u);
  Close();
  EXPECT_EQ(LastConfirm(*qip), kUsersQipConfirm);
}

// An answer that claims bytes it does not carry reaches the module only from its own process
// (another plug-in's window of our link class), where pointers pass as they are: the module
// refuses it unread and throws nothing into the player, which goes on; QIP gets the track,
// and the close gives its status back.
TEST_F(ModuleWithRnqToday, AnAnswerClaimingBytesItLacksLeavesThePlayerRunning) {
  session_.AddPlugin(PROBE_DLL, "gen_probe.dll");
  const std::string probeLog = session_.plugins() + "\\gen_probe.dll.out";
  // A count the player could allocate, and one it cannot.
  for (DWORD claim : {16u << 20, 0x7FFFFFF0u}) {
    SCOPED_TRACE(claim);
    WriteBytes(session_.plugins() + "\\gen_probe.dll.ini",
               "[probe]\r\nquiet=1\r\nforge_rnq_link=" + std::to_string(claim) + "\r\n");
    DeleteFileA(probeLog.c_str());
    auto qip = StartQip("114");
    Play();
    EXPECT_TRUE(WaitUntil([&] {
      return LastConfirm(*qip).find(kTrackConfirmTail) != std::string::npos;
    })) << "the track never came";
    AwaitCycles(2);
    Close();
    EXPECT_EQ(LastConfirm(*qip), kUsersQipConfirm);
    EXPECT_GE(CountLines(ReadLines(probeLog), "forged answer taken=0"), 2u);
  }
}

}  // namespace
