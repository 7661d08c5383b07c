// cycle_bench: the whole update cycle under Wine. The real module runs in the bench's own
// host (the stand-in player's window and answers) with 0, 1, 3 and 21 stand-in clients, on
// the same track and on track changes, and with the R&Q of today (our plug-in in its process)
// alone and beside the others; for each it prints the messages every client receives per
// cycle (the R&Q of today: what the plug-in asked of it, from its log), the player thread's and the
// wine server's CPU per cycle (less the host alone), the wall time of a cycle, and how long a
// message posted to the player waits while cycles run. bench.sh prepares the folder and pins every
// process to one processor.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clients_win.h"
#include "bench_host_win.h"
#include "figures.h"

namespace cyclebench {
namespace {

struct Options {
  std::string folder;  // holds qip.exe, rnq.exe, Plugins\, bench.playlist, empty.commands
  DWORD serverPid = 0;
  DWORD displayPid = 0;  // the X server's (Xvfb) process id on the system underneath
  int clockTicks = 100;
  int runs = 3;
  std::string pinned;    // what the caller pinned the processes to, for the heading
  bool quick = false;    // short phases: a check that everything runs
  int onlyClients = -1;  // run only the configurations of this many clients; below 0: all
};

struct Configuration {
  int qips, rnqs, todays;
};

// None, one QIP, a few of the older kinds, as many as there are client slots (21); then an
// R&Q of today alone, and one beside a QIP and an older R&Q.
const Configuration kConfigurations[] = {{0, 0, 0},  {1, 0, 0}, {2, 1, 0},
                                         {15, 6, 0}, {0, 0, 1}, {1, 1, 1}};
constexpr int kKinds = sizeof kClientKinds / sizeof kClientKinds[0];

const char* KindName(ClientKind kind) {
  switch (kind) {
    case ClientKind::kQip:
      return "QIP";
    case ClientKind::kRnq:
      return "R&Q";
    case ClientKind::kRnqToday:
      break;
  }
  return "R&Q today";
}

// Cycles that fill the slots and make the first writes before anything is timed.
const PhaseLength kWarmUp = {3, 0};

struct RunFigures {
  PhaseFigures steady, change, steadyWaits, changeWaits;
  // By client kind, in the order of kClientKinds.
  MessageCounts steadyCounts[kKinds], changeCounts[kKinds];
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--quick") {
      options.quick = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (name == "--folder") {
      options.folder = value;
    } else if (name == "--server-pid") {
      options.serverPid = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (name == "--display-pid") {
      options.displayPid = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (name == "--clock-ticks") {
      options.clockTicks = std::atoi(value.c_str());
    } else if (name == "--runs") {
      options.runs = std::atoi(value.c_str());
    } else if (name == "--pinned") {
      options.pinned = value;
    } else if (name == "--clients") {
      options.onlyClients = std::atoi(value.c_str());
    } else {
      return false;
    }
  }
  return !options.folder.empty() && options.runs > 0;
}

PhaseLength Timed(const Options& options) {
  return options.quick ? PhaseLength{5, 200} : PhaseLength{20, 2000};
}

PhaseLength Probed(const Options& options) {
  return options.quick ? PhaseLength{3, 200} : PhaseLength{10, 1000};
}

RunFigures MeasureRun(BenchHost& host, const ClientSet* clients, const Options& options) {
  RunFigures run;
  auto counts = [clients](ClientKind kind) {
    return clients ? clients->Counts(kind) : MessageCounts();
  };
  // The clients' own CPU over a phase: what the cycle's messages cost them, which the wall
  // time holds too when everything shares one processor.
  auto timed = [&host, clients, &options](Track track) {
    const double before = clients ? clients->CpuMs(options.clockTicks) : -1;
    PhaseFigures figures = host.Run(track, Timed(options), false);
    const double after = clients ? clients->CpuMs(options.clockTicks) : -1;
    figures.clientsCpuMs = before < 0 || after < 0 ? -1 : after - before;
    return figures;
  };
  MessageCounts before[kKinds];
  for (int k = 0; k < kKinds; ++k) before[k] = counts(kClientKinds[k]);
  run.steady = timed(Track::kSteady);
  for (int k = 0; k < kKinds; ++k) {
    run.steadyCounts[k] = Difference(counts(kClientKinds[k]), before[k]);
    before[k] = counts(kClientKinds[k]);
  }
  run.change = timed(Track::kChange);
  for (int k = 0; k < kKinds; ++k)
    run.changeCounts[k] = Difference(counts(kClientKinds[k]), before[k]);
  run.steadyWaits = host.Run(Track::kSteady, Probed(options), true);
  run.changeWaits = host.Run(Track::kChange, Probed(options), true);
  return run;
}

// Per-run figures of one track, reduced to medians over the runs.
struct Summary {
  double cpuMs = 0, wallMs = 0, serverMs = -1, displayMs = -1, clientsMs = -1;
  double waitMedianMs = 0, waitP99Ms = 0;
  int cycles = 0;
};

Summary Summarise(const std::vector<RunFigures>& runs, bool change, const Summary* baseline) {
  std::vector<double> cpu, wall, server, display, clients, waitMedian, waitP99;
  Summary summary;
  for (const RunFigures& run : runs) {
    const PhaseFigures& timed = change ? run.change : run.steady;
    const PhaseFigures& probed = change ? run.changeWaits : run.steadyWaits;
    if (timed.cycles == 0) continue;
    summary.cycles += timed.cycles;
    cpu.push_back(timed.threadCpuMs / timed.cycles - (baseline ? baseline->cpuMs : 0));
    wall.push_back(timed.cycleWallMs / timed.cycles);
    if (timed.serverCpuMs >= 0) {
      server.push_back(timed.serverCpuMs / timed.cycles - (baseline ? baseline->serverMs : 0));
    }
    if (timed.displayCpuMs >= 0) {
      display.push_back(timed.displayCpuMs / timed.cycles - (baseline ? baseline->displayMs : 0));
    }
    if (timed.clientsCpuMs >= 0) clients.push_back(timed.clientsCpuMs / timed.cycles);
    waitMedian.push_back(Median(probed.waitsMs));
    waitP99.push_back(Percentile(probed.waitsMs, 0.99));
  }
  summary.cpuMs = Median(cpu);
  summary.wallMs = Median(wall);
  summary.serverMs = server.empty() ? -1 : Median(server);
  summary.displayMs = display.empty() ? -1 : Median(display);
  summary.clientsMs = clients.empty() ? -1 : Median(clients);
  summary.waitMedianMs = Median(waitMedian);
  summary.waitP99Ms = Median(waitP99);
  return summary;
}

std::string Milliseconds(double value) {
  char text[32];
  if (value < 0) return "n/a";
  std::snprintf(text, sizeof text, value < 10 ? "%.2f" : "%.1f", value);
  return text;
}

void PrintRow(const std::string& clients, const char* track, const Summary& summary) {
  std::printf("%-26s %-7s %7d %10s %8s %10s %11s %9s %9s / %s\n", clients.c_str(), track,
              summary.cycles, Milliseconds(summary.cpuMs).c_str(),
              Milliseconds(summary.wallMs).c_str(), Milliseconds(summary.serverMs).c_str(),
              Milliseconds(summary.clientsMs).c_str(), Milliseconds(summary.displayMs).c_str(),
              Milliseconds(summary.waitMedianMs).c_str(), Milliseconds(summary.waitP99Ms).c_str());
}

std::string ConfigurationName(const Configuration& configuration) {
  const int counts[kKinds] = {configuration.qips, configuration.rnqs, configuration.todays};
  int total = 0;
  std::string parts;
  for (int k = 0; k < kKinds; ++k) {
    total += counts[k];
    if (counts[k] == 0) continue;
    parts += (parts.empty() ? "" : ", ") + std::to_string(counts[k]) + " " +
             (kClientKinds[k] == ClientKind::kRnqToday ? "today" : KindName(kClientKinds[k]));
  }
  return total == 0 ? "0" : std::to_string(total) + " (" + parts + ")";
}

struct MessageLines {
  std::string configuration;
  std::string lines;
};

void AppendMessages(MessageLines& out, const char* track, int kind, int clients,
                    const std::vector<RunFigures>& runs, bool change) {
  if (clients == 0) return;
  MessageCounts total;
  int cycles = 0;
  for (const RunFigures& run : runs) {
    Add(total, change ? run.changeCounts[kind] : run.steadyCounts[kind]);
    cycles += change ? run.change.cycles : run.steady.cycles;
  }
  const bool logged = kClientKinds[kind] == ClientKind::kRnqToday;
  out.lines += std::string("  ") + track + " " + KindName(kClientKinds[kind]) + " " +
               (logged ? DescribeLinesPerCycle(total, clients, cycles)
                       : DescribePerCycle(total, clients, cycles)) +
               "\n";
}

int Run(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(
        "usage: cycle_bench --folder DIR [--server-pid N] [--display-pid N] [--clock-ticks N] "
        "[--runs N] [--pinned TEXT] [--clients N] [--quick]\n",
        stderr);
    return 2;
  }
  BenchHost host;
  if (!host.Start(options.folder, options.folder + "\\bench.playlist", options.serverPid,
                  options.displayPid, options.clockTicks)) {
    std::fputs("cycle_bench: the host did not start\n", stderr);
    return 3;
  }
  const std::string plugins = options.folder + "\\Plugins";
  std::printf("== cycle: gen_tunepost.dll in the bench's host, DelayV 0, medians of %d runs; %s\n",
              options.runs,
              options.pinned.empty() ? "processes NOT pinned" : options.pinned.c_str());
  std::fflush(stdout);

