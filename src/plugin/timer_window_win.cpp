// The update timer's window. The player's main window is no place for the timer: the player
// sets and kills timers of its own there (timer 100 among them, around full-screen programs),
// which would replace the module's timer and kill it, and a KillTimer of the module's would
// cancel the player's.
#include "plugin/timer_window_win.h"

#include "plugin/gen_tunepost.h"
#include "support/window_win.h"

namespace {

constexpr char kTimerWindowClass[] = "TunepostOpenUpdateTimer";

HWND OwnTimerWindow = nullptr;

}  // namespace

HWND TimerWindow() {
  if (OwnTimerWindow && IsWindow(OwnTimerWindow)) return OwnTimerWindow;
  // The timer's procedure is called directly: the window itself only needs the defaults. A
  // class left registered by an earlier init is fine.
  OwnTimerWindow = MakeMessageWindow(kTimerWindowClass, DefWindowProcA, ModuleInstance());
  return OwnTimerWindow;
}

void DestroyTimerWindow() {
  if (OwnTimerWindow) DestroyWindow(OwnTimerWindow);
  OwnTimerWindow = nullptr;
  UnregisterClassA(kTimerWindowClass, ModuleInstance());
}
