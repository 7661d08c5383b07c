// The module loaded into the test program itself, the way the host loads it: a host window
// of the test's own for it to hook, the record its one export hands out, and the thread's
// messages pumped while the module's timer runs on that window.
#pragma once

#include <windows.h>

#include "plugin/wa_ipc.h"

using GetRecord = winampGeneralPurposePlugin* (*)();

// A top-level window of the class, registered here with the procedure (a class registered
// by an earlier test is kept as it is); null when the window cannot be made.
HWND MakeHostWindow(const char* className, WNDPROC procedure);
// The module's export that hands out its record; null when the module has none.
GetRecord RecordGetter(HMODULE module);
// The module's record, filled in with the host window and the module as the host fills it
// before init; null when the module hands out none.
winampGeneralPurposePlugin* HostedRecord(HMODULE module, HWND host);
// Dispatches this thread's messages for the time given.
void PumpMessages(DWORD milliseconds);
