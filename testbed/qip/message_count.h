// Counting the messages other threads send to a client's windows, for the benchmark of the
// update cycle: a table in shared memory, named after the client's process, that the
// benchmark reads between cycles without sending the client anything itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

// One row per window name and message; the client's windows and controls together meet
// far fewer distinct pairs.
constexpr int kMessageCountRows = 256;
constexpr int kMessageCountTargetLength = 16;

struct MessageCountRow {
  char target[kMessageCountTargetLength];  // the name the log calls the window by
  std::uint32_t message;
  volatile LONG count;
};

struct MessageCountTable {
  volatile LONG rows;    // rows in use
  volatile LONG missed;  // messages that found no free row
  MessageCountRow row[kMessageCountRows];
};

// The name of the shared table of the client with this process id.
inline std::string MessageCountName(DWORD processId) {
  return "TunepostStandinMessages." + std::to_string(processId);
}

// Creates the table of this process and starts counting every message another thread sends
// to a window of the calling thread; false when either cannot be done.
bool StartMessageCount();

}  // namespace standin
