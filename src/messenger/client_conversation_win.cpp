// The time limit on messages to client windows, and the marks of operations in which a
// client did not answer.
#include "messenger/client_conversation_win.h"

#include <memory>
#include <vector>

#include "support/handles_win.h"
#include "support/window_win.h"

namespace {

// The innermost running operation; none outside one. Operations nest as calls do (a
// restore inside a cycle), each restoring the outer one when it ends.
ClientOperation::State* gRunning = nullptr;

// How the player's thread waits for a client: SMTO_BLOCK takes no message that another thread
// sends meanwhile, so that nothing (a closing message, the dialog's command) works on the
// slots while a write is half done; those messages wait for the answer, or the limit.
// SMTO_NORMAL takes them, for a request whose answer comes back as a message of its own.
bool SendWithLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT waiting,
                   LRESULT& answer) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG | waiting,
                           kClientAnswerLimitMs, &result)) {
    return false;
  }
  answer = static_cast<LRESULT>(result);
  return true;
}

// The client processes asked about, each with a handle kept open from the first question
// until the process is found ended (or the module goes): the question is then one wait, not
// an open, a wait and a close, which under Wine are three requests to its server at every
// reading of every client. While the handle is open the process's id cannot go to another
// process, so the answer is always about the client that was read.
struct WatchedProcess {
  DWORD id;
  std::unique_ptr<FileHandle> handle;
};
std::vector<WatchedProcess> gWatched;

bool HasEnded(const WatchedProcess& watched) {
  return WaitForSingleObject(watched.handle->get(), 0) != WAIT_TIMEOUT;
}

// An ended process's handle goes when another process is first asked about: the list holds
// at most the processes asked about since, and the running ones.
void ForgetEndedProcesses() {
  for (size_t i = 0; i < gWatched.size();) {
    if (HasEnded(gWatched[i])) {
      gWatched.erase(gWatched.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// A client that was ended while it was being read may still answer "done" with nothing in
// it, as its windows go: what it gave is no answer once its process is over.
bool ProcessRuns(DWORD process) {
  for (size_t i = 0; i < gWatched.size(); ++i) {
    if (gWatched[i].id != process) continue;
    if (!HasEnded(gWatched[i])) return true;
    gWatched.erase(gWatched.begin() + static_cast<std::ptrdiff_t>(i));
    return false;
  }
  ForgetEndedProcesses();
  auto handle = std::make_unique<FileHandle>(OpenProcess(SYNCHRONIZE, FALSE, process));
  if (!handle->valid()) return false;
  gWatched.push_back(WatchedProcess{process, std::move(handle)});
  return !HasEnded(gWatched.back());
}

// Whether everything the operation sent was answered, by a client that still runs.
bool AllAnswered(ClientOperation::State& state) {
  if (!state.unanswered && state.probed && !ProcessRuns(state.process)) state.unanswered = true;
  return !state.unanswered;
}

bool IsKnownWindow(const ClientOperation::State& state, HWND window) {
  for (int i = 0; i < state.knownCount; ++i) {
    if (state.known[i] == window) return true;
  }
  return false;
}

void Remember(ClientOperation::State& state, HWND window) {
  if (state.knownCount < ClientOperation::kKnownWindows && !IsKnownWindow(state, window))
    state.known[state.knownCount++] = window;
}

// A message that failed marks the operation, also when its window has gone meanwhile: what
// was read from a client that was closing is not taken for what it shows.
LRESULT MarkUnanswered(ClientOperation::State& state) {
  state.unanswered = true;
  return 0;
}

}  // namespace

ClientOperation::ClientOperation(DWORD processId, Start start)
    : state_(&own_), outer_(gRunning), joined_(false) {
  if (start == kJoin && gRunning != nullptr && gRunning->process == processId) {
    state_ = gRunning;
    joined_ = true;
    return;
  }
  own_.process = processId;
  gRunning = &own_;
}

ClientOperation::ClientOperation(const State& setAside)
    : state_(&own_), own_(setAside), outer_(gRunning), joined_(false) {
  gRunning = &own_;
}

ClientOperation::~ClientOperation() {
  if (!joined_) gRunning = outer_;
}

bool ClientOperation::Answered() const {
  return AllAnswered(*state_);
}

ClientOperation::State RunningOperation() {
  return gRunning != nullptr ? *gRunning : ClientOperation::State();
}

DWORD ProcessOfWindow(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

namespace {

LRESULT SendInOperation(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT waiting) {
  if (window == nullptr) return 0;
  ClientOperation::State* running = gRunning;
  DWORD process = running != nullptr && IsKnownWindow(*running, window) ? running->process
                                                                        : ProcessOfWindow(window);
  // A window that has gone gets nothing; that is no silence of its client.
  if (process == 0) return 0;
  if (process == GetCurrentProcessId()) return SendMessageA(window, message, wParam, lParam);
  LRESULT answer = 0;
  // Outside any operation (or for another process) the message is an operation of its own.
  ClientOperation::State lone;
  ClientOperation::State& state =
      running != nullptr && running->process == process ? *running : lone;
  if (state.unanswered) return 0;
  Remember(state, window);
  if (!state.probed) {
    state.probed = true;
    if (!SendWithLimit(window, WM_NULL, 0, 0, waiting, answer)) return MarkUnanswered(state);
  }
  if (!SendWithLimit(window, message, wParam, lParam, waiting, answer))
    return MarkUnanswered(state);
  return answer;
}

}  // namespace

LRESULT SendToClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendInOperation(window, message, wParam, lParam, SMTO_BLOCK);
}

LRESULT AskClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendInOperation(window, message, wParam, lParam, SMTO_NORMAL);
}

bool ClientAnswers() {
  return gRunning == nullptr || AllAnswered(*gRunning);
}

bool MarkClientUnanswered() {
  if (gRunning != nullptr) MarkUnanswered(*gRunning);
  return false;
}

void SetClientText(HWND window, const Text& text) {
  SendToClient(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

Text ClientWindowText(HWND window) {
  return WindowText(window, SendToClient);
}

bool ReadClientWindowTexts(HWND window, Text* caption, Text* className, Text* text) {
  return ReadWindowTexts(window, caption, className, text, SendToClient);
}

void ReadClientWindow(TWindowEx& window) {
  ReadWindowEx(window, SendToClient);
}

std::vector<TWindowEx> ReadClientChildWindows(HWND form) {
  TWindowsAr list;
  CollectChildWindows(form, list);
  std::vector<TWindowEx> windows;
  for (int32_t i = 0; i < list.Count; ++i) {
    TWindowEx window;
    window.Handle = list.Windows[i];
    if (ReadClientWindowTexts(window.Handle, &window.Caption, &window.ClassName, &window.Text))
      windows.push_back(window);
  }
  return windows;
}
