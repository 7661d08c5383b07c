// The conversation with a client's process: how long its windows get to answer, and what
// counts as not answering. Every message to a client window goes through here.
#pragma once

#include <windows.h>

#include <vector>

#include "messenger/client.h"

// A window of another process gets this long to answer a message.
constexpr UINT kClientAnswerLimitMs = 1000;

// One operation on one client: a cycle's work on a slot, one restore of it, the filling of
// a slot, or the reading of a main window. Its first message is preceded by one WM_NULL
// with the time limit: not every system keeps the limit for every message (Wine waits out
// a hung window for the text messages), so the client is asked once whether it answers at
// all. A message that goes unanswered marks the operation, and the rest of it sends the
// client nothing more. The mark lives exactly as long as the operation: the next one gives
// the client a fresh, bounded chance.
class ClientOperation {
 public:
  // A cycle's work on a slot touches the form, its five controls and the main window.
  static constexpr int kKnownWindows = 8;
  // Joining: inside an operation on the same process, the outer one goes on (its probe
  // and its mark hold); otherwise a fresh one begins.
  enum Start { kJoin, kFresh };
  explicit ClientOperation(DWORD processId, Start start = kJoin);
  ~ClientOperation();
  ClientOperation(const ClientOperation&) = delete;
  ClientOperation& operator=(const ClientOperation&) = delete;

  // True while every message of the operation so far was answered.
  bool Answered() const;

  // What one operation knows of its client.
  struct State {
    DWORD process = 0;
    bool probed = false;
    bool unanswered = false;
    // Windows already found to belong to the process: asking a window's process is a round
    // trip to the system, and an operation sends its few windows several messages each.
    HWND known[kKnownWindows] = {};
    int knownCount = 0;
  };
  // Carries on an operation set aside (RunningOperation): a cycle's write, made only once the
  // journal records it, is still that cycle's one operation on the slot, with its probe and
  // its mark.
  explicit ClientOperation(const State& setAside);

 private:
  State* state_;
  State own_;
  State* outer_;
  bool joined_;
};

// The running operation as it stands, to be carried on later; a fresh one outside any.
ClientOperation::State RunningOperation();

// Sends a message to a client window and answers what it answered; 0 when it did not
// answer in time, or when an earlier message of the same operation went unanswered. The
// plug-in's own windows are sent to without a limit. While it waits, the player's window
// takes no message another program sends it: those come after the answer.
LRESULT SendToClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a request whose answer the client sends back to a window of the module's, as
// a message of its own: the wait takes messages sent meanwhile.
LRESULT AskClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// False once a message of the running operation went unanswered: nothing read from the
// client in it may be taken for what the client shows, nor anything written for done.
bool ClientAnswers();
// Marks the running operation as not answered: an answer came that says nothing (our R&Q
// plug-in's, unreadable or refused). Answers false, for the caller's own answer.
bool MarkClientUnanswered();

// The window reading of the support library, through SendToClient.
// Puts the text into one of the client's boxes, as typing would leave it.
void SetClientText(HWND window, const Text& text);
Text ClientWindowText(HWND window);
bool ReadClientWindowTexts(HWND window, Text* caption, Text* className, Text* text);
void ReadClientWindow(TWindowEx& window);
// The form's child windows, each read; a window gone before it was read is left out.
std::vector<TWindowEx> ReadClientChildWindows(HWND form);
DWORD ProcessOfWindow(HWND window);
