// Parsing the player's command line: "--name value" pairs and the flags.
#include "options.h"

#include <cstring>

namespace standin {
namespace {

// Maps an exact flag name to the bool it sets, or returns null so the caller tries the value
// options next.
bool* FlagOption(Options& options, const char* name) {
  if (std::strcmp(name, "--echo") == 0) return &options.echo;
  if (std::strcmp(name, "--old-close") == 0) return &options.oldClose;
  if (std::strcmp(name, "--ansi-only") == 0) return &options.ansiOnly;
  if (std::strcmp(name, "--log-tray-tips") == 0) return &options.logTrayTips;
  return nullptr;
}

// Same lookup for options that take a value; null here means the name is unknown.
std::string* ValueOption(Options& options, const char* name) {
  if (std::strcmp(name, "--playlist") == 0) return &options.playlist;
  if (std::strcmp(name, "--commands") == 0) return &options.commands;
  if (std::strcmp(name, "--log") == 0) return &options.log;
  if (std::strcmp(name, "--plugins") == 0) return &options.plugins;
  if (std::strcmp(name, "--settings") == 0) return &options.settings;
  if (std::strcmp(name, "--sticon") == 0) return &options.sticon;
  return nullptr;
}

}  // namespace

const char* const kUsage =
    "usage: winamp_standin [--playlist FILE] [--commands FILE|-] [--log FILE] [--echo]\n"
    "                      [--plugins FOLDER] [--settings FOLDER] [--sticon N]\n"
    "                      [--old-close] [--ansi-only] [--log-tray-tips]\n";

// Starts at 1 to skip the program name; options not given keep their prior values, and a repeated
// option's last value wins.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    if (bool* flag = FlagOption(options, argv[i])) {
      *flag = true;
      continue;
    }
    std::string* value = ValueOption(options, argv[i]);
    if (!value) {
      error = std::string("unknown option ") + argv[i];
      return false;
    }
    // A value option as the last argument fails, e.g. a trailing "--log" gives "missing value
    // after --log".
    if (i + 1 >= argc) {
      error = std::string("missing value after ") + argv[i];
      return false;
    }
    *value = argv[++i];
  }
  // "-" asks for standard input, which Options stores as an empty string.
  if (options.commands == "-") options.commands.clear();
  return true;
}

}  // namespace standin
