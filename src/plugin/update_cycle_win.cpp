// One update cycle: the track's tags into the script, the script's texts into the clients
// and the tray; and the host window's subclass that drives it.
#include "plugin/update_cycle_win.h"

#include <cstdlib>

#include "messenger/restore_journal_win.h"
#include "messenger/rnq_link_win.h"
#include "messenger/status_control.h"
#include "plugin/apollo_commands.h"
#include "plugin/gen_tunepost.h"
#include "plugin/menu_entries_win.h"
#include "plugin/posting_pause_win.h"
#include "plugin/sole_owner_win.h"
#include "plugin/timer_window_win.h"
#include "plugin/track_info_win.h"
#include "plugin/tray_win.h"
#include "script/math_parser.h"
#include "script/script_cycle.h"
#include "settings/settings_file.h"

int32_t BusyCount = 0;
WNDPROC PreviousWindowProc = nullptr;
bool HostHookActive = false;
void (*CycleObserver)(const TStatus& texts) = nullptr;

namespace {

// The shell's notice of a click on the balloon (NIN_BALLOONUSERCLICK).
constexpr UINT kBalloonClick = WM_USER + 5;

// Without a usable DelayV the cycle runs every 5 seconds.
constexpr int32_t kDefaultDelaySeconds = 5;

// A message can reach the host window in the middle of a cycle: the cycle's own queries, and
// what other threads send while the cycle waits for a request's answer (our R&Q plug-in's)
// or for the shell. A closing message, or the dialog's menu command, then waits for the
// cycle's end: run at once, it would give back, or take, slots the cycle is working on.
bool CycleRunning = false;
bool CloseAwaited = false;
bool ConfigAwaited = false;

// Marks the cycle from its start to its end, on every path.
class CycleRun {
 public:
  CycleRun() { CycleRunning = true; }
  ~CycleRun() { CycleRunning = false; }
  CycleRun(const CycleRun&) = delete;
  CycleRun& operator=(const CycleRun&) = delete;
};

// From the session's query to its end (or its calling off): the clients have the user's
// status back, and no cycle writes the track again, however long another program holds the
// session's end up.
bool SessionEnding = false;

// Every slot reads its client and decides; then one journal write records all the writes
// decided on, and only then are they made. A pause picked meanwhile stops the writes not yet
// made; a journal that cannot record them stops them all, and the tray tip says why, as it
// does for an R&Q whose set was refused over its texts.
void WriteIntoClients() {
  CycleWrites writes;
  for (TClient& slot : CurrentSettings.ClientSlots) {
    if (!PostingPaused && !CloseAwaited) ApplyStatus(slot, CurrentSettings.CurrentTexts);
  }
  const JournalAhead journal = writes.CarryOut([] { return !PostingPaused && !CloseAwaited; });
  ShowCycleOutcome(journal, AnyRnqTextsRefused());
}

// The cycle's work on the clients.
void TendClients() {
  // While the user has paused posting, the clients keep their own status: no slot is taken
  // or written, only a client that missed the pause's restore is asked again (and a pause
  // picked while a client is waited on stops the slots after it). What waits to be given
  // back (file edits, a crashed run's entries) is given back all the same.
  if (PostingPaused) {
    RestoreHeldSlots();
    RetryPendingFileEdits();
    RetryRestoreJournal();
  } else {
    DiscoverClients();
    if (SettingChecked(SetStatus) || SettingChecked(SetLongStatus)) WriteIntoClients();
  }
  // Written only when what is to be given back has changed.
  KeepRestoreJournal();
}

void RunCycle() {
  CurrentSettings.Playing = CollectTrackInfo();
  HandTagsToScript(*ScriptEngine, CurrentSettings.TagValues);
  ScriptEngine->Run();
  Text oldTray = CurrentSettings.CurrentTexts.Tray;
  CurrentSettings.CurrentTexts = ReadScriptResults(*ScriptEngine);
  // Another player with the same settings keeps the clients: this copy never discovers one,
  // so it has no slot to write or give back, and every restore (closing, switching off, the
  // pause) finds nothing to do. Its script and tray go on for its own track.
  if (OwnsClients()) TendClients();
  // An unchanged tray text takes down a balloon that may still be showing; with none
  // showing, the shell is not bothered.
  if (SettingChecked(SetTray) && SameText(oldTray, CurrentSettings.CurrentTexts.Tray) &&
      TrayBalloonMayShow()) {
    ShowTrayText("");
  }
  if (CycleObserver) CycleObserver(CurrentSettings.CurrentTexts);
}

void RestoreAllSlots() {
  for (TClient& slot : CurrentSettings.ClientSlots) RestoreStatus(slot);
  KeepRestoreJournal();
}

// Whether the subclass was made with the wide calls, which keep a Unicode window Unicode
// for everyone; an ANSI subclass would turn the player's captions and every later plug-in's
// texts into code page 1251 with "?" for the rest.
bool HostHookUnicode = false;

// The message Explorer broadcasts when it starts again, with every tray icon gone.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

// The host is going away: the user's own status comes back now. A WM_CLOSE is none of these:
// a plug-in may refuse it and the player keeps running, and a player that accepts it destroys
// its window inside it (WM_DESTROY) or calls quit afterwards.
bool IsClosingMessage(UINT message, WPARAM wParam) {
  return message == WM_DESTROY || message == WM_QUERYENDSESSION || message == WM_QUIT ||
         (message == WM_ENDSESSION && wParam != FALSE);
}

// The track queries of a cycle, which must not touch the timer.
bool IsIgnoredQuery(UINT message, LPARAM lParam) {
  return message == WM_WA_IPC &&
         (lParam == IPC_ISPLAYING || lParam == IPC_GETLISTPOS || lParam == IPC_GETPLAYLISTFILE ||
          lParam == IPC_GETPLAYLISTTITLE || lParam == IPC_GET_EXTENDED_FILE_INFO ||
          lParam == IPC_GETPLAYLISTFILEW || lParam == IPC_GETPLAYLISTTITLEW ||
          lParam == IPC_GET_EXTENDED_FILE_INFOW || lParam == IPC_GET_PLAYING_FILENAME ||
          lParam == IPC_GET_PLAYING_TITLE);
}

// Previous, Play, Pause, Stop and Next, as buttons and the menu send them (high word 0), as
// the keyboard sends them (high word 1), and their Shift and Ctrl variants.
bool IsPlayCommand(WPARAM wParam) {
  WORD source = HIWORD(wParam);
  if (source != 0 && source != kAcceleratorCommand) return false;
  WPARAM id = LOWORD(wParam);
  for (WPARAM offset : {WPARAM(0), kShiftCommandOffset, kCtrlCommandOffset}) {
    if (id >= WINAMP_BUTTON1 + offset && id <= WINAMP_BUTTON5 + offset) return true;
  }
  return false;
}

bool IsRestartCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return IsPlayCommand(wParam);
  if (message == WM_WA_IPC) return lParam == IPC_PLAYING_FILE || lParam == IPC_TRACK_NOTICE;
  return message == kApolloCommandMessage && wParam >= kApolloFirstPlayCommand &&
         wParam <= kApolloLastPlayCommand;
}

