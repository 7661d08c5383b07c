// How every stand-in program starts and ends: the exit codes they share, a usage error that
// reads the same in each, and a main that no exception leaves.
#pragma once

#include <cstdio>
#include <string>

namespace standin {

constexpr int kExitUsage = 2;
// The program could not start (no log, no commands, no windows), or failed unexpectedly.
constexpr int kExitStartFailed = 3;

// "program: error" and the usage, on standard error; answers kExitUsage.
inline int UsageError(const char* program, const std::string& error, const char* usage) {
  std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), usage);
  return kExitUsage;
}

// main's whole body: the C runtime that calls main is not C++, so an exception ends the
// program here, with a line that names it.
inline int GuardedMain(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected failure\n", program);
    return kExitStartFailed;
  }
}

}  // namespace standin
