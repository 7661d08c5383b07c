// Fuzz target: QIP's custom status file given the user's texts back after QIP has closed.
// The input is the picture the plug-in last saw (first byte; '0' is picture 0, '/' is -1),
// four texts each ended by byte 1 (the plug-in's last short and long text, the user's
// saved short and long text), then the bytes of the file as QIP left it. The edit may
// change line 0 and the first entry line that holds the plug-in's texts (line breaks as
// blanks, as QIP stores them), nothing else; a file it must leave alone comes back byte
// for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "messenger/custom_status_file.h"
#include "support/file.h"

namespace {

const std::string kLineEnd = "\r\n";

// The file cut at every CR LF: all elements but the last were ended by one; the last is
// what follows the last CR LF (empty when the file ends with one).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0, end;
  while ((end = text.find(kLineEnd, from)) != std::string::npos) {
    lines.push_back(text.substr(from, end - from));
    from = end + kLineEnd.size();
  }
  lines.push_back(text.substr(from));
  return lines;
}

std::string Report(const TClient& slot, const std::string& before, const std::string& after) {
  return "picture " + std::to_string(slot.LastSet.Picture) +
         "\nlast set: " + fuzzing::Shown(slot.LastSet.Status) + " | " +
         fuzzing::Shown(slot.LastSet.Status2) +
         "\nsaved:    " + fuzzing::Shown(slot.Saved[0].Status) + " | " +
         fuzzing::Shown(slot.Saved[0].Status2) + "\nbefore: " + fuzzing::Shown(before) +
         "\nafter:  " + fuzzing::Shown(after);
}

void CheckLines(const TClient& slot, const std::string& before, const std::string& after) {
  const std::string report = Report(slot, before, after);
  const std::vector<std::string> was = Lines(before), is = Lines(after);
  if (was.size() != is.size()) fuzzing::PropertyBroken("the file has other lines", report);
  // Line 0, when it is a whole line with text, becomes the entry of two empty texts.
  const bool firstEdited = was.size() > 1 && !was[0].empty();
  if (is[0] != (firstEdited ? std::string(kCustomStatusSeparator) : was[0])) {
    fuzzing::PropertyBroken("line 0 is not as documented", report);
  }
  // The lines ended by CR LF after line 0 are the entries; the first that differs must be
  // the only one that does.
  size_t changed = 0;
  for (size_t i = 1; i < was.size(); ++i) {
    if (was[i] == is[i]) continue;
    if (changed != 0) fuzzing::PropertyBroken("two entry lines changed", report);
    if (i + 1 == was.size()) fuzzing::PropertyBroken("the unended last line changed", report);
    changed = i;
  }
  // The plug-in's entry is the first line after line 0 that holds its texts as QIP stores
  // them; it alone may change, into the saved texts as QIP would store them.
  const TStatus &mine = slot.LastSet, &saved = slot.Saved[0];
  const std::string mineLine =
      QipStoredText(mine.Status) + kCustomStatusSeparator + QipStoredText(mine.Status2);
  const std::string savedLine =
      QipStoredText(saved.Status) + kCustomStatusSeparator + QipStoredText(saved.Status2);
  size_t expected = 0;
  for (size_t i = 1; i + 1 < was.size() && expected == 0; ++i) {
    if (was[i] == mineLine) expected = i;
  }
  if (expected == 0 && changed != 0)
    fuzzing::PropertyBroken("texts not found, yet an entry changed", report);
  if (expected != 0 && is[expected] != savedLine) {
    fuzzing::PropertyBroken("the plug-in's entry does not hold the saved texts", report);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::ScratchFolder folder;
  static const std::string path = folder.File(kCustomStatusFileName);
  if (size == 0) return 0;
  std::string before;
  const std::vector<std::string> texts = fuzzing::TakeFields(data + 1, size - 1, 4, before);
  TClient slot;
  slot.ProfileFolder = folder.Path();
  slot.LastSet.Picture = static_cast<int32_t>(data[0]) - '0';
  slot.LastSet.Status = texts[0];
  slot.LastSet.Status2 = texts[1];
  slot.Saved[0].Status = texts[2];
  slot.Saved[0].Status2 = texts[3];

  if (!WriteFileBytes(path, before.data(), static_cast<uint32_t>(before.size()), false)) {
    fuzzing::PropertyBroken("cannot write the scratch file", path);
  }
  const bool written = RestoreCustomStatusFile(slot);
  std::string after;
  if (!ReadWholeFile(path, after)) fuzzing::PropertyBroken("the file is gone", path);

  // No picture seen, or a file that is not text: nothing is written, not a byte changes.
  if (slot.LastSet.Picture < 1 || before.find('\0') != std::string::npos) {
    if (written || after != before) {
      fuzzing::PropertyBroken("a file to be left alone was changed", Report(slot, before, after));
    }
    return 0;
  }
  if (!written) fuzzing::PropertyBroken("the edit was not written", Report(slot, before, after));
  CheckLines(slot, before, after);
  return 0;
}
