// The stand-in R&Q. Its status form takes clicks on a grid of picture cells (rows of 7,
// cell 0 around (20, 50)), confirms the texts of its boxes on Enter, and only hides itself
// on the system close command.
#include "rnq_client.h"

#include "client_controls.h"
#include "client_core.h"

namespace standin {
namespace {

constexpr int kColumns = 7;
constexpr int kRows = 5;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 25;
// The top left corner of cell 0: its middle is at (20, 50).
constexpr int kGridLeft = 5;
constexpr int kGridTop = 38;
constexpr int kFormWidth = 230;
constexpr int kFormHeight = 290;

// The cell under a point, or -1 outside the grid.
int CellAt(int x, int y) {
  // Division runs before the lower-bound tests, so small negative offsets truncate toward zero and
  // the x < kGridLeft and y < kGridTop tests reject those points. Example: (20, 50) gives column
  // 15/30 = 0 and row 12/25 = 0, so cell 0; (50, 70) gives column 1 and row 1, so cell 8.
  const int column = (x - kGridLeft) / kCellWidth;
  const int row = (y - kGridTop) / kCellHeight;
  if (x < kGridLeft || y < kGridTop || column >= kColumns || row >= kRows) return -1;
  return row * kColumns + column;
}

RECT CellRect(int cell) {
  // Inverse of CellAt: cell 8 has column 1 and row 1, so its rectangle runs from (35, 63) to (65,
  // 88).
  const int left = kGridLeft + (cell % kColumns) * kCellWidth;
  const int top = kGridTop + (cell / kColumns) * kCellHeight;
  return {left, top, left + kCellWidth, top + kCellHeight};
}

}  // namespace

bool RnqClient::Start(HINSTANCE instance, const RnqSetup& setup) {
  setup_ = setup;
  // The picture from the setup is the selection the form opens with, and Confirm reports it until
  // a click or a pick changes it.
  selected_ = setup.picture;
  if (!RegisterClientWindows(instance, *this, "TRnQmain", "TxStatusForm") ||
      !CreateWindows(instance))
    return false;
  WriteLog(LogLine("rnq start")
               .Text("account", setup_.account)
               .Text("title", WindowTextOf(main_))
               .Text("exe", ProgramPath()));
  return true;
}

void RnqClient::Stop() {
  // The form goes first so its handles are cleared and its destruction logged before the main
  // window and the registered classes are released.
  DestroyForm();
  if (main_) DestroyWindow(main_);
  main_ = nullptr;
  ReleaseClientWindows();
}

bool RnqClient::CreateWindows(HINSTANCE instance) {
  main_ = CreateWindowExA(0, "TRnQmain", "", WS_OVERLAPPEDWINDOW, 300, 220, 200, 120, nullptr,
                          nullptr, instance, nullptr);
  form_ = CreateSizedWindow(0, "TxStatusForm", "Расширенный статус",
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 520, 40, kFormWidth,
                            kFormHeight, nullptr, instance);
  if (!main_ || !form_) return false;
  NameWindow(main_, "main");
  NameWindow(form_, "form");
  SetAccount(setup_.account, setup_.title);
  edit_ = CreateControl("TEdit", "short", setup_.status, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                        form_, 5, 170, 220, 22);
  memo_ = CreateControl(
      "TMemo", "long", setup_.status2,
      WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, form_, 5,
      198, 220, 86);
  ShowWindow(main_, SW_SHOWNOACTIVATE);
  return edit_ && memo_;
}

void RnqClient::SetAccount(const std::string& account, const std::string& title) {
  setup_.account = account;
  // An empty title gives "R&Q - " followed by the account; the account command in Execute always
  // passes an empty title.
  SetWindowTextA(main_, (title.empty() ? "R&Q - " + account : title).c_str());
}

void RnqClient::OnButton(UINT message, WPARAM wParam, LPARAM lParam) {
  LogButton(form_, message, wParam, lParam);
  // A release counts as a click only after a press on the form, and each counted release clears
  // pressed_ again.
  if (message == WM_LBUTTONDOWN) pressed_ = true;
  if (message != WM_LBUTTONUP || !pressed_) return;
  pressed_ = false;
  // The coordinates are sign-extended, so points left of or above the client area come out
  // negative and CellAt maps them to -1.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  const int cell = CellAt(x, y);
  LogLine line("click");
  line.Word("target", "form").Number("x", x).Number("y", y);
  if (cell < 0) {
    line.Word("cell", "none");
  } else {
    line.Number("cell", cell);
  }
  WriteLog(line);
  // A click outside the grid is logged with cell none but leaves the selection as it is.
  if (cell >= 0) SelectCell(cell);
}

void RnqClient::SelectCell(int cell) {
  selected_ = cell;
  // Erasing the whole form makes Paint redraw every cell, which moves the sunken edge to the new
  // selection.
  InvalidateRect(form_, nullptr, TRUE);
}

void RnqClient::OnKey(UINT message, WPARAM wParam) {
  WriteLog(LogLine("key")
               .Word("target", "form")
               .Word("action", message == WM_KEYDOWN ? "down" : "up")
               .Number("key", static_cast<int>(wParam)));
  // Only a press of Enter confirms; its release and all other keys are only logged.
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    SlowIfAsked("enter");
    Confirm();
  }
}

