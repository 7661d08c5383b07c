// Window utilities against real windows: texts read whole, the three filters, the limit of
// the list and the walk over the top-level windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "other_process.h"
#include "support/window_win.h"

namespace {

// A window whose WM_GETTEXT answer differs from its caption, as the clients' controls do.
constexpr char kSpeakingClass[] = "TunepostTestSpeaking";
// SpeakingProc answers both text messages from this pointer. LongTextsAreReadWhole points it into
// a local string and sets it back before that string goes away.
const char* gSpokenText = "spoken";

// Only WM_GETTEXTLENGTH and WM_GETTEXT are answered here. Everything else, including the caption
// set at creation, stays with DefWindowProcA, so the caption and the text of such a window differ.
LRESULT CALLBACK SpeakingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(strlen(gSpokenText));
  if (msg == WM_GETTEXT) {
    // lstrcpynA copies at most w - 1 characters and a NUL. The return counts what landed, not the
    // whole text: with w = 5, "spoken" arrives as "spok" and 4 is returned.
    lstrcpynA(reinterpret_cast<char*>(l), gSpokenText, static_cast<int>(w));
    return static_cast<LRESULT>(strlen(reinterpret_cast<char*>(l)));
  }
  return DefWindowProcA(h, msg, w, l);
}

// Lets unique_ptr destroy the windows. Make stores every handle in windows_, so a test's windows
// go when its fixture does.
struct WindowCloser {
  void operator()(HWND h) const { DestroyWindow(h); }
};
using Window = std::unique_ptr<std::remove_pointer<HWND>::type, WindowCloser>;

