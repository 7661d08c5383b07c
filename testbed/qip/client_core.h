// What the stand-in clients share: their command line and setup, their event log, the texts
// the script types (log_text.h), and where the program itself lives.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "event_log.h"
#include "log_text.h"

namespace standin {

// Option names without their "--"; a flag's value is "1" once given.
struct OptionTable {
  std::vector<std::string> values;
  std::vector<std::string> flags;
};
using OptionValues = std::map<std::string, std::string>;

// The options every client takes: log, commands, echo, stay, count-messages, account,
// title, picture, status, status2.
OptionTable CommonOptions();
bool ParseOptions(int argc, char** argv, const OptionTable& table, OptionValues& values,
                  std::string& error);
std::string OptionOr(const OptionValues& values, const std::string& name,
                     const std::string& fallback);

// What the stand-in QIP and the old R&Q start with: the account, the main window's caption
// (empty: the client's own, with the account) and the status adopted, picture and texts.
struct ClientSetup {
  std::string account;
  std::string title;
  int picture = 0;
  std::string status, status2;
};
// The texts of a ClientSetup from their options; the picture each client checks itself.
void ReadSetupTexts(const OptionValues& values, const std::string& defaultAccount,
                    ClientSetup& setup);

// The program's full path and its folder with a trailing backslash.
std::string ProgramPath();
std::string FolderOf(const std::string& path);

// The log every window procedure of the client writes to.
void SetClientLog(EventLog* log);
void WriteLog(const LogLine& line);

// "slow MS TARGET N": the N'th next message for TARGET from another process is handled MS
// later, inside its handler, and then carried out; the sender's time limit runs out
// meanwhile.
void SetSlow(const std::string& target, long milliseconds, long nth);
// Called by the handlers: takes the time asked for when TARGET is the one waited for.
void SlowIfAsked(const char* target);

// The text a window answers to WM_GETTEXT.
std::string WindowTextOf(HWND window);

}  // namespace standin
