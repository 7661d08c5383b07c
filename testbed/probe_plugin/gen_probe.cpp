// gen_probe.dll: a general-purpose plug-in that tests the stand-in player from the inside.
// It asks the player's queries at init and after every play-control command its subclass
// sees, and notes its entries, the messages it sees and its timer; everything goes, one line
// per fact, to the file beside it named after it with ".out" appended. ANSI answers are
// written as the bytes they came in, wide texts in UTF-8.
//
// Its options come from the file beside it named after it with ".ini" appended, section
// [probe] (README.md of the player lists them); a copy under another name, with its own INI
// file, plays another plug-in.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "log_text.h"
#include "messenger/rnq_link.h"
#include "player_ipc.h"
#include "plugin_record.h"

namespace {

using standin::GeneralPurposePlugin;

constexpr UINT_PTR kProbeTimer = 77;
constexpr UINT kProbeTimerMs = 50;
// The probe's own timer 100 on the main window (option timer100) ticks this often.
constexpr UINT kTimer100Ms = 50;
constexpr const char* kIconNames[] = {"#102", "#131", "#162", "#163", "#164", "#167", "#169",
                                      "#178", "#179", "#180", "#181", "#182", "#262"};
constexpr const char* kFields[] = {"ARTIST", "TITLE", "ALBUM", "TRACK", "YEAR", "GENRE", "COMMENT"};
constexpr std::size_t kTextChars = 1025;

struct ProbeOptions {
  bool late = false;       // subclass at the first play command after init, not at init
  int refuseClose = 0;     // answer 0 to IPC_HOOK_OKTOQUIT this many times
  bool quiet = false;      // no query reports, so that it adds few messages
  bool ansi = false;       // subclass with the ANSI functions, as a careless plug-in does
  bool timer100 = false;   // a timer 100 with a procedure of its own on the main window
  UINT_PTR killTimer = 0;  // at config, kill this timer id of the main window
  UINT trayIcon = 0;       // at init, a tray icon with this id on the main window
  bool trayReadd = false;  // add that icon again when "TaskbarCreated" comes
  int commandIds = 0;      // at init, ask the player for this many command ids
  // at init, a window of our R&Q plug-in's link class in the player's own process that
  // answers every request claiming this many bytes and carrying none (0: no such window)
  DWORD forgeRnqLink = 0;
};

HINSTANCE g_self = nullptr;
std::string g_outPath;
std::string g_iniPath;
ProbeOptions g_options;
WNDPROC g_previous = nullptr;
bool g_subclassedUnicode = false;
HHOOK g_lateHook = nullptr;
UINT g_taskbarCreated = 0;
int g_ticks = 0;
int g_timer100Ticks = 0;
HWND g_forgedLink = nullptr;

int Init();
void Config();
void Quit();

GeneralPurposePlugin g_record = {
    standin::kPluginRecordVersion, "Stand-in probe", Init, Config, Quit, nullptr, nullptr};

HWND Host() {
  return g_record.hwndParent;
}

void Write(const std::string& line) {
  standin::AppendLine(g_outPath, line);
}

std::string Utf8(const wchar_t* text) {
  const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 1) return std::string();
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], count, nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(count - 1));
  return bytes;
}

LRESULT Ask(WPARAM wParam, LPARAM code) {
  return SendMessageA(Host(), standin::kIpcMessage, wParam, code);
}

const char* TextAt(LRESULT pointer) {
  return reinterpret_cast<const char*>(pointer);
}

const wchar_t* WideAt(LRESULT pointer) {
  return reinterpret_cast<const wchar_t*>(pointer);
}

std::string Quoted(const char* text) {
  return text ? "\"" + std::string(text) + "\"" : "none";
}

std::string QuotedWide(const wchar_t* text) {
  return text ? "\"" + Utf8(text) + "\"" : "none";
}

