// The stand-in clients' command script: one command a line from a file or standard input,
// run on the user-interface thread with messages pumped between commands.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "client_core.h"
#include "command_source.h"
#include "program_main.h"

namespace standin {

enum class Outcome { kContinue, kQuit, kError };

// The client's own commands; unknown ones answer kError.
class ClientCommands {
 public:
  virtual ~ClientCommands() = default;
  virtual Outcome Execute(const std::string& word, const std::string& argument) = 0;
};

// Runs the commands wait, hang, log and quit itself and hands the others on. Ends at quit,
// at a script error (exit code 1), when the main window was closed, or at the end of the
// input unless stay is set. Logs "quit reason=..." and returns the exit code.
int RunClientScript(CommandSource& source, bool stay, ClientCommands& commands);

// Posted by a client's main window when it is closed; ends the script.
void RequestQuit();

// What a client program does once its options are read: opens the log, starts the command
// source, makes its windows (startWindows; false when it cannot), runs the script and
// takes the windows down again. Returns the exit code; name prefixes its messages.
int RunClientProgram(const std::string& name, const OptionValues& values,
                     const std::function<bool()>& startWindows,
                     const std::function<void()>& stopWindows, ClientCommands& commands);

// What a client program is made of besides its client: its names, its usage, the options it
// takes and how they make its setup (false, with error set, when a value will not do).
template <typename Setup>
struct ClientProgram {
  const char* program;  // in usage errors: the executable's name
  const char* logName;  // in the log and the start errors
  const char* usage;
  OptionTable options;
  std::function<bool(const OptionValues&, Setup&, std::string&)> readSetup;
};

// A client program's whole run: its options (a usage error ends it with kExitUsage), then
// RunClientProgram with a Client started from the setup they make.
template <typename Client, typename Setup>
int RunClient(const ClientProgram<Setup>& program, int argc, char** argv) {
  OptionValues values;
  Setup setup;
  std::string error;
  if (!ParseOptions(argc, argv, program.options, values, error) ||
      !program.readSetup(values, setup, error))
    return UsageError(program.program, error, program.usage);
  Client client;
  return RunClientProgram(
      program.logName, values, [&] { return client.Start(GetModuleHandleA(nullptr), setup); },
      [&] { client.Stop(); }, client);
}

}  // namespace standin
