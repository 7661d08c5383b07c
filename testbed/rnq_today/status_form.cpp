// R&Q's extended-status form as builds 1124-1128 have it: made when the user opens it,
// modal (the main window disabled, always on top) and destroyed when it closes. Its short
// text box is hidden, its memo holds at most 255 characters and takes Enter as a new line;
// only Esc and the default button "SET" close it. The script loop goes on meanwhile: the
// modal state is played without a nested message loop.
#include "client_controls.h"
#include "client_core.h"
#include "client_window.h"
#include "rnq_text.h"
#include "rnq_today.h"

namespace rnq {
namespace {

using standin::LogLine;
using standin::Outcome;
using standin::WriteLog;

constexpr int kSetButton = 1;
// Closes the form once the handler that asked for it has returned, as a modal result does.
constexpr UINT kCloseAfterSet = WM_APP + 1;
constexpr int kFormWidth = 260;
constexpr int kFormHeight = 230;

WNDPROC g_memoProc = nullptr;

// Esc typed into the memo closes the form; the memo keeps every other key, Enter included.
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE) {
    if (message == WM_KEYDOWN) PostMessageA(GetParent(window), WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
  }
  return CallWindowProcA(g_memoProc, window, message, wParam, lParam);
}

}  // namespace

const char* const kFormClass = "TxStatusForm";

bool RegisterButtonClass(HINSTANCE instance) {
  WNDCLASSEXA button = {};
  button.cbSize = sizeof button;
  if (!GetClassInfoExA(nullptr, "BUTTON", &button)) return false;
  button.hInstance = instance;
  button.lpszClassName = "TButton";
  return RegisterClassExA(&button) != 0;
}

Outcome RnqToday::OpenForm() {
  WriteLog(LogLine("user form-open"));
  if (form_) return Outcome::kContinue;  // already open: R&Q brings it forward
  const XStatus& status = setup_.status;
  form_ = standin::CreateSizedWindow(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kFormClass, "XStatus",
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU, 520, 40, kFormWidth,
                                     kFormHeight, main_, instance_);
  if (!form_) return Outcome::kError;
  standin::NameWindow(form_, "form");
  formApplied_ = false;
  // The stand-in's controls are ANSI ones, R&Q's are Unicode: its texts pass through the code
  // page here (the tests keep the form's texts within it).
  edit_ = standin::CreateControl("TEdit", "short", ToAnsi(LiveShort()), WS_BORDER | ES_AUTOHSCROLL,
                                 form_, 5, 100, 250, 22);
  memo_ = standin::CreateControl(
      "TMemo", "long", ToAnsi(LiveLong()),
      WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, form_, 5,
      100, 250, 90);
  HWND set =
      CreateWindowExA(0, "TButton", "SET", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 90, 196, 80,
                      28, form_, reinterpret_cast<HMENU>(kSetButton), instance_, nullptr);
  if (!edit_ || !memo_ || !set) {
    CloseForm("failed");
    return Outcome::kError;
  }
  SendMessageA(memo_, EM_LIMITTEXT, kLongLimit, 0);
  g_memoProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(memo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc)));
  EnableWindow(main_, FALSE);
  ShowWindow(form_, SW_SHOWNOACTIVATE);
  WriteLog(LogLine("form open").Number("picture", status.current));
  return Outcome::kContinue;
}

// SET: the memo's text becomes the current picture's long text; the hidden box gives the
// short one back as it was.
void RnqToday::ApplyForm() {
  if (!form_ || formApplied_) return;
  formApplied_ = true;
  const std::string shortText = standin::WindowTextOf(edit_);
  const std::string longText = standin::WindowTextOf(memo_);
  WriteLog(LogLine("form set").Text("short", shortText).Text("long", longText));
  SetXStatus(setup_.status.current, FromAnsi(shortText), FromAnsi(longText));
  PostMessageA(form_, kCloseAfterSet, 0, 0);
}

void RnqToday::CloseForm(const char* reason) {
  if (!form_) return;
  HWND form = form_;
  form_ = edit_ = memo_ = nullptr;
  EnableWindow(main_, TRUE);
  DestroyWindow(form);
  WriteLog(LogLine("form close").Word("reason", reason));
}

LRESULT RnqToday::FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kSetButton && HIWORD(wParam) == BN_CLICKED) ApplyForm();
      return 0;
    case kCloseAfterSet:
      if (window == form_) CloseForm("set");
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && window == form_) CloseForm("esc");
      return 0;
    case WM_CLOSE:
      if (window == form_) CloseForm("close");
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace rnq
