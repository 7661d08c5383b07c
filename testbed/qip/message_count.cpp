// The client counts on its own thread with a hook that sees every sent message before the
// window procedure does, and tells whether another thread sent it; its own messages to its
// controls do not count.
#include "message_count.h"

#include <cstring>

#include "client_controls.h"

namespace standin {
namespace {

// The table and its mapping live until the process ends.
MessageCountTable* g_table = nullptr;

void Count(HWND window, UINT message) {
  char target[kMessageCountTargetLength] = {};
  const std::string name = ControlName(window);
  std::strncpy(target, name.c_str(), sizeof target - 1);
  const LONG rows = g_table->rows;
  for (LONG i = 0; i < rows; ++i) {
    MessageCountRow& row = g_table->row[i];
    if (row.message == message && std::strcmp(row.target, target) == 0) {
      InterlockedIncrement(&row.count);
      return;
    }
  }
  if (rows >= kMessageCountRows) {
    InterlockedIncrement(&g_table->missed);
    return;
  }
  MessageCountRow& row = g_table->row[rows];
  std::memcpy(row.target, target, sizeof target);
  row.message = message;
  row.count = 1;
  // The row is complete before a reader may look at it.
  InterlockedExchange(&g_table->rows, rows + 1);
}

LRESULT CALLBACK CountSent(int code, WPARAM sentByThisThread, LPARAM lParam) {
  try {
    if (code == HC_ACTION && !sentByThisThread) {
      const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
      Count(sent->hwnd, sent->message);
    }
  } catch (...) {
  }
  return CallNextHookEx(nullptr, code, sentByThisThread, lParam);
}

}  // namespace

bool StartMessageCount() {
  const std::string name = MessageCountName(GetCurrentProcessId());
  const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(MessageCountTable), name.c_str());
  if (!mapping) return false;
  g_table = static_cast<MessageCountTable*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(MessageCountTable)));
  if (!g_table) return false;
  return SetWindowsHookExA(WH_CALLWNDPROC, CountSent, nullptr, GetCurrentThreadId()) != nullptr;
}

}  // namespace standin