void BringHostForward(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
}

void OpenHostMenu(HWND window) {
  HMENU menu = reinterpret_cast<HMENU>(HostQuery(IPC_GET_HMENU, 0));
  POINT cursor{};
  GetCursorPos(&cursor);
  SetForegroundWindow(window);
  TrackPopupMenu(menu, 0, cursor.x, cursor.y, 0, window, nullptr);
}

void OnTrayCallback(HWND window, LPARAM lParam) {
  switch (LOWORD(lParam)) {
    case WM_MOUSEMOVE:
      ShowTrayText(CurrentSettings.CurrentTexts.Tray);
      break;
    case WM_LBUTTONUP:
    case kBalloonClick:
      BringHostForward(window);
      break;
    case WM_RBUTTONUP:
      OpenHostMenu(window);
      break;
    default:
      break;
  }
}

// A WM_CLOSE the window outlived: a plug-in refused it, or the player calls quit next and
// destroys its window afterwards (older players' order). Any later message means the player
// runs on; a quit that comes first gives the closing restore's try before letting go.
bool CloseOutlived = false;

// The window is gone after this message: nothing is left to unhook.
void ForgetHostWindow() {
  PreviousWindowProc = nullptr;
}

void CloseNow(HWND window) {
  StopUpdateTimer(window);
  if (SettingChecked(SaveRestore)) RestoreAllSlots();
}

