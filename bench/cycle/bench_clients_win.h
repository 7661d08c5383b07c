// The stand-in clients of one benchmark configuration: each its own process, started with
// its messages counted (the R&Q of today: its log), found by its main window, closed at the
// end.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "figures.h"
#include "message_count.h"

namespace cyclebench {

// QIP and the old R&Q are worked through their windows and count the messages they receive;
// the R&Q of today is worked through our plug-in in its process, and what the plug-in asks
// of it is read from its log.
enum class ClientKind { kQip, kRnq, kRnqToday };
constexpr ClientKind kClientKinds[] = {ClientKind::kQip, ClientKind::kRnq, ClientKind::kRnqToday};

class BenchClient {
 public:
  BenchClient(ClientKind kind, const std::string& folder, int account);
  // Closes the main window and waits for the process to end.
  ~BenchClient();
  BenchClient(const BenchClient&) = delete;
  BenchClient& operator=(const BenchClient&) = delete;

  // Waits for the main window and the count table; false when they do not show up in time.
  bool AwaitReady(DWORD limitMs);
  ClientKind kind() const { return kind_; }
  // What the client has received so far; the cycle's sends are synchronous, so between
  // cycles nothing is under way. For the R&Q of today: its log's lines so far, by kind.
  MessageCounts Counts() const;
  // The process's CPU time so far (user and system), as the system underneath Wine counts
  // it; below 0 when the client did not say its process id there.
  double CpuMs(int clockTicksPerSecond) const;

 private:
  ClientKind kind_;
  int account_;
  std::string log_;      // the R&Q of today's log; empty for the others
  DWORD systemPid_ = 0;  // the process's id on the system underneath Wine; 0 when not found
  PROCESS_INFORMATION process_{};
  HANDLE mapping_ = nullptr;
  const standin::MessageCountTable* table_ = nullptr;
  HWND main_ = nullptr;
};

class ClientSet {
 public:
  // Starts them all at once, then waits until each is ready; false when one is not.
  bool Start(int qips, int rnqs, int todays, const std::string& folder);
  int Count(ClientKind kind) const;
  // Summed over the clients of one kind.
  MessageCounts Counts(ClientKind kind) const;
  // Summed over all the clients; below 0 when there are none or one cannot be read.
  double CpuMs(int clockTicksPerSecond) const;

 private:
  std::vector<std::unique_ptr<BenchClient>> clients_;
};

}  // namespace cyclebench