void ReadOptions() {
  const char* ini = g_iniPath.c_str();
  g_options.late = GetPrivateProfileIntA("probe", "late", 0, ini) != 0;
  g_options.refuseClose = static_cast<int>(GetPrivateProfileIntA("probe", "refuse_close", 0, ini));
  g_options.quiet = GetPrivateProfileIntA("probe", "quiet", 0, ini) != 0;
  g_options.ansi = GetPrivateProfileIntA("probe", "ansi", 0, ini) != 0;
  g_options.timer100 = GetPrivateProfileIntA("probe", "timer100", 0, ini) != 0;
  g_options.killTimer = GetPrivateProfileIntA("probe", "kill_timer", 0, ini);
  g_options.trayIcon = GetPrivateProfileIntA("probe", "tray", 0, ini);
  g_options.trayReadd = GetPrivateProfileIntA("probe", "tray_readd", 0, ini) != 0;
  g_options.commandIds = static_cast<int>(GetPrivateProfileIntA("probe", "command_ids", 0, ini));
  g_options.forgeRnqLink = GetPrivateProfileIntA("probe", "forge_rnq_link", 0, ini);
}

// In the same process a message's pointers pass as they are: the answer reaches the module
// with the claimed count and no bytes behind it, as no other process can send it.
LRESULT CALLBACK ForgedLinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* request = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (message != WM_COPYDATA || request->dwData != kRnqLinkRequestTag)
    return DefWindowProcA(window, message, wParam, lParam);
  COPYDATASTRUCT answer{};
  answer.dwData = kRnqLinkReplyTag;
  answer.cbData = g_options.forgeRnqLink;
  answer.lpData = nullptr;
  Write("forged answer bytes=" + std::to_string(answer.cbData));
  const LRESULT taken = SendMessageA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, 0,
                                     reinterpret_cast<LPARAM>(&answer));
  Write("forged answer taken=" + std::to_string(taken));
  return TRUE;
}

void MakeForgedLink() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ForgedLinkProc;
  windowClass.hInstance = g_self;
  windowClass.lpszClassName = kRnqLinkWindowClass;
  RegisterClassA(&windowClass);
  g_forgedLink = CreateWindowExA(0, kRnqLinkWindowClass, "C:\\R&Q\\Accounts\\777777\\", WS_POPUP, 0,
                                 0, 0, 0, nullptr, nullptr, g_self, nullptr);
  Write(std::string("forged link ") + (g_forgedLink ? "made" : "failed"));
}

void ReportTags(const char* path) {
  char buffer[kTextChars] = {};
  for (const char* field : kFields) {
    standin::ExtendedFileInfo info = {path, field, buffer, sizeof buffer};
    const LRESULT answer = Ask(reinterpret_cast<WPARAM>(&info), standin::kIpcGetExtendedFileInfo);
    Write(std::string("tag ") + field + " " + std::to_string(answer) +
          (answer == 1 ? " " + Quoted(buffer) : ""));
  }
}

// The Unicode queries: the entry's path and title, one field, the basic information.
void ReportWide(LRESULT position) {
  const wchar_t* path = WideAt(Ask(static_cast<WPARAM>(position), standin::kIpcGetPlaylistFileW));
  const std::wstring pathCopy = path ? path : L"";
  Write("filew " + QuotedWide(path));
  Write("titlew " +
        QuotedWide(WideAt(Ask(static_cast<WPARAM>(position), standin::kIpcGetPlaylistTitleW))));
  wchar_t value[kTextChars] = {};
  standin::ExtendedFileInfoW info = {pathCopy.c_str(), L"ARTIST", value, kTextChars};
  const LRESULT answer = Ask(reinterpret_cast<WPARAM>(&info), standin::kIpcGetExtendedFileInfoW);
  Write("tagw ARTIST " + std::to_string(answer) + (answer == 1 ? " " + QuotedWide(value) : ""));
  wchar_t title[kTextChars] = {};
  standin::BasicFileInfoW basic = {pathCopy.c_str(), 0, 12345, title, kTextChars};
  const LRESULT known = Ask(reinterpret_cast<WPARAM>(&basic), standin::kIpcGetBasicFileInfoW);
  Write("basicw " + std::to_string(known) + " " + std::to_string(basic.length) +
        (known == 1 ? " " + QuotedWide(title) : ""));
}

