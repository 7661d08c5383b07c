// tunepost_rnq.dll: the plug-in R&Q loads from its plugins folder. R&Q calls pluginFun with
// its events; at PE_INITIALIZE the plug-in makes a hidden window on R&Q's main thread, which
// the module finds among the top-level windows and sends its requests to (rnq_link.h). The
// window procedure runs on that thread, so it may call R&Q back. After PE_QUIT (from the
// window, while R&Q disconnects), at PE_FINALIZE and when the player's process ends, the
// user's own extended status is given back. What is held is written down in the account's
// folder before R&Q is given the track (R&Q may save its profile and end without a word: a
// log-off, a crash, a switch of account) and given back at that account's next session.
//
// R&Q names the account's folder in the ANSI code page, where a letter the code page lacks
// becomes "?": the folder it names cannot be opened then. The real folder is found among
// the places R&Q keeps accounts in, with wide paths; when none can be found, what is owed
// goes to a place of the plug-in's own, keyed by the account.
#include <windows.h>

#include <memory>
#include <string>

#include "messenger/rnq_link.h"
#include "rnq_plugin/account_files_win.h"
#include "rnq_plugin/callback_address.h"
#include "rnq_plugin/rnq_api.h"
#include "rnq_plugin/rnq_profile.h"
#include "rnq_plugin/status_keeper.h"
#include "support/file.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

typedef const void*(__stdcall* RnqCallback)(const void* message);

constexpr char kDisplayName[] = "Tunepost Open";
constexpr UINT_PTR kPlayerWatchTimer = 1;
// Often enough that a crashed player leaves R&Q with the user's status back within seconds.
constexpr UINT kPlayerWatchPeriod = 500;
// The module waits for the answer inside its own send; a module that hangs is not waited for.
constexpr UINT kAnswerTimeout = 1000;
// Posted at PE_INITIALIZE, so that what an earlier session owes is given back once R&Q runs
// its message loop rather than in the middle of loading its plug-ins.
constexpr UINT kGiveBackOwed = WM_APP + 1;
// Posted at PE_QUIT: a give-back made inside PE_QUIT would broadcast PE_XSTATUSMSG_SENDING
// from within R&Q's broadcast of PE_QUIT and make the plug-ins after this one miss it. R&Q
// pumps messages while it disconnects, before it saves the profile.
constexpr UINT kGiveBackAtQuit = WM_APP + 2;
// While the owed file is there but cannot be opened (a sync tool holds it): read again.
constexpr UINT_PTR kOwedRetryTimer = 2;
constexpr UINT kOwedRetryPeriod = 1000;
// In the account's folder (or the plug-in's own place): for each picture written to, the user's own
// status and what R&Q showed of the plug-in's, as set requests of the module's would carry them.
constexpr wchar_t kOwedFileName[] = L"tunepost_rnq.owed";
// Far above what a set request of R&Q's lengths takes.
constexpr DWORD kOwedFileLimit = 64 * 1024;
// R&Q's profile in the account's folder, and the most of it that is read: it holds the
// contact list too, but a few megabytes at most.
constexpr wchar_t kProfileFileName[] = L"db5";
constexpr DWORD kProfileFileLimit = 32 * 1024 * 1024;

// A process handle closed when replaced or let go.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle() { Reset(); }

  // Keeps a handle to the process with this id (the one held until now when it is the same).
  void Watch(DWORD id) {
    if (handle_ && id == id_) return;
    Reset();
    handle_ = OpenProcess(SYNCHRONIZE, FALSE, id);
    id_ = handle_ ? id : 0;
  }
  // False when the process could not be opened: there is nothing to watch then.
  bool Watching() const { return handle_ != nullptr; }
  bool Ended() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }
  void Reset() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
    id_ = 0;
  }

 private:
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

