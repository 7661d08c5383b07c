// The host's side of a module loaded into this process.
#include "module_in_process.h"

#include <cstring>

// Lets a test host a module in this process: a window for it to hook, its record filled in with
// that window, and a message pump so its timer fires.
HWND MakeHostWindow(const char* className, WNDPROC procedure) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

GetRecord RecordGetter(HMODULE module) {
  FARPROC found = GetProcAddress(module, "winampGetGeneralPurposePlugin");
  GetRecord get = nullptr;
  static_assert(sizeof get == sizeof found, "one code pointer");
  // Copying the bytes moves the FARPROC into the typed pointer without casting between unrelated
  // function types.
  std::memcpy(&get, &found, sizeof get);
  return get;
}

winampGeneralPurposePlugin* HostedRecord(HMODULE module, HWND host) {
  GetRecord get = RecordGetter(module);
  winampGeneralPurposePlugin* record = get ? get() : nullptr;
  if (record == nullptr) return nullptr;
  record->hwndParent = host;
  record->hDllInstance = module;
  return record;
}

void PumpMessages(DWORD milliseconds) {
  DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Waits at most 10 ms or until input arrives, so the clock is checked often without spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