class WindowTest : public ::testing::Test {
 protected:
  // Registers the classes once for the whole suite. The result of RegisterClassA is not checked;
  // Make's EXPECT_NE reports a class that could not be made.
  static void SetUpTestSuite() {
    for (const char* name : {"TMainForm", "TRnQmain", "Form", "Panel", kSpeakingClass}) {
      WNDCLASSA wc{};
      // A pointer comparison: it holds only because the list carries kSpeakingClass itself, not
      // another literal with the same letters.
      wc.lpfnWndProc = name == kSpeakingClass ? SpeakingProc : DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = name;
      RegisterClassA(&wc);
    }
  }
  HWND Make(const char* className, const char* caption, HWND parent = nullptr) {
    // With a parent the window is a child; without one it is top-level. Neither is given
    // WS_VISIBLE.
    DWORD style = parent ? WS_CHILD : WS_OVERLAPPED;
    HWND h = CreateWindowExA(0, className, caption, style, 0, 0, 10, 10, parent, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(h, nullptr) << className;
    windows_.emplace_back(h);
    return h;
  }
  HWND MakeParent() { return Make("Panel", "parent"); }
  std::vector<Window> windows_;
};

TEST_F(WindowTest, DeadHandlesGiveEmptyTexts) {
  EXPECT_FALSE(IsLiveWindow(nullptr));
  HWND h = Make("TMainForm", "gone");
  DestroyWindow(h);
  // The handle is already destroyed, so ownership is dropped here; otherwise WindowCloser would
  // destroy it a second time.
  windows_.back().release();
  EXPECT_FALSE(IsLiveWindow(h));
  // The outputs are filled beforehand so the test shows that a failed read empties them rather
  // than leaving them as they were.
  Text caption = "old", className = "old", text = "old";
  EXPECT_FALSE(ReadWindowTexts(h, &caption, &className, &text));
  EXPECT_EQ(caption + className + text, "");
  EXPECT_EQ(WindowClassName(h) + WindowCaption(h) + WindowText(h), "");
  TWindowEx w;
  w.Handle = h;
  w.Caption = "old";
  ReadWindowEx(w);
  EXPECT_EQ(w.Handle, h);
  EXPECT_EQ(w.Caption, "");
}

TEST_F(WindowTest, ThreeTextsAreReadSeparately) {
  OtherProcessWindow other("TCusForm", "Заголовок", "spoken");
  HWND h = other.handle();
  Text caption, className, text;
  EXPECT_TRUE(ReadWindowTexts(h, &caption, &className, &text));
  EXPECT_EQ(caption, "Заголовок");
  EXPECT_EQ(className, "TCusForm");
  EXPECT_EQ(text, "spoken");
  EXPECT_EQ(WindowCaption(h), "Заголовок");
  EXPECT_EQ(WindowText(h), "spoken");
  TWindowEx w;
  w.Handle = h;
  ReadWindowEx(w);
  EXPECT_EQ(w.Text, "spoken");
  EXPECT_EQ(w.Caption, "Заголовок");
  EXPECT_EQ(w.ClassName, "TCusForm");
  // A default TWindowEx, read with no handle set, gives an empty class name.
  TWindowEx none;
  ReadWindowEx(none);
  EXPECT_EQ(none.ClassName, "");
}

// A null parent walks the top-level windows. The filters here differ from the window's texts only
// in case.
TEST_F(WindowTest, FiltersOnAnotherProcessUseCaptionOrText) {
  OtherProcessWindow other("TunepostTestOther", "Caption", "Text");
  TWindowsAr byCaption;
  byCaption.CaptionFilter = "caption";
  CollectChildWindows(nullptr, byCaption);
  ASSERT_EQ(byCaption.Count, 1);
  EXPECT_EQ(byCaption.Windows[0], other.handle());
  TWindowsAr byText;
  byText.TextFilter = "TEXT";
  CollectChildWindows(nullptr, byText);
  ASSERT_EQ(byText.Count, 1);
  EXPECT_EQ(byText.Windows[0], other.handle());
}

TEST_F(WindowTest, LongTextsAreReadWhole) {
  // 3003 characters: well past the 1024-byte first buffer that
  // TextsAroundTheFirstBufferAreReadWhole works around.
  Text longText(3000, 'x');
  longText += "end";
  gSpokenText = longText.c_str();
  HWND h = Make(kSpeakingClass, longText.c_str());
  Text caption, text;
  // A null class-name pointer is accepted; that text is simply not read.
  EXPECT_TRUE(ReadWindowTexts(h, &caption, nullptr, &text));
  EXPECT_EQ(caption, longText);
  EXPECT_EQ(text, longText);
  EXPECT_EQ(WindowText(h), longText);
  EXPECT_EQ(WindowCaption(h), longText);
  gSpokenText = "spoken";
}

// The text messages a read sent, by message.
int gTextQuestions = 0;
int gTextReads = 0;

// Counts the two text messages, then forwards every message unchanged, so the answers are those of
// the real window.
LRESULT CountingSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXTLENGTH) ++gTextQuestions;
  if (message == WM_GETTEXT) ++gTextReads;
  return SendMessageA(window, message, wParam, lParam);
}

// Another process's texts around the size of the first read's buffer (1024 bytes with the
// NUL) come whole; a text that fits is read with one message and no length question.
TEST_F(WindowTest, TextsAroundTheFirstBufferAreReadWhole) {
  const struct {
    size_t length;
    bool fitsAtOnce;
  } cases[] = {{20, true}, {1022, true}, {1023, false}, {1024, false}, {3000, false}};
  for (const auto& c : cases) {
    Text spoken(c.length, 's');
    // The last character differs from the rest, so a cut text would lose its 'e' and fail the
    // comparison.
    spoken.back() = 'e';
    Text caption(c.length, 'c');
    caption.back() = 'd';
    OtherProcessWindow other("TunepostTestLong", caption, spoken);
    HWND h = other.handle();
    // The counters are checked only after WindowText; the ReadWindowTexts call below also counts
    // but is left unchecked.
    gTextQuestions = gTextReads = 0;
    EXPECT_EQ(WindowText(h, CountingSend), spoken) << c.length;
    if (c.fitsAtOnce) {
      EXPECT_EQ(gTextReads, 1) << c.length;
      EXPECT_EQ(gTextQuestions, 0) << c.length;
    }
    Text readCaption, readText;
    EXPECT_TRUE(ReadWindowTexts(h, &readCaption, nullptr, &readText, CountingSend));
    EXPECT_EQ(readText, spoken) << c.length;
    EXPECT_EQ(readCaption, caption) << c.length;
    EXPECT_EQ(WindowCaption(h), caption) << c.length;
  }
}

