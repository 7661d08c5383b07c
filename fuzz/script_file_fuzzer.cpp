// Fuzz target: the script file's bytes as any editor may have saved them. The input is the
// file. A file that decodes cleanly (every character has a letter in code page 1251, no
// NUL) is written back byte for byte in the encoding it came in; any file, written back as
// read, reads again as the same text, so a save after a load loses nothing more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "settings/script_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const DecodedScript script = DecodeScriptFile(bytes);
  const std::string report = "encoding " + std::to_string(static_cast<int>(script.encoding)) +
                             "\nfile: " + fuzzing::Shown(bytes) +
                             "\ntext: " + fuzzing::Shown(script.text);
  if (script.text.find('\0') != std::string::npos)
    fuzzing::PropertyBroken("the text holds a NUL", report);
  if (script.unmapped < 0)
    fuzzing::PropertyBroken("a negative count of unmapped characters", report);
  const std::string written = EncodeScriptFile(script.text, script.encoding);
  if (script.unmapped == 0 && !script.cutAtNul && written != bytes) {
    fuzzing::PropertyBroken("a clean file is not written back as it was",
                            report + "\nwritten: " + fuzzing::Shown(written));
  }
  const DecodedScript again = DecodeScriptFile(written);
  if (again.text != script.text || again.unmapped != 0 || again.cutAtNul) {
    fuzzing::PropertyBroken("the file written back reads as another text",
                            report + "\nwritten: " + fuzzing::Shown(written) +
                                "\nreads: " + fuzzing::Shown(again.text));
  }
  return 0;
}
