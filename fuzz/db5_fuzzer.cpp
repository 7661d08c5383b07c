// Fuzz target: the reader of R&Q's zipped profile (db5), which the R&Q plug-in reads from the
// account's folder. The input is the archive's bytes. Whatever they hold, the reader stays
// inside them, inflates no entry past its limit, and every text it answers is one R&Q could
// have read back: at most 250 bytes, a line break only as CR LF.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "rnq_plugin/rnq_profile.h"

namespace {

void CheckText(const std::string& text) {
  // "\n" becomes CR LF: a cut value of 250 bytes grows by at most one byte per pair.
  if (text.size() > 2 * kRnqProfileValueLimit)
    fuzzing::PropertyBroken("a text longer than R&Q reads", fuzzing::Shown(text));
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r'))
      fuzzing::PropertyBroken("a line break not as CR LF", fuzzing::Shown(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RnqProfile profile;
  const bool read = ReadRnqProfile(std::string(reinterpret_cast<const char*>(data), size), profile);
  if (!read && !profile.Texts.empty()) fuzzing::PropertyBroken("texts from a refused profile", "");
  for (const auto& each : profile.Texts) {
    if (each.first < 0 || each.first > 999) fuzzing::PropertyBroken("a picture out of range", "");
    CheckText(each.second.Short);
    CheckText(each.second.Long);
  }
  return 0;
}