TEST_F(WindowTest, NoFilterTakesTheFirst21) {
  HWND parent = MakeParent();
  std::vector<HWND> children;
  // The children are made in order, and the list must hold the first 21 of them in that same
  // order.
  for (int i = 0; i < 25; ++i) children.push_back(Make("Form", "child", parent));
  TWindowsAr list;
  EXPECT_EQ(CollectChildWindows(parent, list), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(list.Windows[i], children[i]) << i;
  EXPECT_EQ(CollectChildWindows(parent, list), 21);  // full: further matches are dropped
}

TEST_F(WindowTest, ClassFilterTakesListedNamesAndTheirTails) {
  HWND parent = MakeParent();
  HWND main = Make("TMainForm", "", parent);
  HWND rnq = Make("TRnQmain", "", parent);
  HWND tail = Make("Form", "", parent);
  Make("Panel", "", parent);
  Make(kSpeakingClass, "", parent);
  TWindowsAr list;
  // 19 counts both terminating NULs: 9 + 1 + 8 + 1. "Form" is listed nowhere, yet is expected as
  // the tail of "TMainForm".
  list.ClassFilter = Text("TMainForm\0TRnQmain\0", 19);
  ASSERT_EQ(CollectChildWindows(parent, list), 3);
  EXPECT_EQ(list.Windows[0], main);
  EXPECT_EQ(list.Windows[1], rnq);
  EXPECT_EQ(list.Windows[2], tail);
}

TEST_F(WindowTest, CaptionAndTextFiltersIgnoreCase) {
  HWND parent = MakeParent();
  HWND ok = Make("Form", "ok", parent);
  HWND ok2 = Make("Form", "Ok", parent);
  Make("Form", "Cancel", parent);
  // Its caption is "other", but its WM_GETTEXT answer is "spoken", so only the text filter can
  // take it.
  HWND spoken = Make(kSpeakingClass, "other", parent);
  TWindowsAr byCaption;
  byCaption.CaptionFilter = "OK";
  ASSERT_EQ(CollectChildWindows(parent, byCaption), 2);
  EXPECT_EQ(byCaption.Windows[0], ok);
  EXPECT_EQ(byCaption.Windows[1], ok2);
  TWindowsAr byText;
  byText.TextFilter = "SPOKEN";
  ASSERT_EQ(CollectChildWindows(parent, byText), 1);
  EXPECT_EQ(byText.Windows[0], spoken);
  // The filters are alternatives: either one takes a window.
  TWindowsAr either;
  either.CaptionFilter = "ok";
  either.TextFilter = "spoken";
  // 3 is the two "ok" captions plus the spoken window.
  EXPECT_EQ(CollectChildWindows(parent, either), 3);
}

TEST_F(WindowTest, GrandchildrenAreWalkedAndListsAppend) {
  HWND parent = MakeParent();
  HWND child = Make("Panel", "", parent);
  // The match sits two levels down, under a Panel child, so the walk must go past direct children.
  HWND grandchild = Make("TMainForm", "", child);
  TWindowsAr list;
  list.ClassFilter = Text("TMainForm\0", 10);
  EXPECT_EQ(CollectChildWindows(parent, list), 1);
  EXPECT_EQ(list.Windows[0], grandchild);
  // The list is not cleared between calls: the second call appends the same handle, and Count
  // becomes 2.
  EXPECT_EQ(CollectChildWindows(parent, list), 2);
  EXPECT_EQ(list.Windows[1], grandchild);
}

TEST_F(WindowTest, NoParentWalksTheTopLevelWindows) {
  HWND top = Make("TRnQmain", "top-level test window");
  TWindowsAr list;
  list.CaptionFilter = "TOP-LEVEL TEST WINDOW";
  ASSERT_EQ(CollectChildWindows(nullptr, list), 1);
  EXPECT_EQ(list.Windows[0], top);
}

}  // namespace
