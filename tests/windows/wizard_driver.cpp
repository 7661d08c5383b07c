// Working the installer's wizard from another process.
#include "wizard_driver.h"

#include <vector>

namespace {

constexpr DWORD kPollMs = 100;

std::string WindowTextOf(HWND window) {
  // Asked in the wide form: the installer's windows are wide ones.
  LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::vector<wchar_t> wide(static_cast<size_t>(length < 0 ? 0 : length) + 2, L'\0');
  SendMessageW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
  std::vector<char> narrow(wide.size() * 2, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow.data();
}

BOOL CALLBACK CollectText(HWND window, LPARAM param) {
  if (IsWindowVisible(window))
    *reinterpret_cast<std::string*>(param) += WindowTextOf(window) + "\n";
  return TRUE;
}

struct Search {
  DWORD processId;
  const std::string* part;
  HWND except;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
  Search& search = *reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner != search.processId || window == search.except || !IsWindowVisible(window) ||
      std::string(className) != "#32770") {
    return TRUE;
  }
  if (AllTexts(window).find(*search.part) == std::string::npos) return TRUE;
  search.found = window;
  return FALSE;
}

BOOL CALLBACK UntickMatching(HWND window, LPARAM param) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  const std::string& part = *reinterpret_cast<const std::string*>(param);
  if (lstrcmpiA(className, "Button") == 0 && WindowTextOf(window).find(part) != std::string::npos) {
    SendMessageW(window, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  return TRUE;
}

}  // namespace

std::string AllTexts(HWND window) {
  std::string texts = WindowTextOf(window) + "\n";
  EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

HWND WaitForProcessDialog(DWORD processId, const std::string& part, DWORD waitMs, HWND except) {
  DWORD start = GetTickCount();
  do {
    Search search{processId, &part, except, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(kPollMs);
  } while (GetTickCount() - start < waitMs);
  return nullptr;
}

void PressButton(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Untick(HWND window, const std::string& part) {
  EnumChildWindows(window, UntickMatching, reinterpret_cast<LPARAM>(&part));
}
