// R&Q's extended status through our plug-in in R&Q's process.
#include "messenger/rnq_link_win.h"

#include "messenger/client_conversation_win.h"
#include "messenger/client_win.h"
#include "messenger/driver_rules.h"
#include "messenger/restore_journal_win.h"
#include "messenger/rnq_link.h"
#include "settings/settings_model.h"
#include "support/window_win.h"

namespace {

constexpr char kAnswerWindowClass[] = "TunepostOpenRnqAnswer";
// A search far longer than any desktop has R&Qs is stopped: the windows' order changed
// under it.
constexpr int kMaxRnqLinkWindows = 256;

HINSTANCE OwnInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&OwnInstance), &module);
  return module;
}

// Any program may send the answer window anything: an answer longer than the plug-in ever
// sends, or one that claims bytes it does not carry, is refused unread.
bool TakeAnswer(const COPYDATASTRUCT& data, std::string& answer) {
  if (data.dwData != kRnqLinkReplyTag || data.cbData > kRnqLinkAnswerLimit) return false;
  if (data.cbData == 0) {
    answer.clear();
    return true;
  }
  if (data.lpData == nullptr) return false;
  answer.assign(static_cast<const char*>(data.lpData), data.cbData);
  return true;
}

// Runs inside the player's window procedure, which waits for the request's answer: nothing
// thrown here may unwind into it.
LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcA(window, message, wParam, lParam);
  try {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (answer == nullptr || data == nullptr) return FALSE;
    return TakeAnswer(*data, *answer) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

// A window of the module's for the plug-in's answer to one request: made for the request
// and gone with it, so that an answer that comes too late finds no one to take it.
class AnswerWindow {
 public:
  AnswerWindow() {
    window_ = MakeMessageWindow(kAnswerWindowClass, AnswerWindowProc, OwnInstance());
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bytes_));
  }
  ~AnswerWindow() {
    if (window_) DestroyWindow(window_);
    UnregisterClassA(kAnswerWindowClass, OwnInstance());
  }
  AnswerWindow(const AnswerWindow&) = delete;
  AnswerWindow& operator=(const AnswerWindow&) = delete;

  HWND handle() const { return window_; }
  const std::string& bytes() const { return bytes_; }

 private:
  HWND window_ = nullptr;
  std::string bytes_;
};

uint32_t gLastNumber = 0;

// One request and its answer. False, with the running operation marked as not answered,
// when the plug-in did not answer in time or not readably: nothing is known then.
bool Ask(HWND link, RnqLinkRequest& request, RnqLinkAnswer& answer) {
  request.Number = ++gLastNumber;
  request.PlayerProcess = GetCurrentProcessId();
  const std::string bytes = EncodeRnqLinkRequest(request);
  AnswerWindow answerWindow;
  if (answerWindow.handle() == nullptr) return MarkClientUnanswered();
  COPYDATASTRUCT data{};
  data.dwData = kRnqLinkRequestTag;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  const LRESULT taken =
      AskClient(link, WM_COPYDATA, reinterpret_cast<WPARAM>(answerWindow.handle()),
                reinterpret_cast<LPARAM>(&data));
  if (!ClientAnswers()) return false;
  if (taken != TRUE || !DecodeRnqLinkAnswer(answerWindow.bytes(), answer) ||
      answer.Number != request.Number || answer.Operation != request.Operation) {
    return MarkClientUnanswered();
  }
  return true;
}

TStatus StatusOf(const RnqXStatus& shown) {
  TStatus status;
  status.Picture = shown.Picture;
  status.Status = shown.Short;
  status.Status2 = shown.Long;
  return status;
}

RnqXStatus XStatusOf(const TStatus& status) {
  RnqXStatus shown;
  shown.Picture = status.Picture;
  shown.Short = status.Status;
  shown.Long = status.Status2;
  return shown;
}

// What a cycle writes: the user's picture stays, and the texts the settings let the plug-in
// set become that picture's texts. Giving the user's status back (a restore, or the player
// stopped) writes the saved picture and texts exactly.
TStatus Wanted(const TStatus& shown, const TStatus& request) {
  if (GivingUsersStatusBack()) return request;
  TStatus wanted = shown;
  // Cut as R&Q cuts them, so that a text R&Q keeps in part is not written again each cycle.
  if (SettingChecked(SetStatus)) wanted.Status = request.Status.substr(0, kRnqShortTextLimit);
  if (SettingChecked(SetLongStatus)) wanted.Status2 = request.Status2.substr(0, kRnqLongTextLimit);
  return wanted;
}

// What became of one set.
enum class SetOutcome {
  kDone,
  // R&Q answered, and nothing was written: the plug-in cannot read the texts the set would
  // write over exactly, and would have lost the user's. The slot is left as it is this
  // cycle, and the tray tip says why.
  kTextsUnknown,
  // R&Q is in its auto-away, and nothing was written. The operation is marked as not
  // answered, so that a give-back is made again once the user is back.
  kAway,
  // Not known: the operation is marked as not answered.
  kNotAnswered,
};

