// Test equipment for check_cli.cmake, not shipped: prints the text the configuration dialog's
// Test message box shows for a script file loaded by the plug-in, with the given tag values
// (NAME=VALUE, code page 1251; tags not given are empty), in the language the plug-in speaks
// with English (--lang en) or Russian (the default) in use. The file goes through the
// plug-in's decoding and the box's report and notice, none of the tester's own code, so the
// tester's output can be held against it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "script/messages.h"
#include "script/script_cycle.h"
#include "script/test_report.h"
#include "settings/notices.h"
#include "settings/script_file_format.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The message's CR LF pairs go out as they are, as the tester writes them.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--lang") {
    // The plug-in's own choice from the name of the language in use, as a load makes it.
    SetMessageLanguage(MessageLanguageFor(std::string(argv[2]) == "en" ? "English" : "Russian"));
    first = 3;
  }
  if (argc <= first) {
    std::fputs("usage: dialog-test-text [--lang en|ru] SCRIPT [NAME=VALUE]...\n", stderr);
    return 2;
  }
  std::ifstream file(argv[first], std::ios::binary);
  const Text bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file) return 2;
  std::vector<Text> tags(kTagCount);
  for (int i = first + 1; i < argc; ++i) {
    const Text assignment = argv[i];
    const size_t equals = assignment.find('=');
    const int32_t row = equals == Text::npos ? -1 : TagIndex(assignment.substr(0, equals));
    if (row < 0) return 2;
    tags[row] = assignment.substr(equals + 1);
  }
  // As the dialog's Test builds its message: the loaded script's report, then the number of
  // the file's characters that became "?".
  const DecodedScript script = DecodeScriptFile(bytes);
  Text message = BuildTestReport(tags, script.text).Message;
  if (script.unmapped > 0)
    message += "\r\n\r\n" + NoticeText(Notice::ScriptUnmapped, std::to_string(script.unmapped));
  std::fwrite(message.data(), 1, message.size(), stdout);
  return 0;
}
