// The identity of a window as the portable core carries it: its handle and its three texts
// as last read.
#pragma once

#include "records/text_type.h"

#ifdef _WIN32
#include <windows.h>
#else
// The native build never has a window; the handle is an opaque pointer there.
struct HWND__;
using HWND = HWND__*;
#endif

// The identity of one window as last read.
struct TWindowEx {
  HWND Handle = nullptr;
  ::Text Text;
  ::Text Caption;
  ::Text ClassName;
};
