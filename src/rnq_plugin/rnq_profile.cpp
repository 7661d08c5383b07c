// db5's entries: "extstatuses" (a block per picture: "N=<name>", "caption=", "desc=") and
// "rnq.ini" ("xstatus=N").
#include "rnq_plugin/rnq_profile.h"

#include <cstdlib>

#include "rnq_plugin/zip_archive.h"

namespace {

// Far beyond 44 pictures of 250-byte values: anything larger is no profile of R&Q's.
constexpr size_t kEntryLimit = 1 << 20;

// The lines of a text, without their CR LF or LF.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > at && text[stop - 1] == '\r') --stop;
    visit(text.substr(at, stop - at));
    at = end + 1;
  }
}

// A whole number of at most 3 digits (pictures are 0..43; R&Q's ini has no larger ones).
bool ReadPicture(const std::string& text, int32_t& picture) {
  if (text.empty() || text.size() > 3) return false;
  picture = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    picture = picture * 10 + (c - '0');
  }
  return true;
}

// R&Q writes a line break as "\n" and leaves a backslash itself as it is: "\n" is always a
// line break.
std::string Unescaped(const std::string& value) {
  std::string text;
  for (size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '\\' && at + 1 < value.size() && value[at + 1] == 'n') {
      text += "\r\n";
      ++at;
    } else {
      text += value[at];
    }
  }
  return text;
}

void ReadTexts(const std::string& entry, RnqProfile& profile) {
  RnqSavedTexts* block = nullptr;
  ForEachLine(entry, [&](const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string key = line.substr(0, equals);
    const std::string value = Unescaped(CutAsRnqReads(line.substr(equals + 1)));
    int32_t picture = 0;
    if (ReadPicture(key, picture)) {
      block = &profile.Texts[picture];
    } else if (block && key == "caption") {
      block->Short = value;
    } else if (block && key == "desc") {
      block->Long = value;
    }
  });
}

void ReadCurrent(const std::string& ini, RnqProfile& profile) {
  ForEachLine(ini, [&](const std::string& line) {
    int32_t picture = 0;
    if (line.compare(0, 8, "xstatus=") == 0 && ReadPicture(line.substr(8), picture))
      profile.Current = picture;
  });
}

}  // namespace

std::string CutAsRnqReads(const std::string& value) {
  if (value.size() <= kRnqProfileValueLimit) return value;
  size_t end = kRnqProfileValueLimit;
  // Back to the first byte of the character the cut falls in.
  while (end > 0 && (static_cast<uint8_t>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

bool ReadRnqProfile(const std::string& db5, RnqProfile& profile) {
  profile = RnqProfile();
  std::string texts, ini;
  if (ReadZipEntry(db5, "extstatuses", kEntryLimit, texts) != ZipEntryRead::kRead) return false;
  ReadTexts(texts, profile);
  // The texts alone decide; a profile without the ini leaves the current picture unnamed.
  if (ReadZipEntry(db5, "rnq.ini", kEntryLimit, ini) == ZipEntryRead::kRead)
    ReadCurrent(ini, profile);
  return true;
}
