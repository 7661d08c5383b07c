// Reading windows of other processes, and collecting them under filters.
#include "support/window_win.h"

#include <algorithm>
#include <vector>

namespace {

// Class names are at most 256 characters; 1024 leaves room.
constexpr int kClassNameBuffer = 1024;
// A text is first read into this many bytes, without asking its length: an extended status
// (a short text of at most 20 characters, a description of a few hundred at most) and an
// ordinary caption fit, so one message reads a client's text. Only an answer that fills the
// buffer may have been cut; its length is asked then and the text read again, whole. Under
// Wine asking the length of another process's window costs two messages (it follows the
// question with a WM_GETTEXT of its own to count ANSI characters).
constexpr int kTextBuffer = 1024;

int TextLengthOf(HWND handle, WindowSender send) {
  return static_cast<int>(send(handle, WM_GETTEXTLENGTH, 0, 0));
}

// Whether an answer of this many characters, read into a buffer of size bytes, may have been
// cut: the text and its NUL fill the buffer.
bool MayBeCut(LRESULT copied, int size) {
  return copied + 1 >= size;
}

// The WM_GETTEXT text: one message into the first buffer, a length question and a second
// read only when the text may not have fitted.
Text SentText(HWND handle, WindowSender send) {
  std::vector<char> buffer = AllocZeroed(kTextBuffer);
  LRESULT copied = send(handle, WM_GETTEXT, static_cast<WPARAM>(kTextBuffer),
                        reinterpret_cast<LPARAM>(buffer.data()));
  if (MayBeCut(copied, kTextBuffer)) {
    int size = TextLengthOf(handle, send) + 2;
    if (size > kTextBuffer) {
      buffer = AllocZeroed(static_cast<size_t>(size));
      send(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer.data()));
    }
  }
  return TextFromBuffer(buffer.data());
}

// The caption as the system keeps it; for another process's window no message is sent.
Text KeptCaption(HWND handle) {
  std::vector<char> buffer = AllocZeroed(kTextBuffer);
  int copied = GetWindowTextA(handle, buffer.data(), kTextBuffer);
  if (MayBeCut(copied, kTextBuffer)) {
    int size = GetWindowTextLengthA(handle) + 2;
    if (size > kTextBuffer) {
      buffer = AllocZeroed(static_cast<size_t>(size));
      GetWindowTextA(handle, buffer.data(), size);
    }
  }
  return TextFromBuffer(buffer.data());
}

// The class name; a window that has gone has none.
Text ClassOf(HWND handle) {
  std::vector<char> buffer = AllocZeroed(kClassNameBuffer);
  GetClassNameA(handle, buffer.data(), kClassNameBuffer);
  return TextFromBuffer(buffer.data());
}

bool ListAccepts(const TWindowsAr& list, HWND h) {
  if ((list.ClassFilter + list.CaptionFilter + list.TextFilter).empty()) return true;
  Text nul(1, '\0');
  if (!list.ClassFilter.empty() && (list.ClassFilter + nul).find(ClassOf(h) + nul) != Text::npos) {
    return true;
  }
  if (!list.CaptionFilter.empty() && SameText(list.CaptionFilter, WindowCaption(h))) return true;
  return !list.TextFilter.empty() && SameText(list.TextFilter, WindowText(h));
}

BOOL CALLBACK CollectOne(HWND h, LPARAM data) {
  TWindowsAr& list = *reinterpret_cast<TWindowsAr*>(data);
  if (ListAccepts(list, h) && list.Count < kMaxListedWindows) list.Windows[list.Count++] = h;
  // The walk always runs to its end, also when the list is full.
  return TRUE;
}

// A walk far longer than any desktop has windows is stopped: the windows' order changed
// under it.
constexpr int kMaxTopLevelOfClass = 4096;