// What the plug-in keeps between R&Q's PE_INITIALIZE and PE_FINALIZE.
struct Session {
  RnqCallback callback = nullptr;
  HWND window = nullptr;
  // The account's real folder (ending in a backslash); empty when it could not be found.
  std::wstring accountFolder;
  // Where what is owed is written down: in the account's folder, or in a place of our own.
  std::wstring owedPath;
  // From PE_INITIALIZE until what an earlier session owes has had its try: the module's
  // requests wait for that try, so that it never reads the track for the user's own.
  bool owedPending = false;
  // The owed file is there but could not be read yet: it is neither written over nor
  // deleted, and nothing is set until it has been read.
  bool owedUnread = false;
  // Until PE_FINALIZE: R&Q has saved the profile by then, so what is written down stays.
  bool recording = false;
  std::unique_ptr<StatusKeeper> keeper;
  ProcessHandle player;
};

Session session;

HINSTANCE ThisModule() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::string CallRnq(const std::string& message) {
  if (!session.callback) return std::string();
  // R&Q's reply buffer is overwritten by the next call: copied before anything else happens.
  return CopyRnqMessage(session.callback(message.data()));
}

// The player watch runs only while something is held and there is a player to watch. A
// player that has ended stays watched while the give-back fails, so that it is tried again.
void UpdatePlayerWatch() {
  if (!session.window) return;
  const bool holding = session.keeper && session.keeper->Holding();
  if (!holding) session.player.Reset();
  if (holding && session.player.Watching()) {
    SetTimer(session.window, kPlayerWatchTimer, kPlayerWatchPeriod, nullptr);
  } else {
    KillTimer(session.window, kPlayerWatchTimer);
  }
}

// atTheEnd: R&Q quits or ends the account's session, the last moment its profile keeps a
// change; otherwise an R&Q in its auto-away waits for the user's return (the player's watch
// tries again meanwhile).
void GiveBack(bool atTheEnd = false) {
  if (session.keeper) session.keeper->GiveBack(atTheEnd);
  UpdatePlayerWatch();
}

// Replaced whole: the file is the old one or the new one, never a part.
bool WriteOwed(const std::string& bytes) {
  return ReplaceFileBytes(session.owedPath, bytes);
}

// The profile R&Q saved for the account, for texts its interface cannot show exactly.
bool ReadProfile(RnqProfile& profile) {
  std::string bytes;
  return !session.accountFolder.empty() &&
         ReadWholeFileW(session.accountFolder + kProfileFileName, kProfileFileLimit, bytes) ==
             FileRead::kRead &&
         ReadRnqProfile(bytes, profile);
}

FileRead ReadOwed(std::string& bytes) {
  return ReadWholeFileW(session.owedPath, kOwedFileLimit, bytes);
}

// The keeper's record: what is held written down, nothing held the file removed. After
// PE_FINALIZE nothing is touched (R&Q saved its profile already), nor while an earlier
// session's file waits to be read.
bool RecordOwed(const HeldStatuses& held) {
  if (!session.recording || session.owedUnread || session.owedPath.empty()) return false;
  if (!held.empty()) return WriteOwed(EncodeHeldStatuses(held));
  DeleteFileW(session.owedPath.c_str());
  return true;
}

// At the session's end: what is still held was written down already; written again in its
// last form, unless an earlier session's file still waits to be read.
void WriteDownWhatIsHeld() {
  if (!session.keeper || session.owedUnread || session.owedPath.empty()) return;
  const HeldStatuses held = session.keeper->Held();
  if (!held.empty()) WriteOwed(EncodeHeldStatuses(held));
}

// What an earlier session of the account wrote down is held now, and given back once R&Q
// runs its loop. A file that cannot be read is tried again every second meanwhile.
void TakeOverWhatIsOwed() {
  std::string bytes;
  HeldStatuses owed;
  const FileRead read = ReadOwed(bytes);
  session.owedUnread = read == FileRead::kUnreadable;
  if (session.owedUnread) {
    SetTimer(session.window, kOwedRetryTimer, kOwedRetryPeriod, nullptr);
    return;
  }
  KillTimer(session.window, kOwedRetryTimer);
  if (read == FileRead::kNone) return;
  if (!DecodeHeldStatuses(bytes, owed)) {
    DeleteFileW(session.owedPath.c_str());
    return;
  }
  session.keeper->Hold(owed);
  session.owedPending = true;
  PostMessageA(session.window, kGiveBackOwed, 0, 0);
}

