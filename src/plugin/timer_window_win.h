// The window the update timer runs on: a message-only window of the module's own.
#pragma once

#include <windows.h>

// Made on first use, on the thread that calls (the host's user-interface thread); none when
// the system refuses one.
HWND TimerWindow();
// Gone with every timer it carries; the next TimerWindow makes a new one.
void DestroyTimerWindow();