void OnClosing(HWND window) {
  if (CycleRunning) {
    CloseAwaited = true;
    return;
  }
  CloseNow(window);
}

void OpenConfiguration() {
  if (CycleRunning) {
    ConfigAwaited = true;
    return;
  }
  HostRecord.config();
}

void ReactToHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) return ForgetHostWindow();
  // A player that accepted WM_CLOSE destroyed its window inside it: the closing restore ran at
  // WM_DESTROY and nothing may arm the timer again.
  if (!IsWindow(window)) return;
  CloseOutlived = message == WM_CLOSE;
  // The session's end is asked for: held until it is told to be carried out or called off.
  if (message == WM_QUERYENDSESSION) SessionEnding = true;
  if (message == WM_ENDSESSION) SessionEnding = false;
  if (IsClosingMessage(message, wParam)) return OnClosing(window);
  if (message == TaskbarCreatedMessage()) SetUpTrayIcon();
  switch (PickedEntry(message, wParam)) {
    case MenuPick::Settings:
      OpenConfiguration();
      break;
    case MenuPick::Pause:
      TogglePostingPause();
      break;
    case MenuPick::None:
      break;
  }
  if (SettingChecked(SetTray) && message == kTrayCallbackMessage) OnTrayCallback(window, lParam);
  if (IsIgnoredQuery(message, lParam)) return;
  if (IsRestartCommand(message, wParam, lParam)) StopUpdateTimer(window);
  if (CurrentSettings.UpdateTimerId == 0) StartUpdateTimer(window);
}

}  // namespace

UINT UpdateInterval() {
  int32_t delay = TextToIntDef(SettingText(DelayV), kDefaultDelaySeconds);
  // 32-bit arithmetic, as the timer takes it.
  return static_cast<UINT>(static_cast<uint32_t>(std::abs(static_cast<int64_t>(delay))) * 1000u);
}

void StopUpdateTimer(HWND) {
  if (CurrentSettings.UpdateTimerId != 0) KillTimer(TimerWindow(), CurrentSettings.UpdateTimerId);
  CurrentSettings.UpdateTimerId = 0;
  BusyCount = 0;
}

void StartUpdateTimer(HWND window) {
  if (BusyCount > 0 || SessionEnding) return;
  UINT interval = UpdateInterval();
  if (CurrentSettings.UpdateTimerId != 0) StopUpdateTimer(window);
  HWND timerWindow = TimerWindow();
  if (!timerWindow) return;
  CurrentSettings.UpdateTimerId =
      static_cast<uint32_t>(SetTimer(timerWindow, kUpdateTimerId, interval, UpdateTick));
}

namespace {

// A closing message that came in the middle of the cycle is carried out now; nothing arms
// the timer after it.
bool CloseIfAwaited() {
  if (!CloseAwaited) return false;
  CloseAwaited = false;
  ConfigAwaited = false;
  try {
    CloseNow(HostWindow());
  } catch (...) {
  }
  return true;
}

// What came in the middle of the cycle is carried out at its end. Nothing arms the timer
// after a quit that came meanwhile either (the session's end: the player quits its plug-ins
// inside the message).
void EndCycle() {
  // A restart command inside the cycle cleared the count already.
  if (BusyCount > 0) --BusyCount;
  if (CloseIfAwaited() || !HostHookActive) return;
  HWND host = HostWindow();
  StartUpdateTimer(host);
  if (ConfigAwaited) {
    ConfigAwaited = false;
    HostRecord.config();
  }
}

}  // namespace

