// Working the installer's wizard from another process.
#include "wizard_driver.h"

#include <commctrl.h>

#include <vector>

namespace {

// The pause between two scans of the top-level windows in WaitForProcessDialog.
constexpr DWORD kPollMs = 100;

std::wstring WideTextOf(HWND window) {
  // Asked in the wide form: the installer's windows are wide ones.
  LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // Room for the NUL plus one spare character. A negative length counts as 0: with length 5 the
  // buffer holds 7 wide characters. A text that grows between the two messages is cut to the
  // buffer.
  std::vector<wchar_t> wide(static_cast<size_t>(length < 0 ? 0 : length) + 2, L'\0');
  SendMessageW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
  // Building from data() stops at the first NUL, not at the end of the buffer.
  return wide.data();
}

std::string WindowTextOf(HWND window) {
  const std::wstring wide = WideTextOf(window);
  // Two bytes for each wide character plus room for the NUL, converted in the system's ANSI code
  // page.
  std::vector<char> narrow(wide.size() * 2 + 2, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow.data();
}

// EnumChildWindows reaches every descendant, not only direct children. Hidden ones are skipped,
// and TRUE keeps the walk going to the end.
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

// EnumWindows offers only top-level windows. A window counts when it belongs to the process, is
// not except, is visible, and has class "#32770", which fits the 16-byte buffer. Returning FALSE
// stops at the first match.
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

// Sends BM_SETCHECK to every descendant of class Button, compared ignoring case, whose text holds
// part. The text match is case-sensitive.
BOOL CALLBACK UntickMatching(HWND window, LPARAM param) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  const std::string& part = *reinterpret_cast<const std::string*>(param);
  if (lstrcmpiA(className, "Button") == 0 && WindowTextOf(window).find(part) != std::string::npos) {
    SendMessageW(window, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL CALLBACK FindTree(HWND window, LPARAM param) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  // Stops at the first tree view in enumeration order; its class name fits the 32-byte buffer.
  if (lstrcmpiA(className, WC_TREEVIEWA) != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// A block of memory in another process, for the messages whose answers land behind a
// pointer: the system carries no such pointer across processes.
class RemoteBlock {
 public:
  // Opens the process that owns the window with memory rights and commits size bytes there. If
  // either step fails, address_ stays null and Ready() is false.
  RemoteBlock(HWND window, SIZE_T size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  // Not copyable, so the memory is freed and the handle closed exactly once.
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  bool Ready() const { return address_ != nullptr; }
  // An address in the other process. It is only passed on in messages or to Read and Write, never
  // dereferenced here.
  char* At(size_t offset) const { return static_cast<char*>(address_) + offset; }
  void Write(size_t offset, const void* data, size_t size) const {
    WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) const {
    ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

}  // namespace

namespace {

HWND TreeIn(HWND window) {
  HWND tree = nullptr;
  EnumChildWindows(window, FindTree, reinterpret_cast<LPARAM>(&tree));
  return tree;
}

// The block holds a TVITEMW or a RECT first, then the item's text.
constexpr size_t kTextOffset = 256, kTextChars = 256;
// 256 + 256 * 2 = 768 bytes. The first 256 bytes take the TVITEMW or RECT, and the text follows.
constexpr size_t kBlockSize = kTextOffset + kTextChars * sizeof(wchar_t);

// Builds the item here with pszText pointing into the block, then copies it to the block's start.
// The tree then reads and writes both the item and its text in its own memory. For TVM_GETITEMW
// the text lands at kTextOffset; for TVM_SETITEMW it must already be written there.
void SendItem(HWND tree, const RemoteBlock& block, UINT message, HTREEITEM item) {
  TVITEMW view = {};
  view.mask = TVIF_TEXT;
  view.hItem = item;
  view.pszText = reinterpret_cast<wchar_t*>(block.At(kTextOffset));
  view.cchTextMax = kTextChars;
  block.Write(0, &view, sizeof view);
  SendMessageW(tree, message, 0, reinterpret_cast<LPARAM>(block.At(0)));
}

// Whether the item's text ends within the tree's width.
bool ShowsWhole(HWND tree, const RemoteBlock& block, HTREEITEM item) {
  RECT client = {}, bounds = {};
  GetClientRect(tree, &client);
  // TVM_GETITEMRECT takes the item in the rectangle it fills; TRUE: the text's own.
  block.Write(0, &item, sizeof item);
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.At(0)));
  block.Read(0, &bounds, sizeof bounds);
  // A rectangle with no width is never counted as whole. Example: client right 200 and text
  // 20..210 gives false.
  return bounds.right > bounds.left && bounds.right <= client.right;
}

// A null item asks for the root, any other item for its next sibling. Walks built on this
// therefore see top-level items only and end on null.
HTREEITEM NextItem(HWND tree, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(
      tree, TVM_GETNEXTITEM, item ? TVGN_NEXT : TVGN_ROOT, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

std::vector<TreeItemView> TreeItems(HWND window) {
  HWND tree = TreeIn(window);
  std::vector<TreeItemView> items;
  RemoteBlock block(tree, kBlockSize);
  // A missing tree or block gives an empty list.
  if (!tree || !block.Ready()) return items;
  for (HTREEITEM item = NextItem(tree, nullptr); item; item = NextItem(tree, item)) {
    SendItem(tree, block, TVM_GETITEMW, item);
    wchar_t text[kTextChars] = {};
    // One character fewer than the buffer is read, so the last element stays zero and the text
    // ends there even when the tree filled all 256.
    block.Read(kTextOffset, text, sizeof text - sizeof(wchar_t));
    char narrow[kTextChars * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    // ShowsWhole overwrites only the block's start; the text at kTextOffset has already been
    // copied out.
    items.push_back({narrow, ShowsWhole(tree, block, item)});
  }
  return items;
}

bool PointAtTreeItem(HWND window, size_t index) {
  HWND tree = TreeIn(window);
  RemoteBlock block(tree, kBlockSize);
  HTREEITEM item = tree ? NextItem(tree, nullptr) : nullptr;
  // Index 0 is the root; each further step moves to the next sibling.
  for (size_t at = 0; item && at < index; ++at) item = NextItem(tree, item);
  if (!item || !block.Ready()) return false;
  RECT bounds = {};
  block.Write(0, &item, sizeof item);
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.At(0)));
  block.Read(0, &bounds, sizeof bounds);
  POINT middle = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  // lParam takes the client coordinates before ClientToScreen turns middle into screen coordinates
  // for SetCursorPos in place.
  const LPARAM at = MAKELPARAM(middle.x, middle.y);
  ClientToScreen(tree, &middle);
  SetCursorPos(middle.x, middle.y);
  // The move as the pointer's window gets it, in case the system sends none for a pointer
  // put in place.
  PostMessageW(tree, WM_MOUSEMOVE, 0, at);
  return true;
}

bool TreeShowsWhole(HWND window, const std::string& text) {
  HWND tree = TreeIn(window);
  RemoteBlock block(tree, kBlockSize);
  HTREEITEM item = tree ? NextItem(tree, nullptr) : nullptr;
  if (!item || !block.Ready()) return false;
  wchar_t wide[kTextChars] = {};
  // Converts at most 255 wide characters, so the last element stays zero. The whole zero-padded
  // array is written, so no earlier text remains behind the NUL.
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, kTextChars - 1);
  block.Write(kTextOffset, wide, sizeof wide);
  // The wizard's first item keeps the new text afterwards; nothing puts back its old name.
  SendItem(tree, block, TVM_SETITEMW, item);
  return ShowsWhole(tree, block, item);
}

std::string AllTexts(HWND window) {
  // The window's own text comes first, whether or not the window is visible.
  std::string texts = WindowTextOf(window) + "\n";
  EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

HWND WaitForProcessDialog(DWORD processId, const std::string& part, DWORD waitMs, HWND except) {
  DWORD start = GetTickCount();
  // Scans at least once, even when waitMs is 0. The unsigned subtraction keeps working across a
  // wrap of GetTickCount.
  do {
    Search search{processId, &part, except, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(kPollMs);
  } while (GetTickCount() - start < waitMs);
  return nullptr;
}

void PressButton(HWND dialog, int id) {
  // Posted, not sent, so this returns before the dialog acts. GetDlgItem looks only among the
  // dialog's direct children; with no such child, lParam is 0.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Untick(HWND window, const std::string& part) {
  EnumChildWindows(window, UntickMatching, reinterpret_cast<LPARAM>(&part));
}

namespace {

struct DescendantSearch {
  const char* className;
  const std::string* part;
  int id;
  HWND found;
};

BOOL CALLBACK MatchDescendant(HWND window, LPARAM param) {
  DescendantSearch& search = *reinterpret_cast<DescendantSearch*>(param);
  // A non-null part selects matching by class and text; otherwise only the control id counts,
  // whatever the window's visibility or class.
  if (search.part) {
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || lstrcmpiA(className, search.className) != 0 ||
        WindowTextOf(window).find(*search.part) == std::string::npos) {
      return TRUE;
    }
  } else if (GetDlgCtrlID(window) != search.id) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

// The installer's main dialog, the one every page of the wizard sits in.
constexpr int kInstallerMainDialog = 105;

// Handles nothing, so the dialog gets only default processing.
INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

}  // namespace

HWND DescendantWithText(HWND window, const char* className, const std::string& part) {
  DescendantSearch search{className, &part, 0, nullptr};
  EnumChildWindows(window, MatchDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND DescendantWithId(HWND window, int id) {
  DescendantSearch search{nullptr, nullptr, id, nullptr};
  EnumChildWindows(window, MatchDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int WrappedTextHeight(HWND label, const std::string& installer) {
  // Loaded as a data file, so the dialog template is reachable without running the installer's
  // code.
  HMODULE resources = LoadLibraryExA(installer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!resources) return 0;
  HWND dialog = CreateDialogParamW(resources, MAKEINTRESOURCEW(kInstallerMainDialog), nullptr,
                                   IgnoreMessages, 0);
  int height = 0;
  if (dialog) {
    // The label's text and width come from the wizard's window; only the font comes from the local
    // dialog.
    const std::wstring text = WideTextOf(label);
    RECT bounds = {};
    GetClientRect(label, &bounds);
    // With the top at 0 and the bottom zeroed, DT_CALCRECT keeps the width and sets bottom to the
    // wrapped text's height.
    bounds.bottom = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    // As a plain static control draws its text.
    DrawTextW(dc, text.c_str(), -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // The previous font goes back into the DC before the DC is deleted.
    SelectObject(dc, before);
    DeleteDC(dc);
    height = bounds.bottom;
    // The dialog is destroyed before the module it was made from is freed.
    DestroyWindow(dialog);
  }
  FreeLibrary(resources);
  return height;
}