// The top-level windows of the filter's classes, as the system's own search finds them: it
// compares the class inside the window server, one request per window found, where
// GetClassName costs Wine three requests for every window of another process on the desktop.
std::vector<HWND> TopLevelOfClasses(const Text& classFilter) {
  std::vector<HWND> found;
  for (size_t start = 0; start < classFilter.size();) {
    size_t end = classFilter.find('\0', start);
    if (end == Text::npos) end = classFilter.size();
    const Text className = classFilter.substr(start, end - start);
    HWND window = nullptr;
    for (int i = 0; i < kMaxTopLevelOfClass; ++i) {
      window = FindWindowExA(nullptr, window, className.c_str(), nullptr);
      if (window == nullptr) break;
      // A window that moved in the order meanwhile may come twice.
      if (std::find(found.begin(), found.end(), window) == found.end()) found.push_back(window);
    }
    start = end + 1;
  }
  return found;
}

struct ClassWalk {
  TWindowsAr* list;
  const std::vector<HWND>* found;
};

BOOL CALLBACK CollectFound(HWND h, LPARAM data) {
  ClassWalk& walk = *reinterpret_cast<ClassWalk*>(data);
  TWindowsAr& list = *walk.list;
  bool wanted = false;
  for (HWND window : *walk.found) wanted = wanted || window == h;
  if (wanted && list.Count < kMaxListedWindows) list.Windows[list.Count++] = h;
  return TRUE;
}

// The windows of the filter's classes. The system's order of the top-level windows decides
// only which of them are listed when more than the list holds are found; only then are they
// put in that order, by a walk that costs Wine a request for every window on the desktop.
void CollectTopLevelByClass(TWindowsAr& list) {
  const std::vector<HWND> found = TopLevelOfClasses(list.ClassFilter);
  if (found.size() <= static_cast<size_t>(kMaxListedWindows)) {
    for (HWND window : found) list.Windows[list.Count++] = window;
    return;
  }
  ClassWalk walk{&list, &found};
  EnumWindows(CollectFound, reinterpret_cast<LPARAM>(&walk));
}

}  // namespace

LRESULT SendPlain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}

bool IsLiveWindow(HWND handle) {
  return handle != nullptr && IsWindow(handle);
}

bool ReadWindowTexts(HWND handle, Text* caption, Text* className, Text* text, WindowSender send) {
  if (caption) caption->clear();
  if (className) className->clear();
  if (text) text->clear();
  if (!IsLiveWindow(handle)) return false;
  Text readClass = ClassOf(handle);
  Text readCaption = KeptCaption(handle);
  Text readText = SentText(handle, send);
  if (className) *className = readClass;
  if (caption) *caption = readCaption;
  if (text) *text = readText;
  return true;
}

// A window that has gone makes the system's own call fail, which leaves the name or caption
// empty: asking first whether it lives would cost Wine a request more for every window.
Text WindowClassName(HWND handle) {
  if (handle == nullptr) return Text();
  return ClassOf(handle);
}

Text WindowText(HWND handle, WindowSender send) {
  // A window that has gone answers no message, which leaves the text empty.
  if (handle == nullptr) return Text();
  return SentText(handle, send);
}

Text WindowCaption(HWND handle) {
  if (handle == nullptr) return Text();
  return KeptCaption(handle);
}

void ReadWindowEx(TWindowEx& window, WindowSender send) {
  if (window.Handle == nullptr) return;
  ReadWindowTexts(window.Handle, &window.Caption, &window.ClassName, &window.Text, send);
}

int32_t CollectChildWindows(HWND parent, TWindowsAr& list) {
  // With no parent, EnumChildWindows is documented to walk the top-level windows, but not
  // every system does so (Wine enumerates nothing): walk them with EnumWindows instead.
  if (parent == nullptr && !list.ClassFilter.empty() && list.CaptionFilter.empty() &&
      list.TextFilter.empty()) {
    CollectTopLevelByClass(list);
  } else if (parent == nullptr) {
    EnumWindows(CollectOne, reinterpret_cast<LPARAM>(&list));
  } else {
    EnumChildWindows(parent, CollectOne, reinterpret_cast<LPARAM>(&list));
  }
  return list.Count;
}

HWND MakeMessageWindow(const char* className, WNDPROC procedure, HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}
