// The default script as a text, for the tester and the tests. The module takes the same
// bytes from its resource; this file stays a unit of its own so that the module's link
// leaves it, and the copy of the script it holds, out.
#include "default_script.h"
#include "script/test_report.h"

Text DefaultScript() {
  return Text(reinterpret_cast<const char*>(kDefaultScriptBytes), kDefaultScriptSize);
}
