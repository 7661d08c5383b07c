// The stand-ins' window procedures: the system that calls them is not C++, so no exception
// may leave one.
#pragma once

#include <windows.h>

namespace standin {

// The window procedure around handler; a message whose handling throws answers 0.
template <LRESULT (*Handler)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Handler(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // namespace standin