  std::vector<RunFigures> baselineRuns;
  for (int i = 0; i < options.runs; ++i) baselineRuns.push_back(MeasureRun(host, nullptr, options));
  const Summary baselineSteady = Summarise(baselineRuns, false, nullptr);
  const Summary baselineChange = Summarise(baselineRuns, true, nullptr);

  std::printf("%-26s %-7s %7s %10s %8s %10s %11s %9s %s\n", "clients", "track", "cycles",
              "player CPU", "wall", "server CPU", "clients CPU", "X CPU", "posted message wait");
  std::printf("%-26s %-7s %7s %10s %8s %10s %11s %9s %s\n", "", "", "", "ms/cycle", "ms/cycle",
              "ms/cycle", "ms/cycle", "ms/cycle", "median / p99 ms");
  PrintRow("host alone (per tick)", "steady", baselineSteady);
  PrintRow("host alone (per tick)", "change", baselineChange);
  std::fflush(stdout);

  std::vector<MessageLines> messages;
  for (const Configuration& configuration : kConfigurations) {
    const int total = configuration.qips + configuration.rnqs + configuration.todays;
    if (options.onlyClients >= 0 && total != options.onlyClients) continue;
    ClientSet clients;
    if (!clients.Start(configuration.qips, configuration.rnqs, configuration.todays,
                       options.folder)) {
      std::fputs("cycle_bench: the clients did not start\n", stderr);
      return 3;
    }
    std::vector<RunFigures> runs;
    for (int i = 0; i < options.runs; ++i) {
      if (!host.LoadModule(plugins)) {
        std::fputs("cycle_bench: the module did not load\n", stderr);
        return 3;
      }
      host.Run(Track::kSteady, kWarmUp, false);
      runs.push_back(MeasureRun(host, &clients, options));
      host.UnloadModule();
    }
    const std::string name = ConfigurationName(configuration);
    PrintRow(name, "steady", Summarise(runs, false, &baselineSteady));
    PrintRow(name, "change", Summarise(runs, true, &baselineChange));
    std::fflush(stdout);
    MessageLines lines{name, ""};
    for (bool change : {false, true}) {
      for (int k = 0; k < kKinds; ++k) {
        AppendMessages(lines, change ? "change" : "steady", k, clients.Count(kClientKinds[k]), runs,
                       change);
      }
    }
    if (!lines.lines.empty()) messages.push_back(lines);
  }
  std::puts(
      "player, server and X CPU: less the host alone per timer tick (first rows); clients CPU: "
      "all the client processes together; wall: the cycle's own dispatch, which on one processor "
      "holds the other processes' share too");
  std::puts(
      "== messages per client per cycle, as the stand-in clients received them from other threads "
      "(by message, then by window); for the R&Q of today, its log's lines per client per cycle: "
      "what our plug-in asked of it (PG_STATUS, PC_SET_XSTATUS...), its sets and sends:");
  for (const MessageLines& lines : messages)
    std::printf("%s\n%s", lines.configuration.c_str(), lines.lines.c_str());
  return 0;
}

}  // namespace
}  // namespace cyclebench

int main(int argc, char** argv) {
  try {
    return cyclebench::Run(argc, argv);
  } catch (...) {
    std::fputs("cycle_bench: unexpected failure\n", stderr);
    return 3;
  }
}