void CALLBACK UpdateTick(HWND, UINT, UINT_PTR timerId, DWORD) {
  try {
    if (timerId != kUpdateTimerId) return;
    StopUpdateTimer(HostWindow());
    ++BusyCount;
    // A cycle found disabled stays stopped, still counted busy, until the next restart.
    if (!SettingChecked(Enable) || !ScriptEngine) return;
    {
      CycleRun run;
      RunCycle();
    }
    EndCycle();
  } catch (...) {
    // A cycle that stopped part-way leaves the timer stopped; a close that waited for it
    // comes all the same.
    CloseIfAwaited();
  }
}

namespace {

LRESULT CallHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PreviousWindowProc) {
    return HostHookUnicode ? DefWindowProcW(window, message, wParam, lParam)
                           : DefWindowProcA(window, message, wParam, lParam);
  }
  return HostHookUnicode ? CallWindowProcW(PreviousWindowProc, window, message, wParam, lParam)
                         : CallWindowProcA(PreviousWindowProc, window, message, wParam, lParam);
}

WNDPROC CurrentHostProcedure(HWND host) {
  return reinterpret_cast<WNDPROC>(HostHookUnicode ? GetWindowLongPtrW(host, GWLP_WNDPROC)
                                                   : GetWindowLongPtrA(host, GWLP_WNDPROC));
}

WNDPROC ReplaceHostProcedure(HWND host, WNDPROC procedure) {
  LONG_PTR value = reinterpret_cast<LONG_PTR>(procedure);
  return reinterpret_cast<WNDPROC>(HostHookUnicode ? SetWindowLongPtrW(host, GWLP_WNDPROC, value)
                                                   : SetWindowLongPtrA(host, GWLP_WNDPROC, value));
}

void EnterHostChain(HWND host) {
  if (PreviousWindowProc) return;
  HostHookUnicode = IsWindowUnicode(host) != FALSE;
  PreviousWindowProc = ReplaceHostProcedure(host, HostWindowProc);
}

// A plug-in that subclassed the window after this one calls HostWindowProc as its own
// "previous" procedure: putting the host's procedure back then would cut it (and every
// plug-in after it) off. The module then stays in the chain, passing every message on.
void LeaveHostChain(HWND host) {
  if (!PreviousWindowProc) return;
  if (!IsWindow(host)) return ForgetHostWindow();
  if (CurrentHostProcedure(host) != HostWindowProc) return;
  ReplaceHostProcedure(host, PreviousWindowProc);
  PreviousWindowProc = nullptr;
}

}  // namespace

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The host sees every message first and unchanged; the plug-in only reacts afterwards, and
  // not at all while it is switched off but still in the chain.
  LRESULT result = CallHostProcedure(window, message, wParam, lParam);
  if (!HostHookActive) return result;
  try {
    ReactToHostMessage(window, message, wParam, lParam);
  } catch (...) {
  }
  return result;
}

void SyncHostHooks() {
  SetUpTrayIcon();
  HWND host = HostWindow();
  if (SettingChecked(Enable)) {
    // Asked before the hook reacts: the queries themselves would arm the timer.
    HMENU menu = HostMenu();
    SettleMenuEntryIds();
    EnterHostChain(host);
    HostHookActive = true;
    AddMenuEntries(menu, PauseEntryText(), PostingPaused);
    return;
  }
  StopUpdateTimer(host);
  DestroyTimerWindow();
  if (!HostHookActive) return;
  HostHookActive = false;
  // A destroyed window answers no query: no menu to take the entries from.
  if (IsWindow(host)) RemoveMenuEntries(HostMenu());
  LeaveHostChain(host);
  // No cycle follows to try again: every slot is let go of now.
  if (SettingChecked(SaveRestore)) {
    if (CloseOutlived) RestoreAllSlots();
    for (TClient& slot : CurrentSettings.ClientSlots) ReleaseSlot(slot);
  }
  CloseOutlived = false;
  ReleaseAwaitingEntries();
  KeepRestoreJournal();
}
