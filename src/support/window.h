// The bounded list of windows with the filters that chose them (a window's identity is a
// shared record). The functions that fill them need the system and live in window_win.h.
#pragma once

#include <cstdint>

#include "records/window_identity.h"
#include "support/text.h"

// The most windows one list holds: the client slots are as many.
constexpr int32_t kMaxListedWindows = 21;

// A bounded list of windows with the filters that chose them. ClassFilter holds class
// names, each followed by one NUL.
struct TWindowsAr {
  HWND Windows[kMaxListedWindows] = {};
  int32_t Count = 0;
  ::Text ClassFilter;
  ::Text CaptionFilter;
  ::Text TextFilter;
};