void RnqClient::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(form_, &paint);
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    RECT area = CellRect(cell);
    // The selected cell is drawn sunken and every other cell raised.
    DrawEdge(dc, &area, cell == selected_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  EndPaint(form_, &paint);
}

void RnqClient::DestroyForm() {
  if (!form_) return;
  DestroyWindow(form_);
  // The edit and memo are children of the form and go with it; clearing all three handles makes
  // the form checks in Execute and Pick refuse later commands.
  form_ = edit_ = memo_ = nullptr;
  WriteLog(LogLine("form destroy"));
}

void RnqClient::Confirm() {
  WriteLog(LogLine("confirm")
               .Number("picture", selected_)
               .Text("status", WindowTextOf(edit_))
               .Text("status2", WindowTextOf(memo_)));
}

// The system close command only hides the form.
LRESULT RnqClient::FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled messages return 0 without reaching DefWindowProcA; the close command hides instead of
  // destroying, so form_ stays valid.
  if (IsFormClose(window, message, wParam)) {
    HideForm(form_);
    return 0;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      OnButton(message, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      OnKey(message, wParam);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

Outcome RnqClient::Pick(const std::string& argument) {
  long cell = 0;
  // The form must exist, and the argument must be a whole number from 0 to 34.
  if (!form_ || !ParseNumber(argument, cell) || cell < 0 || cell >= kColumns * kRows)
    return Outcome::kError;
  WriteLog(LogLine("user pick").Number("index", cell));
  SelectCell(static_cast<int>(cell));
  return Outcome::kContinue;
}

Outcome RnqClient::Execute(const std::string& word, const std::string& argument) {
  if (word == "type") return TypeInto(argument, edit_, memo_);
  if (word == "pick") return Pick(argument);
  if (word == "account" && !argument.empty()) {
    SetAccount(argument, "");
    LogAccount(argument, main_);
    return Outcome::kContinue;
  }
  // Every command from here on takes no argument and needs the form; show is let through to its
  // own check, but show without a form still ends in the error branch.
  if (!argument.empty() || (!form_ && word != "show")) return Outcome::kError;
  if (word == "enter") {
    WriteLog(LogLine("user enter"));
    Confirm();
  } else if (word == "show" && form_) {
    WriteLog(LogLine("user show"));
    ShowForm(form_);
  } else if (word == "hide") {
    WriteLog(LogLine("user hide"));
    HideForm(form_);
  } else if (word == "destroy-form") {
    DestroyForm();
  } else {
    return Outcome::kError;
  }
  return Outcome::kContinue;
}

}  // namespace standin
