// The stand-in R&Q of today: sessions, the extended status, the plug-ins' callback.
#include "rnq_today.h"

#include <cstring>

#include "client_controls.h"
#include "client_core.h"
#include "rnq_frames.h"
#include "rnq_text.h"

namespace rnq {
namespace {

using standin::LogLine;
using standin::Outcome;
using standin::WriteLog;

RnqToday* g_client = nullptr;
DWORD g_mainThread = 0;

// R&Q answers every call into one buffer of its own that the next call overwrites; the
// largest answer (PG_STATUS with both texts at their limits) fits easily.
std::uint8_t g_reply[1024];
// From another thread the real program blocks and its buffer races; this one answers at once
// from a buffer of that thread's own, so that a test sees the mistake instead of a hang.
const std::uint8_t kOtherThreadReply[] = {2, 0, 0, 0, kError, kUnknown};

constexpr UINT_PTR kSaveTimer = 1;
constexpr std::uint32_t kBuildOscar = 1128;
constexpr std::uint32_t kBuildWim = 1129;
// Days since 1899-12-30 of a day in each build's year (2018 and 2019).
constexpr double kDateOscar = 43234.0;
constexpr double kDateWim = 43800.0;
// The message pump between PE_FINALIZE and freeing the DLLs, as R&Q gives it.
constexpr DWORD kFinalPumpMs = 100;
// The messages pumped while R&Q disconnects at its quit.
constexpr DWORD kQuitPumpMs = 100;
// From build 1126 each account's folder is <R&Q's folder>\Accounts\<account>\.
const wchar_t* const kAccountsFolder = L"Accounts\\";
// The status R&Q switches to with auto-away, and the one it has otherwise while connected.
constexpr std::uint8_t kStatusAway = 4;
constexpr std::uint8_t kStatusOnline = 0;
constexpr std::uint8_t kStatusOffline = 6;

const char* const kMainClass = "TRnQmain";

std::vector<std::uint8_t> ErrorAnswer(std::uint8_t code) {
  return FrameWriter(kError, code).Bytes();
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;  // the script has ended already
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

void* __stdcall Callback(void* message) {
  try {
    const std::vector<std::uint8_t> body = BodyOf(message);
    if (GetCurrentThreadId() != g_mainThread) {
      LogLine line("callback thread=other");
      if (body.size() >= 2)
        line.Word("kind", Hex(body[0]).c_str()).Word("code", Hex(body[1]).c_str());
      WriteLog(line);
      return const_cast<std::uint8_t*>(kOtherThreadReply);
    }
    const std::vector<std::uint8_t> answer =
        g_client ? g_client->Answer(body) : ErrorAnswer(kUnknown);
    std::memcpy(g_reply, answer.data(), answer.size());
    return g_reply;
  } catch (...) {
    return nullptr;
  }
}

// The account's number in PE_INITIALIZE: 0 when the account is not a number.
std::uint32_t AccountNumber(const std::string& account) {
  long number = 0;
  if (!standin::ParseNumber(account, number) || number < 0) return 0;
  return static_cast<std::uint32_t>(number);
}

}  // namespace

std::wstring RnqFolderWide() {
  wchar_t buffer[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  const std::wstring path(buffer, length);
  const std::wstring::size_type slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool RnqToday::Start(HINSTANCE instance, const TodaySetup& setup) {
  g_client = this;
  g_mainThread = GetCurrentThreadId();
  instance_ = instance;
  setup_ = setup;
  if (!standin::RegisterClientWindows(instance, *this, kMainClass, kFormClass) ||
      !RegisterButtonClass(instance))
    return false;
  main_ = CreateWindowExA(0, kMainClass, "", WS_OVERLAPPEDWINDOW, 300, 220, 220, 120, nullptr,
                          nullptr, instance, nullptr);
  if (!main_) return false;
  standin::NameWindow(main_, "main");
  ShowWindow(main_, SW_SHOWNOACTIVATE);
  WriteLog(LogLine("rnq-today start")
               .Text("account", setup_.account)
               .Text("exe", standin::ProgramPath())
               .Number("build", setup_.wim ? kBuildWim : kBuildOscar));
  StartSession();
  return true;
}

void RnqToday::Stop() {
  if (form_) CloseForm("quit");
  EndSession(true);
  if (main_) DestroyWindow(main_);
  main_ = nullptr;
  g_client = nullptr;
  standin::ReleaseClientWindows();
}

std::wstring RnqToday::AccountFolder() const {
  return RnqFolderWide() + kAccountsFolder + FromAnsi(setup_.account) + L"\\";
}

std::wstring RnqToday::ProfilePath() const {
  return AccountFolder() + L"db5";
}

// Read once, at the session's start: what the profile holds overrides the command line's.
void RnqToday::ReadAccountProfile() {
  XStatus saved;
  const ProfileRead read = ReadProfile(ProfilePath(), setup_.password, saved);
  if (read == ProfileRead::kOk) setup_.status = saved;
  const char* const results[] = {"ok", "none", "damaged"};
  WriteLog(LogLine("profile read")
               .Typed("path", ProfilePath())
               .Word("result", results[static_cast<int>(read)])
               .Number("picture", setup_.status.current));
}

// The account's folder and profile, the caption, the plug-ins, and the login.
void RnqToday::StartSession() {
  CreateDirectoryW((RnqFolderWide() + kAccountsFolder).c_str(), nullptr);
  CreateDirectoryW(AccountFolder().c_str(), nullptr);
  away_ = false;
  ReadAccountProfile();
  SetWindowTextA(main_, ("R&Q - " + setup_.account).c_str());
  WriteLog(LogLine("session start")
               .Text("account", setup_.account)
               .Text("title", standin::WindowTextOf(main_)));
  plugins_.LoadAll(RnqFolderWide() + L"plugins\\", setup_.disabled, InitializeMessage());
  if (!setup_.offline) Connect();
}

void RnqToday::EndSession(bool quitting) {
  if (quitting) plugins_.Broadcast("PE_QUIT", FrameWriter(kEvent, kQuit).Bytes());
  if (online_) Disconnect();
  // R&Q's disconnect pumps messages before the profile is saved: what a plug-in posted
  // itself at PE_QUIT is carried out and saved.
  if (quitting) PumpFor(kQuitPumpMs);
  SaveProfile(quitting ? "close" : "switch");
  plugins_.Broadcast("PE_FINALIZE", FrameWriter(kEvent, kFinalize).Bytes());
  PumpFor(kFinalPumpMs);
  plugins_.FreeAll();
  WriteLog(LogLine("session end").Text("account", setup_.account));
}

std::vector<std::uint8_t> RnqToday::InitializeMessage() const {
  // Only the low 32 bits of the address, in a 64-bit build too: R&Q's own framing.
  const auto callback = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&Callback));
  return FrameWriter(kEvent, kInitialize)
      .Int(callback)
      .Int(kApiVersion)
      .String(ToAnsi(RnqFolderWide()))
      .String(ToAnsi(AccountFolder()))
      .Int(AccountNumber(setup_.account))
      .Bytes();
}

void RnqToday::Connect() {
  online_ = true;
  WriteLog(LogLine("connect"));
  // The extended status goes out with the login.
  SendXStatus();
  plugins_.Broadcast("PE_CONNECTED", FrameWriter(kEvent, kConnected).Bytes());
}

void RnqToday::Disconnect() {
  online_ = false;
  WriteLog(LogLine("disconnect"));
  plugins_.Broadcast("PE_DISCONNECTED", FrameWriter(kEvent, kDisconnected).Bytes());
}

// Each plug-in sees the texts about to go out and may replace them (02 + short + long, UTF-8)
// for this one sending; a later plug-in sees the earlier one's replacement. The long text
// goes with R&Q's variables expanded, the short one encoded twice, as R&Q sends them.
void RnqToday::SendXStatus() {
  if (setup_.wim) return;
  const int picture = setup_.status.current;
  std::wstring shortText = LiveShort();
  std::wstring longText = ExpandVariables(LiveLong());
  std::string replacedBy;
  plugins_.Walk([&](std::size_t index) {
    const std::vector<std::uint8_t> message = FrameWriter(kEvent, kXStatusSending)
                                                  .Int(0)
                                                  .Byte(static_cast<std::uint8_t>(picture))
                                                  .String(Utf8Twice(shortText))
                                                  .String(ToUtf8(longText))
                                                  .Bytes();
    const std::vector<std::uint8_t> answer = plugins_.Call(index, "PE_XSTATUSMSG_SENDING", message);
    FrameReader reader(answer.data(), answer.size());
    std::uint8_t kind = 0;
    std::string newShort, newLong;
    if (!reader.Byte(kind) || kind != kData || !reader.String(newShort)) return;
    if (!reader.String(newLong)) newLong.clear();
    shortText = FromUtf8(newShort);
    longText = FromUtf8(newLong);
    replacedBy = plugins_.File(index);
  });
  LogLine line("send");
  line.Number("picture", picture).Typed("short", shortText).Typed("long", longText);
  if (!replacedBy.empty()) line.Word("replaced-by", replacedBy.c_str());
  WriteLog(line);
}

void RnqToday::SetXStatus(int picture, const std::wstring& shortText,
                          const std::wstring& longText) {
  if (setup_.wim) {
    WriteLog(LogLine("set").Number("picture", picture).Word("changed", "0").Word("reason", "wim"));
    return;
  }
  // The user's input ends auto-away: the earlier picture is back before the set applies.
  if (away_) EndAway();
  XStatus& status = setup_.status;
  const std::wstring newShort = CutTo(shortText, kShortLimit);
  const std::wstring newLong = CutTo(longText, kLongLimit);
  const bool changed = status.current != picture || status.shortText[picture] != newShort ||
                       status.longText[picture] != newLong;
  WriteLog(LogLine("set")
               .Number("picture", picture)
               .Typed("short", newShort)
               .Typed("long", newLong)
               .Number("changed", changed ? 1 : 0));
  if (!changed) return;
  status.shortText[picture] = newShort;
  status.longText[picture] = newLong;
  status.current = picture;
  ScheduleSave();
  if (online_) SendXStatus();
}

void RnqToday::ScheduleSave() {
  if (savePending_) return;
  savePending_ = true;
  SetTimer(main_, kSaveTimer, setup_.saveDelayMs, nullptr);
}

void RnqToday::SaveProfile(const char* reason) {
  if (savePending_) KillTimer(main_, kSaveTimer);
  savePending_ = false;
  const std::wstring path = ProfilePath();
  const bool saved = WriteProfile(path, setup_.status, setup_.password);
  WriteLog(LogLine("profile save")
               .Typed("path", path)
               .Word("reason", reason)
               .Number("picture", setup_.status.current)
               .Word("result", saved ? "ok" : "failed"));
}

std::vector<std::uint8_t> RnqToday::Answer(const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> answer;
  if (Failing()) {
    answer = ErrorAnswer(kUnknown);
  } else if (body.size() < 2) {
    answer = ErrorAnswer(kTooShort);
  } else if (body[0] == kGet && body[1] == kStatus) {
    answer = AnswerStatus();
  } else if (body[0] == kGet && body[1] == kXStatus) {
    answer = AnswerXStatus(body);
  } else if (body[0] == kGet && body[1] == kBuild) {
    answer = FrameWriter(kData)
                 .Int(setup_.wim ? kBuildWim : kBuildOscar)
                 .Date(setup_.wim ? kDateWim : kDateOscar)
                 .Bytes();
  } else if (body[0] == kCommand && body[1] == kSetXStatus) {
    answer = CommandSetXStatus(body);
  } else {
    answer = ErrorAnswer(kUnknown);
  }
  LogLine line("callback");
  line.Word("kind", body.empty() ? "none" : Hex(body[0]).c_str())
      .Word("code", body.size() < 2 ? "none" : Hex(body[1]).c_str())
      .Word("answer", Hex(answer[4]).c_str());
  if (answer[4] == kError) line.Word("error", Hex(answer[5]).c_str());
  WriteLog(line);
  return answer;
}

// Picture 0 hides its texts here: they are saved and sent, but PG_STATUS answers none.
std::vector<std::uint8_t> RnqToday::AnswerStatus() {
  standin::SlowIfAsked("get");
  const int picture = setup_.wim ? 0 : setup_.status.current;
  const bool shown = picture != 0;
  std::uint8_t status = online_ ? kStatusOnline : kStatusOffline;
  if (online_ && away_) status = kStatusAway;
  return FrameWriter(kData)
      .Byte(status)
      .Byte(0)
      .Byte(static_cast<std::uint8_t>(picture))
      .String(shown ? ToAnsi(LiveShort()) : std::string())
      .String(shown ? ToAnsi(LiveLong()) : std::string())
      .Bytes();
}

// The short text of the picture asked (through R&Q's language file, which translates none of
// these), but the long text of the current one with R&Q's variables expanded: R&Q's own
// quirk.
std::vector<std::uint8_t> RnqToday::AnswerXStatus(const std::vector<std::uint8_t>& body) {
  FrameReader reader(body.data() + 2, body.size() - 2);
  std::uint8_t asked = 0;
  if (!reader.Byte(asked)) return ErrorAnswer(kTooShort);
  standin::SlowIfAsked("get");
  if (setup_.wim) return FrameWriter(kAbort).Bytes();
  const XStatus& status = setup_.status;
  const int picture = asked == kCurrentPicture ? status.current : asked;
  std::wstring shortText;
  if (picture == status.current) {
    shortText = LiveShort();
  } else if (IsPicture(picture)) {
    shortText = status.shortText[picture];
  }
  return FrameWriter(kData)
      .Byte(static_cast<std::uint8_t>(picture))
      .String(ToAnsi(shortText))
      .String(ToAnsi(ExpandVariables(LiveLong())))
      .Bytes();
}

std::vector<std::uint8_t> RnqToday::CommandSetXStatus(const std::vector<std::uint8_t>& body) {
  FrameReader reader(body.data() + 2, body.size() - 2);
  std::uint8_t picture = 0;
  if (!reader.Byte(picture)) return ErrorAnswer(kTooShort);
  std::string shortText, longText;
  // Missing strings count as empty; a count that runs past the end is a broken message.
  if ((reader.Left() > 0 && !reader.String(shortText)) ||
      (reader.Left() > 0 && !reader.String(longText)))
    return ErrorAnswer(kTooShort);
  standin::SlowIfAsked("set");
  if (IsPicture(picture)) SetXStatus(picture, FromAnsi(shortText), FromAnsi(longText));
  return FrameWriter(kAbort).Bytes();
}

LRESULT RnqToday::MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kSaveTimer) {
    SaveProfile("timer");
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

const std::wstring& RnqToday::LiveShort() const {
  return away_ ? awayShort_ : setup_.status.shortText[setup_.status.current];
}

const std::wstring& RnqToday::LiveLong() const {
  return away_ ? awayLong_ : setup_.status.longText[setup_.status.current];
}

void RnqToday::LogState() {
  LogLine line("state");
  line.Number("picture", setup_.status.current)
      .Typed("short", LiveShort())
      .Typed("long", LiveLong())
      .Number("online", online_ ? 1 : 0);
  if (away_) line.Number("away", 1);
  WriteLog(line);
}

Outcome RnqToday::UserSetText(const std::string& word, const std::string& argument) {
  std::wstring text;
  if (!standin::DecodeTypedWide(argument, text)) return Outcome::kError;
  WriteLog(LogLine("user " + word).Typed("text", text));
  if (away_) EndAway();
  const int picture = setup_.status.current;
  if (word == "xlong") {
    SetXStatus(picture, setup_.status.shortText[picture], text);
  } else {
    SetXStatus(picture, text, setup_.status.longText[picture]);
  }
  return Outcome::kContinue;
}

// As R&Q changes accounts: the session ends without PE_QUIT, and the new one starts.
Outcome RnqToday::SwitchAccount(const std::string& argument) {
  if (argument.empty() || argument.find_first_of("\\/:*?\"<>|") != std::string::npos)
    return Outcome::kError;
  WriteLog(LogLine("user account").Text("account", argument));
  if (form_) CloseForm("switch");
  EndSession(false);
  setup_.account = argument;
  setup_.offline = false;
  StartSession();
  return Outcome::kContinue;
}

// A fault for the plug-ins' tests: every callback for that long answers an error.
Outcome RnqToday::FailFor(const std::string& argument) {
  long milliseconds = 0;
  if (!standin::ParseNumber(argument, milliseconds) || milliseconds < 0) return Outcome::kError;
  WriteLog(LogLine("fail").Number("ms", milliseconds));
  failUntil_ = GetTickCount() + static_cast<DWORD>(milliseconds);
  failing_ = milliseconds > 0;
  return Outcome::kContinue;
}

// R&Q's option to clear the extended status when away: picture 0 with a copy of the current
// texts (none saved), then the status away; at the end the earlier picture comes back, and
// the event fires only for a picture above 0.
Outcome RnqToday::AutoAway(bool start) {
  if (setup_.wim || away_ == start) return Outcome::kError;
  if (!start) {
    WriteLog(LogLine("autoaway end").Number("picture", awayFrom_));
    EndAway();
    if (online_ && setup_.status.current > 0) SendXStatus();
    return Outcome::kContinue;
  }
  XStatus& status = setup_.status;
  away_ = true;
  awayFrom_ = status.current;
  awayShort_ = status.shortText[status.current];
  awayLong_ = status.longText[status.current];
  status.current = 0;
  WriteLog(LogLine("autoaway start").Number("from", awayFrom_));
  if (online_) SendXStatus();
  WriteLog(LogLine("status").Number("status", kStatusAway));
  return Outcome::kContinue;
}

void RnqToday::EndAway() {
  away_ = false;
  if (setup_.status.current == 0) setup_.status.current = awayFrom_;
  WriteLog(LogLine("status").Number("status", kStatusOnline));
}

bool RnqToday::Failing() {
  if (failing_ && static_cast<LONG>(GetTickCount() - failUntil_) >= 0) failing_ = false;
  return failing_;
}

Outcome RnqToday::Execute(const std::string& word, const std::string& argument) {
  long number = 0;
  if (word == "xstatus") {
    if (!standin::ParseNumber(argument, number) || !IsPicture(number)) return Outcome::kError;
    WriteLog(LogLine("user xstatus").Number("picture", number));
    SetXStatus(static_cast<int>(number), setup_.status.shortText[number],
               setup_.status.longText[number]);
    return Outcome::kContinue;
  }
  if (word == "xlong" || word == "xshort") return UserSetText(word, argument);
  if (word == "account") return SwitchAccount(argument);
  if (word == "fail") return FailFor(argument);
  if (!argument.empty()) return Outcome::kError;
  if (word == "form-open") return OpenForm();
  if (word == "autoaway" || word == "autoaway-end") return AutoAway(word == "autoaway");
  if (word == "form-set" || word == "form-close") {
    if (!form_) return Outcome::kError;
    WriteLog(LogLine("user " + word));
    if (word == "form-set") {
      ApplyForm();
    } else {
      CloseForm("esc");
    }
  } else if (word == "connect") {
    WriteLog(LogLine("user connect"));
    if (!online_) Connect();
  } else if (word == "disconnect") {
    WriteLog(LogLine("user disconnect"));
    if (online_) Disconnect();
  } else if (word == "state") {
    LogState();
  } else if (word == "crash") {
    WriteLog(LogLine("crash"));
    TerminateProcess(GetCurrentProcess(), 9);
  } else if (word == "logoff") {
    // The end of the Windows session: R&Q only hides its tray icon and is ended, with no
    // PE_QUIT, no PE_FINALIZE and no save; its profile keeps what the last timed save wrote.
    WriteLog(LogLine("logoff"));
    TerminateProcess(GetCurrentProcess(), 0);
  } else {
    return Outcome::kError;
  }
  return Outcome::kContinue;
}

}  // namespace rnq
