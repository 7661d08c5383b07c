// The update cycle and the host window hook: timer 100 on the module's own timer window runs
// one cycle DelayV seconds after the last play-control command and then every DelayV seconds;
// the subclass of the host window watches the host's messages.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr UINT_PTR kUpdateTimerId = 100;
// The tray icon's callback message.
constexpr UINT kTrayCallbackMessage = 3732;

// Greater than 0 while an update cycle runs.
extern int32_t BusyCount;
// The procedure the plug-in's subclass passes the host window's messages on to while the
// plug-in is in the window's chain of procedures; none otherwise.
extern WNDPROC PreviousWindowProc;
// Whether the subclass reacts to the host's messages: from an init with Enable set to the
// next quit. A quit that finds another plug-in subclassed after this one leaves the
// subclass in the chain, passing messages on and nothing more.
extern bool HostHookActive;

struct TStatus;
// Told the texts of every finished cycle when set; the module itself sets none, test builds
// of it do.
extern void (*CycleObserver)(const TStatus& texts);

// The delay of the update timer in milliseconds, from DelayV.
UINT UpdateInterval();
// The window argument is the host's; the timer itself lives on the module's timer window.
void StopUpdateTimer(HWND window);
void StartUpdateTimer(HWND window);
void CALLBACK UpdateTick(HWND window, UINT message, UINT_PTR timerId, DWORD time);
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SyncHostHooks();
