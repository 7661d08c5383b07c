// rnq_today.exe: a stand-in for R&Q as users run it today (builds 1124-1129), which loads
// R&Q plug-ins from its folder and plays the extended status they set (README.md).
#include "client_core.h"
#include "client_script.h"
#include "program_main.h"
#include "rnq_today.h"

namespace rnq {
namespace {

// Printed with usage errors; the flags in the second line take no value, and --disable may repeat.
const char* const kUsage =
    "usage: rnq_today [--account N] [--picture N] [--status TEXT] [--status2 TEXT]\n"
    "                 [--offline] [--wim] [--disable NAME.dll]... [--save-delay MS]\n"
    "                 [--password TEXT]\n"
    "                 [--commands FILE|-] [--log FILE] [--echo] [--stay]\n";

// The first list names options that take a value, the second the switches that stand alone, as the
// usage text shows.
standin::OptionTable TodayOptions() {
  return {{"log", "commands", "account", "picture", "status", "status2", "save-delay", "password"},
          {"echo", "stay", "offline", "wim"}};
}

// "--disable NAME" may come more than once, which the shared option table cannot hold.
bool TakeDisabled(int argc, char** argv, std::vector<char*>& rest,
                  std::vector<std::string>& disabled) {
  // argv[0] stays first so that rest still has the shape of argv for the shared option parser.
  rest.push_back(argv[0]);
  // Each "--disable X" pair is taken out and X collected, and the other arguments keep their
  // order: "--disable a.dll --echo" leaves rest {argv[0], "--echo"} and disabled {"a.dll"}.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--disable") {
      rest.push_back(argv[i]);
    } else if (i + 1 < argc) {
      disabled.push_back(argv[++i]);
    } else {
      // A trailing "--disable" with no name after it fails the whole command line.
      return false;
    }
  }
  return true;
}

// Checks picture, save delay and account in that order and stops at the first bad one, so only
// that one's message is reported.
bool ReadSetup(const standin::OptionValues& values, TodaySetup& setup, std::string& error) {
  using standin::OptionOr;
  setup.account = OptionOr(values, "account", "777777");
  setup.offline = values.count("offline") > 0;
  setup.wim = values.count("wim") > 0;
  long picture = 0, delay = 0;
  if (!standin::ParseNumber(OptionOr(values, "picture", "0"), picture) || !IsPicture(picture)) {
    error = "--picture needs 0 to 43";
    return false;
  }
  if (!standin::ParseNumber(OptionOr(values, "save-delay", "5000"), delay) || delay < 0) {
    error = "--save-delay needs a number of milliseconds";
    return false;
  }
  // The account becomes a folder name, so it may not be empty or hold a character Windows forbids
  // in names.
  if (setup.account.empty() || setup.account.find_first_of("\\/:*?\"<>|") != std::string::npos) {
    error = "--account needs a name a folder can have";
    return false;
  }
  // Safe to narrow only because a negative delay was rejected above.
  setup.saveDelayMs = static_cast<DWORD>(delay);
  setup.status.current = static_cast<int>(picture);
  // The texts in the log's form: a character the code page lacks given as %uXXXX.
  std::wstring status, status2;
  if (!standin::DecodeTypedWide(OptionOr(values, "status", ""), status) ||
      !standin::DecodeTypedWide(OptionOr(values, "status2", ""), status2)) {
    error = "--status and --status2 take %XX, %uXXXX and %UXXXXXXXX escapes only";
    return false;
  }
  // The texts go only to the chosen picture and are cut in UTF-16 units: a 300-character --status2
  // keeps its first 255.
  setup.status.shortText[picture] = CutTo(status, kShortLimit);
  setup.status.longText[picture] = CutTo(status2, kLongLimit);
  setup.password = OptionOr(values, "password", "");
  return true;
}

int Run(int argc, char** argv) {
  std::vector<char*> rest;
  std::vector<std::string> disabled;
  // --disable is pulled out before the shared parser runs, which would not accept it.
  if (!TakeDisabled(argc, argv, rest, disabled))
    return standin::UsageError("rnq_today", "missing value after --disable", kUsage);
  const auto readSetup = [&](const standin::OptionValues& values, TodaySetup& setup,
                             std::string& error) {
    // The lambda holds disabled by reference, so it must run within Run's lifetime.
    setup.disabled = disabled;
    return ReadSetup(values, setup, error);
  };
  return standin::RunClient<RnqToday, TodaySetup>(
      {"rnq_today", "rnq-today", kUsage, TodayOptions(), readSetup}, static_cast<int>(rest.size()),
      rest.data());
}

}  // namespace
}  // namespace rnq

int main(int argc, char** argv) {
  return standin::GuardedMain("rnq_today", rnq::Run, argc, argv);
}
