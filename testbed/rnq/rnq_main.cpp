// rnq.exe: a stand-in for the R&Q messenger client, with the windows, classes, controls and
// reactions the plug-in works from outside, a command script and an event log (README.md).
#include "client_core.h"
#include "client_script.h"
#include "program_main.h"
#include "rnq_client.h"

namespace standin {
namespace {

const char* const kUsage =
    "usage: rnq [--account N] [--title TEXT] [--picture N] [--status TEXT] [--status2 TEXT]\n"
    "           [--commands FILE|-] [--log FILE] [--echo] [--stay]\n"
    "           [--count-messages]\n";

bool ReadSetup(const OptionValues& values, RnqSetup& setup, std::string& error) {
  ReadSetupTexts(values, "777777", setup);
  long picture = 0;
  if (!ParseNumber(OptionOr(values, "picture", "0"), picture) || picture < 0 || picture > 34) {
    error = "--picture needs 0 to 34";
    return false;
  }
  setup.picture = static_cast<int>(picture);
  return true;
}

int Run(int argc, char** argv) {
  return RunClient<RnqClient, RnqSetup>({"rnq", "rnq", kUsage, CommonOptions(), ReadSetup}, argc,
                                        argv);
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) {
  return standin::GuardedMain("rnq", standin::Run, argc, argv);
}