// Given back, or changed by the user since: the keeper's record removes the file. R&Q that
// did not answer keeps it owed, for the next try (at PE_QUIT, or the next session).
void GiveBackOwed() {
  if (!session.owedPending) return;
  session.owedPending = false;
  GiveBack();
}

// The request's operation and number even when the rest is unreadable, so that the module
// learns which of its requests was refused.
RnqLinkAnswer RefusedAnswer(const std::string& bytes) {
  RnqLinkAnswer answer;
  answer.Outcome = RnqLinkOutcome::kBadRequest;
  // Version, operation, then the number's four bytes, low first.
  if (bytes.size() < 6) return answer;
  if (static_cast<uint8_t>(bytes[1]) == static_cast<uint8_t>(RnqLinkOperation::kSet))
    answer.Operation = RnqLinkOperation::kSet;
  for (int i = 5; i >= 2; --i) answer.Number = answer.Number << 8 | static_cast<uint8_t>(bytes[i]);
  return answer;
}

RnqLinkAnswer ServeRequest(const std::string& bytes) {
  if (session.owedUnread) TakeOverWhatIsOwed();
  GiveBackOwed();
  RnqLinkRequest request;
  if (!DecodeRnqLinkRequest(bytes, request) || !session.keeper) return RefusedAnswer(bytes);
  // What R&Q shows may still be an earlier session's track: not the user's to read, nor to
  // write over, until the file that says so has been read.
  if (session.owedUnread) {
    RnqLinkAnswer answer;
    answer.Operation = request.Operation;
    answer.Number = request.Number;
    return answer;
  }
  const RnqLinkAnswer answer = session.keeper->Serve(request);
  if (request.Operation == RnqLinkOperation::kSet && answer.Outcome == RnqLinkOutcome::kDone &&
      session.keeper->Holding()) {
    session.player.Watch(request.PlayerProcess);
  }
  UpdatePlayerWatch();
  return answer;
}

LRESULT OnCopyData(HWND window, HWND module, const COPYDATASTRUCT* data) {
  if (!data || data->dwData != kRnqLinkRequestTag) return FALSE;
  const std::string bytes =
      data->lpData ? std::string(static_cast<const char*>(data->lpData), data->cbData) : "";
  std::string reply = EncodeRnqLinkAnswer(ServeRequest(bytes));
  COPYDATASTRUCT answer = {};
  answer.dwData = kRnqLinkReplyTag;
  answer.cbData = static_cast<DWORD>(reply.size());
  answer.lpData = &reply[0];
  DWORD_PTR result = 0;
  SendMessageTimeoutA(module, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                      reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG | SMTO_NORMAL,
                      kAnswerTimeout, &result);
  return TRUE;
}

void OnPlayerWatch() {
  if (session.player.Ended()) GiveBack();
}

LRESULT CALLBACK LinkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_COPYDATA:
        return OnCopyData(window, reinterpret_cast<HWND>(wParam),
                          reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      case WM_TIMER:
        if (wParam == kPlayerWatchTimer) {
          OnPlayerWatch();
        } else if (wParam == kOwedRetryTimer) {
          TakeOverWhatIsOwed();
        } else {
          break;
        }
        return 0;
      case kGiveBackOwed:
        GiveBackOwed();
        return 0;
      case kGiveBackAtQuit:
        GiveBack(true);
        return 0;
    }
  } catch (...) {
    // R&Q is not C++: nothing may unwind into it.
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterLinkClass() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = LinkWindowProc;
  windowClass.hInstance = ThisModule();
  windowClass.lpszClassName = kRnqLinkWindowClass;
  return RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Hidden but not message-only: the module finds it by walking the top-level windows.
HWND CreateLinkWindow(const std::string& accountFolder) {
  if (!RegisterLinkClass()) return nullptr;
  return CreateWindowExA(WS_EX_TOOLWINDOW, kRnqLinkWindowClass, accountFolder.c_str(), WS_POPUP, 0,
                         0, 0, 0, nullptr, nullptr, ThisModule(), nullptr);
}

#ifdef _WIN64
// The size of the image R&Q's executable occupies, from its PE headers.
uint64_t ExecutableImageSize(HMODULE executable) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(executable);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      reinterpret_cast<const BYTE*>(executable) + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}
#endif

