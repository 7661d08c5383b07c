// The benchmark's host: the stand-in player's main window and answers, with a message loop
// of its own that times every update cycle of the module, or every tick of the host's own
// timer when no module is loaded (the baseline).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "event_log.h"
#include "player_context.h"
#include "plugin_host.h"

namespace cyclebench {

enum class Track { kSteady, kChange };

// A phase runs until it has seen at least this many cycles and this much time.
struct PhaseLength {
  int minCycles;
  DWORD minMs;
};

struct PhaseFigures {
  int cycles = 0;
  double threadCpuMs = 0;       // the player thread, over the whole phase
  double serverCpuMs = -1;      // the wine server, over the whole phase; below 0 when unknown
  double displayCpuMs = -1;     // the X server (Xvfb), likewise
  double clientsCpuMs = -1;     // the client processes together, likewise (set by the caller)
  double cycleWallMs = 0;       // the cycles' own time, summed
  std::vector<double> waitsMs;  // of the messages posted to the player while the phase ran
};

// The whole of a file, read as it comes (the system's /proc files say no size); false when
// it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& content);

// The CPU time (user and system) of a process of the system underneath Wine, by its id
// there, from its /proc entry; below 0 when it cannot be read.
double SystemProcessCpuMs(DWORD systemPid, int clockTicksPerSecond);

class BenchHost {
 public:
  BenchHost() : player_(log_), plugins_(log_) {}
  // The window, the playlist, playing from the first entry. A process id of 0 (the wine
  // server's, the X server's): no figures of that process.
  bool Start(const std::string& folder, const std::string& playlistPath, DWORD serverPid,
             DWORD displayPid, int clockTicksPerSecond);
  // Loads the plug-ins of the folder as the player does; false when none took the window.
  bool LoadModule(const std::string& pluginsFolder);
  void UnloadModule();
  // Times the module's cycles, or the host's own ticks when no module is loaded. On track
  // changes the player goes to the next entry before every cycle, as a user pressing Next
  // would make it do. With probeWaits another thread posts the player a message every
  // millisecond and each one's wait is kept.
  PhaseFigures Run(Track track, const PhaseLength& length, bool probeWaits);

 private:
  void DropPendingTicks();

  standin::EventLog log_;
  standin::PlayerContext player_;
  standin::PluginHost plugins_;
  bool loaded_ = false;
  DWORD serverPid_ = 0;
  DWORD displayPid_ = 0;
  int clockTicks_ = 100;
  LPARAM probeGeneration_ = 0;
};

}  // namespace cyclebench
