// The windows of a stand-in client: its main window, whose close ends the script in every
// client alike, and its status form. The procedures of their classes hand each message to
// the one client the program runs; no exception leaves them.
#pragma once

#include <windows.h>

#include <string>

#include "client_script.h"

namespace standin {

class WindowedClient : public ClientCommands {
 public:
  // The main window's messages other than its close; the system's handling unless the
  // client has more to do.
  virtual LRESULT MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // A click on one of the client's panels (client_controls.h); none by default.
  virtual void OnPanelClick(HWND panel, int x, int y);
};

// Registers the control classes and the classes of the client's main window and form, whose
// messages go to client from now until ReleaseClientWindows.
bool RegisterClientWindows(HINSTANCE instance, WindowedClient& client, const char* mainClass,
                           const char* formClass);
void ReleaseClientWindows();

// A top-level window whose client area has the given size under the given style.
HWND CreateSizedWindow(DWORD exStyle, const char* className, const char* caption, DWORD style,
                       int x, int y, int width, int height, HWND owner, HINSTANCE instance);

// A form that lives between uses is shown and hidden; each change is logged.
void ShowForm(HWND form);
void HideForm(HWND form);
// Whether a message to a form is the user's close: the system close command or WM_CLOSE.
// Every system command is logged on the way.
bool IsFormClose(HWND window, UINT message, WPARAM wParam);

// "type short|long TEXT": the user types TEXT (%XX escapes) into one of the form's boxes.
Outcome TypeInto(const std::string& argument, HWND shortBox, HWND longBox);
// The account a client shows changes: logged with the main window's new caption.
void LogAccount(const std::string& account, HWND main);

}  // namespace standin
