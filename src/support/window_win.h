// Window utilities: read other processes' windows by handle (class name, caption, text) and
// gather bounded lists of windows under class, caption and text filters. They only read.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/text.h"
#include "support/window.h"

// How the text messages reach a window. The caller chooses: a window of another program may
// need a time limit, which is the caller's policy, not this library's.
using WindowSender = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageA, waiting as long as the window takes.
LRESULT SendPlain(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool IsLiveWindow(HWND handle);
bool ReadWindowTexts(HWND handle, Text* caption, Text* className, Text* text,
                     WindowSender send = SendPlain);
Text WindowClassName(HWND handle);
Text WindowText(HWND handle, WindowSender send = SendPlain);
Text WindowCaption(HWND handle);
void ReadWindowEx(TWindowEx& window, WindowSender send = SendPlain);
// Appends from Count on; parent 0 walks the top-level windows.
int32_t CollectChildWindows(HWND parent, TWindowsAr& list);
// A message-only window of the class, registered for the instance with the procedure (a class
// left registered earlier serves as it is); null when it cannot be made.
HWND MakeMessageWindow(const char* className, WNDPROC procedure, HINSTANCE instance);