// The callback as R&Q gave it: the whole address in a 32-bit R&Q, the low half in a 64-bit
// one, where the rest is found from R&Q's executable. Null when it cannot be found.
RnqCallback FindCallback(uint32_t given) {
#ifdef _WIN64
  const HMODULE executable = GetModuleHandleA(nullptr);
  uint64_t address = 0;
  if (!executable || !RebuildCallbackAddress(given, reinterpret_cast<uintptr_t>(executable),
                                             ExecutableImageSize(executable), address)) {
    return nullptr;
  }
  return reinterpret_cast<RnqCallback>(static_cast<uintptr_t>(address));
#else
  return reinterpret_cast<RnqCallback>(static_cast<uintptr_t>(given));
#endif
}

void EndSession() {
  WriteDownWhatIsHeld();
  session.recording = false;
  GiveBack(true);
  if (session.window) {
    KillTimer(session.window, kPlayerWatchTimer);
    KillTimer(session.window, kOwedRetryTimer);
    DestroyWindow(session.window);
    UnregisterClassA(kRnqLinkWindowClass, ThisModule());
  }
  session.window = nullptr;
  session.player.Reset();
  session.keeper.reset();
  session.callback = nullptr;
  session.accountFolder.clear();
  session.owedPath.clear();
  session.owedPending = false;
  session.owedUnread = false;
}

// Replies live in static storage and never change, so a nested call cannot spoil the reply of
// an outer one before R&Q copies it.
const std::string& UnloadReply() {
  static const std::string reply = RnqMessage(kRnqAbort).Framed();
  return reply;
}

const std::string& NameReply() {
  static const std::string reply = RnqMessage(kRnqData).Text(kDisplayName).Framed();
  return reply;
}

const void* OnInitialize(const std::string& body) {
  RnqInitialize initialize;
  if (!ParseRnqInitialize(body, initialize) || initialize.ApiVersion != kRnqApiVersion)
    return UnloadReply().data();
  EndSession();
  session.callback = FindCallback(initialize.Callback);
  if (!session.callback) return UnloadReply().data();
  session.window = CreateLinkWindow(initialize.AccountFolder);
  if (!session.window) {
    session.callback = nullptr;
    return UnloadReply().data();
  }
  session.keeper = std::make_unique<StatusKeeper>(CallRnq, RecordOwed, ReadProfile, Utf8ToAnsi);
  session.accountFolder =
      FindAccountFolder(initialize.AccountFolder, ProgramFolder(), ApplicationDataFolder());
  session.owedPath =
      session.accountFolder.empty()
          ? OwnOwedPath(ApplicationDataFolder(), initialize.AccountFolder, initialize.Account)
          : session.accountFolder + kOwedFileName;
  session.recording = true;
  TakeOverWhatIsOwed();
  return NameReply().data();
}

const void* OnEvent(const std::string& body) {
  if (IsRnqEvent(body, kRnqInitialize)) return OnInitialize(body);
  // R&Q saves its profile after PE_QUIT, pumping messages first: the give-back is kept.
  if (IsRnqEvent(body, kRnqQuit) && session.window)
    PostMessageA(session.window, kGiveBackAtQuit, 0, 0);
  // A switch of account or a restart comes without PE_QUIT; giving back is harmless where
  // PE_QUIT already did.
  if (IsRnqEvent(body, kRnqFinalize)) EndSession();
  return nullptr;
}

}  // namespace

extern "C" const void* __stdcall pluginFun(const void* message) {
  try {
    return OnEvent(CopyRnqMessage(message));
  } catch (...) {
    return nullptr;
  }
}