// 211 and 212 answer into one buffer: the path is copied before the title is asked.
void Report(const std::string& trigger) {
  if (g_options.quiet) return;
  Write("report " + trigger);
  const LRESULT position = Ask(0, standin::kIpcGetListPos);
  Write("listpos " + std::to_string(position));
  const char* path = TextAt(Ask(static_cast<WPARAM>(position), standin::kIpcGetPlaylistFile));
  const std::string pathCopy = path ? path : "";
  Write("file " + Quoted(path));
  Write("title " +
        Quoted(TextAt(Ask(static_cast<WPARAM>(position), standin::kIpcGetPlaylistTitle))));
  standin::BasicFileInfo basic = {pathCopy.c_str(), 0, 12345, nullptr, 0};
  Ask(reinterpret_cast<WPARAM>(&basic), standin::kIpcGetBasicFileInfo);
  Write("length " + std::to_string(basic.length));
  ReportTags(pathCopy.c_str());
  ReportWide(position);
  Write("playing " + std::to_string(Ask(0, standin::kIpcIsPlaying)));
  std::string info = "info";
  for (WPARAM which : {standin::kInfoSampleRateKhz, standin::kInfoBitrate, standin::kInfoChannels,
                       standin::kInfoSampleRateHz})
    info += " " + std::to_string(Ask(which, standin::kIpcGetInfo));
  Write(info);
  // The file that plays and its title, which the playlist position need not show.
  Write("playingw " + QuotedWide(WideAt(Ask(0, standin::kIpcGetPlayingFilename))));
  Write("playingtitlew " + QuotedWide(WideAt(Ask(0, standin::kIpcGetPlayingTitle))));
}

// Ids for entries of the probe's own, as the player hands them out.
void AskCommandIds() {
  for (int i = 0; i < g_options.commandIds; ++i)
    Write("command id " + std::to_string(Ask(0, standin::kIpcRegisterLowordCommand)));
}

// Whether the two text answers of a kind point into the same buffer of the player.
const char* SharedOrSeparate(LPARAM first, LPARAM second) {
  const LRESULT a = Ask(0, first);
  const LRESULT b = Ask(0, second);
  return a && a == b ? "shared" : "separate";
}

void ReportHost() {
  const HWND host = Host();
  char className[64] = {};
  GetClassNameA(host, className, sizeof className);
  Write(std::string("init parent=") + (IsWindow(host) ? "window" : "none") +
        " instance=" + (g_record.hDllInstance == g_self ? "own" : "other") +
        " class=" + Quoted(className) + " unicode=" + (IsWindowUnicode(host) ? "1" : "0"));
  if (g_options.quiet) return;
  const HMENU menu = reinterpret_cast<HMENU>(Ask(0, standin::kIpcGetHmenu));
  Write("menu items=" + std::to_string(menu ? GetMenuItemCount(menu) : -1));
  const char* ini = TextAt(Ask(0, standin::kIpcGetIniFile));
  Write("inifile " + Quoted(ini));
  Write("sticon " + std::to_string(ini ? GetPrivateProfileIntA("Winamp", "sticon", 0, ini) : 0));
  Write("inidir " + Quoted(TextAt(Ask(0, standin::kIpcGetIniDirectory))));
  const auto hostModule = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(host, GWLP_HINSTANCE));
  int icons = 0;
  for (const char* name : kIconNames) icons += LoadIconA(hostModule, name) ? 1 : 0;
  Write("icons loaded=" + std::to_string(icons));
  const char* ansi = SharedOrSeparate(standin::kIpcGetPlaylistFile, standin::kIpcGetPlaylistTitle);
  const char* wide =
      SharedOrSeparate(standin::kIpcGetPlaylistFileW, standin::kIpcGetPlaylistTitleW);
  Write(std::string("buffers ansi=") + ansi + " wide=" + wide);
}

