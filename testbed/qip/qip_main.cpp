// qip.exe: a stand-in for the QIP messenger client, with the windows, classes, controls and
// reactions the plug-in works from outside, a command script and an event log (README.md).
#include "client_core.h"
#include "client_script.h"
#include "program_main.h"
#include "qip_client.h"

namespace standin {
namespace {

const char* const kUsage =
    "usage: qip [--account N] [--title TEXT] [--panels N] [--form-later | --controls-later]\n"
    "           [--picture N] [--status TEXT] [--status2 TEXT]\n"
    "           [--commands FILE|-] [--log FILE] [--echo] [--stay]\n"
    "           [--count-messages]\n";

// The account defaults to "123456", panels to 3 within 1..8, and picture to 0 within 0..29. Either
// bad number gives the same combined error.
bool ReadSetup(const OptionValues& values, QipSetup& setup, std::string& error) {
  ReadSetupTexts(values, "123456", setup);
  long panels = 0, picture = 0;
  if (!ParseNumber(OptionOr(values, "panels", "3"), panels) || panels < 1 || panels > 8 ||
      !ParseNumber(OptionOr(values, "picture", "0"), picture) || picture < 0 || picture > 29) {
    error = "--panels needs 1 to 8, --picture 0 to 29";
    return false;
  }
  setup.panels = static_cast<int>(panels);
  setup.picture = static_cast<int>(picture);
  // Neither flag means the form and its controls are made at start; both together is a usage
  // error.
  const bool later = values.count("form-later") > 0;
  const bool controlsLater = values.count("controls-later") > 0;
  if (later && controlsLater) {
    error = "--form-later and --controls-later exclude each other";
    return false;
  }
  setup.timing = later           ? FormTiming::kWindowOnClick
                 : controlsLater ? FormTiming::kControlsOnClick
                                 : FormTiming::kAtStart;
  return true;
}

int Run(int argc, char** argv) {
  // The QIP's own options are added to the common ones. The executable name and the log name are
  // both "qip".
  OptionTable table = CommonOptions();
  table.values.push_back("panels");
  table.flags.push_back("form-later");
  table.flags.push_back("controls-later");
  return RunClient<QipClient, QipSetup>({"qip", "qip", kUsage, table, ReadSetup}, argc, argv);
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) {
  return standin::GuardedMain("qip", standin::Run, argc, argv);
}
