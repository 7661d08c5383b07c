// Giving QIP's custom status file the user's saved texts back, once QIP's status form has
// gone and the window route with it.
#include "messenger/custom_status_file.h"

#include "support/file.h"

const char kCustomStatusFileName[] = "_st_cust.txt";
const char kCustomStatusSeparator[] = "#custom_status_descr#";

namespace {

// The entry as a whole line, found and written as QIP stores it: the texts the plug-in
// read back from the form may hold line breaks that the file holds as blanks.
Text EntryLine(const TStatus& status) {
  return kLineEnd + QipStoredText(status.Status) + kCustomStatusSeparator +
         QipStoredText(status.Status2) + kLineEnd;
}

}  // namespace

Text QipStoredText(const Text& text) {
  Text stored = text;
  for (char& c : stored) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return stored;
}

Text RestoredCustomStatusText(const TClient& slot, const Text& text) {
  Text result = text;
  // Line 0, the entry of "no picture", always ends with two empty texts.
  size_t firstEnd = result.find(kLineEnd);
  if (firstEnd != Text::npos && firstEnd > 0) {
    result = ReplaceText(result, result.substr(0, firstEnd), kCustomStatusSeparator, 0);
  }
  // The leading line end makes the search match whole lines only, never line 0.
  for (int32_t n = slot.SavedIndex; n >= 0; --n) {
    result = ReplaceText(result, EntryLine(slot.LastSet), EntryLine(slot.Saved[n]), 0);
  }
  return result;
}

bool CustomStatusEntry(const Text& text, int32_t picture, TStatus& entry) {
  if (picture < 0) return false;
  const Text lineEnd = kLineEnd;
  size_t start = 0;
  for (int32_t n = 0; n < picture; ++n) {
    start = text.find(lineEnd, start);
    if (start == Text::npos) return false;
    start += lineEnd.size();
  }
  const size_t end = text.find(lineEnd, start);
  if (end == Text::npos) return false;
  const Text line = text.substr(start, end - start);
  const size_t separator = line.find(kCustomStatusSeparator);
  if (separator == Text::npos) return false;
  entry.Picture = picture;
  entry.Status = line.substr(0, separator);
  entry.Status2 = line.substr(separator + Text(kCustomStatusSeparator).size());
  return true;
}

bool CustomStatusFileStillHolds(const Text& text, const TStatus& lastSet) {
  return lastSet.Picture >= 1 && text.find(EntryLine(lastSet)) != Text::npos;
}

FileEditOutcome EditCustomStatusFile(const TClient& slot, bool retry) {
  if (slot.LastSet.Picture < 1) return FileEditOutcome::kNothingToGiveBack;
  const Text path = slot.ProfileFolder + kCustomStatusFileName;
  if (!FileExists(path)) return FileEditOutcome::kNothingToGiveBack;
  Text text;
  // A file held open by another program is left as it is, for a later try; one that is not
  // text is never touched: the edit must never lose the file's content.
  if (!ReadWholeFile(path, text)) return FileEditOutcome::kNotNow;
  const bool holds = CustomStatusFileStillHolds(text, slot.LastSet);
  if (text.find('\0') != Text::npos || (retry && !holds))
    return FileEditOutcome::kNothingToGiveBack;
  if (ReplaceFileBytes(path, RestoredCustomStatusText(slot, text))) return FileEditOutcome::kDone;
  return holds ? FileEditOutcome::kNotNow : FileEditOutcome::kNothingToGiveBack;
}

bool RestoreCustomStatusFile(TClient& slot) {
  return EditCustomStatusFile(slot, false) == FileEditOutcome::kDone;
}