void ReportWindow() {
  if (g_options.quiet) return;
  wchar_t caption[kTextChars] = {};
  GetWindowTextW(Host(), caption, static_cast<int>(kTextChars));
  Write(std::string("window unicode=") + (IsWindowUnicode(Host()) ? "1" : "0") +
        " caption=" + QuotedWide(caption));
}

void AddTrayIcon() {
  NOTIFYICONDATAA icon = {};
  icon.cbSize = sizeof icon;
  icon.hWnd = Host();
  icon.uID = g_options.trayIcon;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  lstrcpynA(icon.szTip, "Stand-in probe", sizeof icon.szTip);
  const BOOL added = Shell_NotifyIconA(NIM_ADD, &icon);
  Write("tray add id=" + std::to_string(g_options.trayIcon) + " result=" + (added ? "1" : "0"));
}

void RemoveTrayIcon() {
  NOTIFYICONDATAA icon = {};
  icon.cbSize = sizeof icon;
  icon.hWnd = Host();
  icon.uID = g_options.trayIcon;
  Shell_NotifyIconA(NIM_DELETE, &icon);
}

void OnCommandSeen(WPARAM wParam) {
  const WORD id = LOWORD(wParam);
  Write("seen command " + std::to_string(id) + " hi=" + std::to_string(HIWORD(wParam)));
  if (standin::BasePlayCommand(id) == 0) return;
  ReportWindow();
  Report("after " + std::to_string(id));
}

// What the probe notes after the player's procedure has had the message.
void Watch(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    OnCommandSeen(wParam);
  } else if (message == WM_SYSCOMMAND) {
    Write("seen syscommand " + std::to_string(wParam));
  } else if (message == WM_CLOSE) {
    Write(std::string("seen WM_CLOSE window=") + (IsWindow(Host()) ? "alive" : "gone"));
  } else if (message == WM_DESTROY) {
    Write("seen WM_DESTROY");
  } else if (message == WM_TIMER && wParam == kProbeTimer) {
    ++g_ticks;
  } else if (message == standin::kIpcMessage && lParam == standin::kIpcPlayingFile) {
    Write("seen notice " + Quoted(TextAt(static_cast<LRESULT>(wParam))));
  } else if (g_taskbarCreated && message == g_taskbarCreated) {
    Write("seen TaskbarCreated");
    if (g_options.trayIcon && g_options.trayReadd) AddTrayIcon();
  }
}

LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_subclassedUnicode ? CallWindowProcW(g_previous, window, message, wParam, lParam)
                             : CallWindowProcA(g_previous, window, message, wParam, lParam);
}

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == standin::kIpcMessage && lParam == standin::kIpcHookOkToQuit &&
        g_options.refuseClose > 0) {
      --g_options.refuseClose;
      Write("refused close");
      return 0;
    }
    // The player's procedure ends the process inside this message.
    if (message == WM_ENDSESSION && wParam) Write("seen endsession");
  } catch (...) {
  }
  const LRESULT result = CallPrevious(window, message, wParam, lParam);
  try {
    Watch(message, wParam, lParam);
  } catch (...) {
  }
  return result;
}

// A well-behaved plug-in subclasses a Unicode window with the wide functions, so that it stays
// Unicode; the ANSI functions would turn it into an ANSI window for everyone.
void Subclass(const char* when) {
  g_subclassedUnicode = IsWindowUnicode(Host()) && !g_options.ansi;
  const auto procedure = reinterpret_cast<LONG_PTR>(ProbeWindowProc);
  g_previous = reinterpret_cast<WNDPROC>(g_subclassedUnicode
                                             ? SetWindowLongPtrW(Host(), GWLP_WNDPROC, procedure)
                                             : SetWindowLongPtrA(Host(), GWLP_WNDPROC, procedure));
  Write(std::string("subclass at=") + when + " unicode=" + (g_subclassedUnicode ? "1" : "0"));
}

