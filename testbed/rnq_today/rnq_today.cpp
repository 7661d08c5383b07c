// The stand-in R&Q of today: sessions, the extended status, the plug-ins' callback.
#include "rnq_today.h"

#include <cstring>

#include "client_controls.h"
#include "client_core.h"
#include "rnq_frames.h"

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
const char* const kAccountsFolder = "Accounts\\";

const char* const kMainClass = "TRnQmain";

std::string Convert(const std::string& text, UINT from, UINT to) {
  if (text.empty()) return text;
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(from, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(from, 0, text.data(), size, &wide[0], count);
  const int bytes = WideCharToMultiByte(to, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, wide.data(), count, &out[0], bytes, nullptr, nullptr);
  return out;
}

std::string ToUtf8(const std::string& ansi) {
  return Convert(ansi, CP_ACP, CP_UTF8);
}

std::string FromUtf8(const std::string& utf8) {
  return Convert(utf8, CP_UTF8, CP_ACP);
}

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

std::string RnqFolder() {
  return standin::FolderOf(standin::ProgramPath());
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

std::string RnqToday::AccountFolder() const {
  return RnqFolder() + kAccountsFolder + setup_.account + "\\";
}

// The account's folder and profile, the caption, the plug-ins, and the login.
void RnqToday::StartSession() {
  CreateDirectoryA((RnqFolder() + kAccountsFolder).c_str(), nullptr);
  CreateDirectoryA(AccountFolder().c_str(), nullptr);
  const std::string profile = AccountFolder() + "xstatus.txt";
  XStatus saved;
  const bool read = ReadProfile(profile, saved);
  if (read) setup_.status = saved;
  WriteLog(LogLine("profile read")
               .Text("path", profile)
               .Word("result", read ? "ok" : "none")
               .Number("picture", setup_.status.current));
  SetWindowTextA(main_, ("R&Q - " + setup_.account).c_str());
  WriteLog(LogLine("session start")
               .Text("account", setup_.account)
               .Text("title", standin::WindowTextOf(main_)));
  plugins_.LoadAll(RnqFolder() + "plugins\\", setup_.disabled, InitializeMessage());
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
      .String(RnqFolder())
      .String(AccountFolder())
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
// for this one sending; a later plug-in sees the earlier one's replacement.
void RnqToday::SendXStatus() {
  if (setup_.wim) return;
  const int picture = setup_.status.current;
  std::string shortText = ToUtf8(setup_.status.shortText[picture]);
  std::string longText = ToUtf8(setup_.status.longText[picture]);
  std::string replacedBy;
  plugins_.Walk([&](std::size_t index) {
    const std::vector<std::uint8_t> message = FrameWriter(kEvent, kXStatusSending)
                                                  .Int(0)
                                                  .Byte(static_cast<std::uint8_t>(picture))
                                                  .String(shortText)
                                                  .String(longText)
                                                  .Bytes();
    const std::vector<std::uint8_t> answer = plugins_.Call(index, "PE_XSTATUSMSG_SENDING", message);
    FrameReader reader(answer.data(), answer.size());
    std::uint8_t kind = 0;
    std::string newShort, newLong;
    if (!reader.Byte(kind) || kind != kData || !reader.String(newShort)) return;
    if (!reader.String(newLong)) newLong.clear();
    shortText = newShort;
    longText = newLong;
    replacedBy = plugins_.File(index);
  });
  LogLine line("send");
  line.Number("picture", picture)
      .Text("short", FromUtf8(shortText))
      .Text("long", FromUtf8(longText));
  if (!replacedBy.empty()) line.Word("replaced-by", replacedBy.c_str());
  WriteLog(line);
}

void RnqToday::SetXStatus(int picture, const std::string& shortText, const std::string& longText) {
  if (setup_.wim) {
    WriteLog(LogLine("set").Number("picture", picture).Word("changed", "0").Word("reason", "wim"));
    return;
  }
  XStatus& status = setup_.status;
  const std::string newShort = CutTo(shortText, kShortLimit);
  const std::string newLong = CutTo(longText, kLongLimit);
  const bool changed = status.current != picture || status.shortText[picture] != newShort ||
                       status.longText[picture] != newLong;
  WriteLog(LogLine("set")
               .Number("picture", picture)
               .Text("short", newShort)
               .Text("long", newLong)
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
  const std::string path = AccountFolder() + "xstatus.txt";
  const bool saved = WriteProfile(path, setup_.status);
  WriteLog(LogLine("profile save")
               .Text("path", path)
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

std::vector<std::uint8_t> RnqToday::AnswerStatus() {
  standin::SlowIfAsked("get");
  const XStatus& status = setup_.status;
  const int picture = setup_.wim ? 0 : status.current;
  const std::string none;
  return FrameWriter(kData)
      .Byte(online_ ? 0 : 6)
      .Byte(0)
      .Byte(static_cast<std::uint8_t>(picture))
      .String(setup_.wim ? none : status.shortText[picture])
      .String(setup_.wim ? none : status.longText[picture])
      .Bytes();
}

// The short text of the picture asked, but the long text of the current one: R&Q's own quirk.
std::vector<std::uint8_t> RnqToday::AnswerXStatus(const std::vector<std::uint8_t>& body) {
  FrameReader reader(body.data() + 2, body.size() - 2);
  std::uint8_t asked = 0;
  if (!reader.Byte(asked)) return ErrorAnswer(kTooShort);
  standin::SlowIfAsked("get");
  if (setup_.wim) return FrameWriter(kAbort).Bytes();
  const XStatus& status = setup_.status;
  const int picture = asked == kCurrentPicture ? status.current : asked;
  const std::string shortText = IsPicture(picture) ? status.shortText[picture] : std::string();
  return FrameWriter(kData)
      .Byte(static_cast<std::uint8_t>(picture))
      .String(shortText)
      .String(status.longText[status.current])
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
  if (IsPicture(picture)) SetXStatus(picture, shortText, longText);
  return FrameWriter(kAbort).Bytes();
}

LRESULT RnqToday::MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kSaveTimer) {
    SaveProfile("timer");
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RnqToday::LogState() {
  const XStatus& status = setup_.status;
  WriteLog(LogLine("state")
               .Number("picture", status.current)
               .Text("short", status.shortText[status.current])
               .Text("long", status.longText[status.current])
               .Number("online", online_ ? 1 : 0));
}

Outcome RnqToday::UserSetText(const std::string& word, const std::string& argument) {
  std::string text;
  if (!standin::DecodeTyped(argument, text)) return Outcome::kError;
  WriteLog(LogLine("user " + word).Text("text", text));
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