SetOutcome Set(TClient& slot, const TStatus& wanted, const TStatus& own, RnqLinkAnswer& answer) {
  RnqLinkRequest set;
  set.Operation = RnqLinkOperation::kSet;
  set.Wanted = XStatusOf(wanted);
  set.Own = XStatusOf(own);
  if (!Ask(slot.StatusForm.Handle, set, answer)) return SetOutcome::kNotAnswered;
  if (answer.Outcome == RnqLinkOutcome::kDone) return SetOutcome::kDone;
  if (answer.Outcome == RnqLinkOutcome::kTextsUnknown) {
    slot.TextsRefused = true;
    return SetOutcome::kTextsUnknown;
  }
  MarkClientUnanswered();
  return answer.Outcome == RnqLinkOutcome::kAway ? SetOutcome::kAway : SetOutcome::kNotAnswered;
}

// R&Q keeps texts for every picture. When the user picks another picture while the track
// shows, the picture the track was written to would keep the track's texts for good: they
// get the user's own back first, and the picture the user picked is made current again.
// False when R&Q did not answer or refused a set: nothing is adopted then.
bool KeepPictureTexts(TClient& slot, const TStatus& shown) {
  const TStatus& saved = slot.Saved[slot.SavedIndex];
  if (slot.LastSetUnknown || shown.Picture == slot.LastSet.Picture ||
      saved.Picture != slot.LastSet.Picture || !StatusesDiffer(saved, slot.LastSet)) {
    return true;
  }
  RnqLinkAnswer answer;
  // The pick as it stands, which changes nothing in R&Q, first: when the plug-in cannot read
  // its texts exactly (no picture, letters the code page lacks), the pick could not be made
  // current again once the other picture had its texts back. The pick stays then, and the
  // picture the track was written to stays with the plug-in, which holds it written down and
  // gives it back when it can.
  switch (Set(slot, shown, shown, answer)) {
    case SetOutcome::kTextsUnknown:
      slot.TextsRefused = false;
      return true;
    case SetOutcome::kAway:
    case SetOutcome::kNotAnswered:
      return false;
    case SetOutcome::kDone:
      break;
  }
  return Set(slot, saved, saved, answer) == SetOutcome::kDone &&
         Set(slot, shown, shown, answer) == SetOutcome::kDone &&
         !StatusesDiffer(StatusOf(answer.Shown), shown);
}

// The set itself. The plug-in gives the user's own status back by itself when R&Q quits or
// the player ends first.
void SetAsWanted(TClient& slot, const TStatus& wanted) {
  RnqLinkAnswer answer;
  switch (Set(slot, wanted, slot.Saved[slot.SavedIndex], answer)) {
    case SetOutcome::kDone:
      // R&Q keeps texts cut to its own lengths: what it shows now is what was written.
      slot.LastSet = StatusOf(answer.Shown);
      slot.LastSetUnknown = false;
      return;
    case SetOutcome::kTextsUnknown:
    case SetOutcome::kAway:
      // Nothing written: R&Q still shows LastSet.
      return;
    case SetOutcome::kNotAnswered:
      slot.LastSetUnknown = true;
      return;
  }
}

}  // namespace

bool IsRnqLinkSlot(const TClient& slot) {
  return slot.MainWindow.ClassName == kRnqLinkWindowClass;
}

std::vector<DWORD> RnqLinkProcesses() {
  std::vector<DWORD> processes;
  HWND link = nullptr;
  for (int i = 0; i < kMaxRnqLinkWindows; ++i) {
    link = FindWindowExA(nullptr, link, kRnqLinkWindowClass, nullptr);
    if (link == nullptr) break;
    const DWORD process = ProcessOfWindow(link);
    if (process != 0) processes.push_back(process);
  }
  return processes;
}

bool FindRnqLink(TClient& slot) {
  RnqLinkRequest request;
  RnqLinkAnswer answer;
  return Ask(slot.StatusForm.Handle, request, answer) && answer.Outcome == RnqLinkOutcome::kDone;
}

TStatus ReadThroughRnqLink(const TClient& slot) {
  RnqLinkRequest request;
  RnqLinkAnswer answer;
  if (!Ask(slot.StatusForm.Handle, request, answer)) return TStatus();
  // A build that lost its extended status, a refusal, or R&Q in its auto-away shows nothing
  // known: nothing is taken for the user's pick, and the slot waits.
  if (answer.Outcome != RnqLinkOutcome::kDone) {
    MarkClientUnanswered();
    return TStatus();
  }
  return StatusOf(answer.Shown);
}

bool WriteThroughRnqLink(TClient& slot, const TStatus& request) {
  // Only this cycle's refusal is told.
  slot.TextsRefused = false;
  TStatus shown = ReadClientStatus(slot);
  if (!ClientAnswers()) return true;
  // As for the window drivers: what R&Q shows after a write it did not answer is that
  // write's outcome; anything else that differs from the last write was set by hand, and
  // becomes the user's saved status.
  SettleUnansweredWrite(slot, shown);
  if (StatusesDiffer(shown, slot.LastSet)) {
    if (!KeepPictureTexts(slot, shown)) return true;
    TakeAsUsersStatus(slot, shown);
  }
  const bool go = GivingUsersStatusBack() || ConditionsAllowTrack(shown.Picture, shown.Status);
  const TStatus wanted = Wanted(shown, request);
  if (!go || !StatusesDiffer(shown, wanted)) return true;
  JournalAheadOfWrite(slot, wanted, [&slot, wanted] { SetAsWanted(slot, wanted); });
  return true;
}

bool AnyRnqTextsRefused() {
  for (const TClient& slot : CurrentSettings.ClientSlots) {
    if (slot.ProcessId != 0 && slot.TextsRefused) return true;
  }
  return false;
}