// Puts the saved procedure back only when the probe's is still the current one: otherwise a
// plug-in that subclassed later would be unhooked with it.
const char* Unsubclass() {
  if (!g_previous) return "none";
  if (!IsWindow(Host())) return "gone";
  const auto current = g_subclassedUnicode ? GetWindowLongPtrW(Host(), GWLP_WNDPROC)
                                           : GetWindowLongPtrA(Host(), GWLP_WNDPROC);
  if (current != reinterpret_cast<LONG_PTR>(ProbeWindowProc)) return "left";
  const auto previous = reinterpret_cast<LONG_PTR>(g_previous);
  if (g_subclassedUnicode) {
    SetWindowLongPtrW(Host(), GWLP_WNDPROC, previous);
  } else {
    SetWindowLongPtrA(Host(), GWLP_WNDPROC, previous);
  }
  g_previous = nullptr;
  return "restored";
}

// Sees every message sent to the player's windows; subclasses at the first play command and
// lets go. The command itself already reaches the new procedure.
LRESULT CALLBACK LateHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  try {
    if (code == HC_ACTION && g_lateHook && sent->hwnd == Host() && sent->message == WM_COMMAND &&
        standin::BasePlayCommand(LOWORD(sent->wParam)) != 0) {
      UnhookWindowsHookEx(g_lateHook);
      g_lateHook = nullptr;
      Subclass("late");
    }
  } catch (...) {
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK Timer100(HWND, UINT, UINT_PTR, DWORD) {
  ++g_timer100Ticks;
}

int Init() {
  try {
    ReadOptions();
    g_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    ReportHost();
    Report("init");
    AskCommandIds();
    if (g_options.late) {
      g_lateHook = SetWindowsHookExW(WH_CALLWNDPROC, LateHook, nullptr, GetCurrentThreadId());
    } else {
      Subclass("init");
    }
    SetTimer(Host(), kProbeTimer, kProbeTimerMs, nullptr);
    if (g_options.timer100)
      SetTimer(Host(), standin::kFullscreenClosedTimer, kTimer100Ms, Timer100);
    if (g_options.trayIcon) AddTrayIcon();
    if (g_options.forgeRnqLink) MakeForgedLink();
  } catch (...) {
  }
  return 0;
}

void Config() {
  try {
    Write("config");
    if (g_options.timer100) Write("timer100 ticks=" + std::to_string(g_timer100Ticks));
    if (g_options.killTimer) {
      const BOOL killed = KillTimer(Host(), g_options.killTimer);
      Write("kill timer id=" + std::to_string(g_options.killTimer) +
            " result=" + (killed ? "1" : "0"));
    }
  } catch (...) {
  }
}

void Quit() {
  try {
    KillTimer(Host(), kProbeTimer);
    Write("timer ticks=" + std::to_string(g_ticks));
    if (g_options.timer100) Write("timer100 ticks=" + std::to_string(g_timer100Ticks));
    if (g_lateHook) UnhookWindowsHookEx(g_lateHook);
    g_lateHook = nullptr;
    if (g_options.trayIcon) RemoveTrayIcon();
    if (g_forgedLink) DestroyWindow(g_forgedLink);
    g_forgedLink = nullptr;
    Write(std::string("quit procedure=") + Unsubclass());
  } catch (...) {
  }
}

std::string ModulePath(HINSTANCE self) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(self, buffer, sizeof buffer);
  return std::string(buffer, length);
}

}  // namespace

extern "C" __declspec(dllexport) GeneralPurposePlugin* winampGetGeneralPurposePlugin() {
  return &g_record;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  try {
    if (reason == DLL_PROCESS_ATTACH) {
      g_self = instance;
      g_outPath = ModulePath(instance) + ".out";
      g_iniPath = ModulePath(instance) + ".ini";
      DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
      // Only an unload says so; at the process's end reserved is set.
      Write("detach");
    }
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}
