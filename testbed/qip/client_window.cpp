// The clients' window classes and the form handling the stand-in QIP and the old R&Q share.
#include "client_window.h"

#include "client_controls.h"
#include "client_core.h"
#include "guarded_proc.h"

namespace standin {
namespace {

// The one client every class procedure forwards to. Outside RegisterClientWindows and
// ReleaseClientWindows it is null, and messages get the default handling.
WindowedClient* g_client = nullptr;

LRESULT MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_client) return DefWindowProcA(window, message, wParam, lParam);
  // Every client's main-window close is handled here: it posts a quit instead of destroying the
  // window, so the window lives until the client's Stop.
  if (message == WM_CLOSE) {
    WriteLog(LogLine("close").Word("target", "main"));
    RequestQuit();
    return 0;
  }
  return g_client->MainMessage(window, message, wParam, lParam);
}

LRESULT FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_client) return g_client->FormMessage(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

void OnPanelClick(HWND panel, int x, int y) {
  if (g_client) g_client->OnPanelClick(panel, x, y);
}

bool RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC proc) {
  WNDCLASSEXA info = {};
  info.cbSize = sizeof info;
  info.lpfnWndProc = proc;
  info.hInstance = instance;
  info.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  info.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  info.lpszClassName = name;
  return RegisterClassExA(&info) != 0;
}

}  // namespace

LRESULT WindowedClient::MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void WindowedClient::OnPanelClick(HWND, int, int) {}

bool RegisterClientWindows(HINSTANCE instance, WindowedClient& client, const char* mainClass,
                           const char* formClass) {
  g_client = &client;
  return RegisterControlClasses(instance, OnPanelClick) &&
         RegisterWindowClass(instance, mainClass, GuardedWindowProc<MainMessage>) &&
         RegisterWindowClass(instance, formClass, GuardedWindowProc<FormMessage>);
}

void ReleaseClientWindows() {
  g_client = nullptr;
}

HWND CreateSizedWindow(DWORD exStyle, const char* className, const char* caption, DWORD style,
                       int x, int y, int width, int height, HWND owner, HINSTANCE instance) {
  // AdjustWindowRect widens the rectangle by the frame and caption of the style, so the client
  // area comes out width by height; there is no menu (FALSE).
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, style, FALSE);
  return CreateWindowExA(exStyle, className, caption, style, x, y, frame.right - frame.left,
                         frame.bottom - frame.top, owner, nullptr, instance, nullptr);
}

void ShowForm(HWND form) {
  // Checking visibility first means a repeated show or hide logs nothing. SW_SHOWNOACTIVATE leaves
  // the focus where it is.
  if (!form || IsWindowVisible(form)) return;
  ShowWindow(form, SW_SHOWNOACTIVATE);
  WriteLog(LogLine("form show"));
}

void HideForm(HWND form) {
  if (!form || !IsWindowVisible(form)) return;
  ShowWindow(form, SW_HIDE);
  WriteLog(LogLine("form hide"));
}

bool IsFormClose(HWND window, UINT message, WPARAM wParam) {
  if (message == WM_SYSCOMMAND) {
    LogSysCommand(window, wParam);
    // The system uses the low four bits of the command, hence the mask before comparing with
    // SC_CLOSE.
    return (wParam & 0xFFF0) == SC_CLOSE;
  }
  return message == WM_CLOSE;
}

// For "type short hi", which is "short" and "hi" is decoded. A bad escape fails before the box is
// checked. An unknown box name, or a box not yet created (null handle), is an error.
Outcome TypeInto(const std::string& argument, HWND shortBox, HWND longBox) {
  const std::string::size_type space = argument.find(' ');
  const std::string which = argument.substr(0, space);
  std::string text;
  if (!DecodeTyped(space == std::string::npos ? "" : argument.substr(space + 1), text))
    return Outcome::kError;
  HWND box = which == "short" ? shortBox : which == "long" ? longBox : nullptr;
  if (!box) return Outcome::kError;
  WriteLog(LogLine("user type").Word("target", which.c_str()).Text("text", text));
  const QuietChanges quiet;
  SetWindowTextA(box, text.c_str());
  return Outcome::kContinue;
}

void LogAccount(const std::string& account, HWND main) {
  // The caption is read after SetAccount has changed it.
  WriteLog(LogLine("account").Text("account", account).Text("title", WindowTextOf(main)));
}

}  // namespace standin
