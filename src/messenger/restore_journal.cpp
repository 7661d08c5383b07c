// Writing and reading the restore journal: its text, strictly checked, and its file, replaced
// whole.
#include "messenger/restore_journal.h"

#include "script/builtins.h"
#include "support/file.h"

const char kJournalQip[] = "QIP";
const char kJournalRnq[] = "RnQ";
const char kJournalRnqLink[] = "RnQPlugin";

namespace {

const char kHeader[] = "Tunepost Open restore journal\t2";
// A journal of the first version, without the fields of a write under way.
const char kFirstHeader[] = "Tunepost Open restore journal\t1";
const char kEndField[] = "end";
const char kFieldSeparator = '\t';
const char kJournalSuffix[] = ".journal";
const char kAsideSuffix[] = ".bad";

// Far above the engine's own texts (what the script makes) and anything a client shows;
// paths stay below 260.
constexpr size_t kJournalTextLimit = 16 * kMaxTextLength;
// Picture lists hold some tens of pictures; -1 is "no selection".
constexpr int32_t kJournalPictureLimit = 999;
// Fields of an entry, and of an entry of the first version.
constexpr size_t kEntryFields = 15;
constexpr size_t kFirstEntryFields = 11;
// Larger than any journal of real clients by far (a few slots, texts of some hundred
// characters): anything bigger is not read.
constexpr size_t kJournalSizeLimit = 64 * 1024 * 1024;

Text Escaped(const Text& text) {
  Text result;
  for (char c : text) {
    if (c == '\\')
      result += "\\\\";
    else if (c == '\t')
      result += "\\t";
    else if (c == '\r')
      result += "\\r";
    else if (c == '\n')
      result += "\\n";
    else
      result += c;
  }
  return result;
}

// The text a field stands for; false for a backslash not followed by one of its four letters,
// and for a CR, LF or NUL, which no whole entry holds.
bool Unescaped(const Text& field, Text& text) {
  text.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\r' || field[i] == '\n' || field[i] == '\0') return false;
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    if (++i == field.size()) return false;
    const char c = field[i];
    if (c == '\\')
      text += '\\';
    else if (c == 't')
      text += '\t';
    else if (c == 'r')
      text += '\r';
    else if (c == 'n')
      text += '\n';
    else
      return false;
  }
  return text.size() <= kJournalTextLimit;
}

// The most digits a number between the bounds is written with: three for a picture, four for
// the entry count, whose limit has four.
size_t DigitsWithin(int32_t low, int32_t high) {
  const int32_t widest = low < 0 && -low > high ? -low : high;
  return std::to_string(widest).size();
}

// Only the number's own spelling is accepted (no sign "+", no leading zeros, no blanks), so
// a damaged digit string cannot pass as another number.
bool ParseNumber(const Text& field, int32_t low, int32_t high, int32_t& value) {
  const size_t start = !field.empty() && field[0] == '-' ? 1 : 0;
  if (field.size() == start || field.size() > start + DigitsWithin(low, high)) return false;
  value = 0;
  for (size_t i = start; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
  }
  if (start == 1) value = -value;
  return value >= low && value <= high && std::to_string(value) == field;
}

std::vector<Text> Split(const Text& text, const Text& separator) {
  std::vector<Text> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != Text::npos;
       start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool KnownKind(const Text& kind) {
  return kind == kJournalQip || kind == kJournalRnq || kind == kJournalRnqLink;
}

Text EntryLine(const TJournalEntry& entry) {
  const Text fields[kEntryFields] = {entry.Kind,
                                     entry.Account,
                                     entry.ProfileFolder,
                                     entry.ExecutablePath,
                                     std::to_string(entry.Saved.Picture),
                                     entry.Saved.Status,
                                     entry.Saved.Status2,
                                     std::to_string(entry.LastSet.Picture),
                                     entry.LastSet.Status,
                                     entry.LastSet.Status2,
                                     entry.PendingFileEdit ? "1" : "0",
                                     entry.Writing ? "1" : "0",
                                     std::to_string(entry.AlsoWritten.Picture),
                                     entry.AlsoWritten.Status,
                                     entry.AlsoWritten.Status2};
  Text line;
  for (size_t n = 0; n < kEntryFields; ++n) {
    // Numbers and the flag pass the escape unchanged.
    line += (n == 0 ? Text() : Text(1, kFieldSeparator)) + Escaped(fields[n]);
  }
  return line;
}

bool ParseFlag(const Text& field, bool& flag) {
  flag = field == "1";
  return field == "0" || field == "1";
}

bool ParseStatus(const Text* f, TStatus& status) {
  return ParseNumber(f[0], -1, kJournalPictureLimit, status.Picture) &&
         Unescaped(f[1], status.Status) && Unescaped(f[2], status.Status2);
}

bool ParseEntry(const Text& line, size_t fields, TJournalEntry& entry) {
  const std::vector<Text> f = Split(line, Text(1, kFieldSeparator));
  if (f.size() != fields || !KnownKind(f[0])) return false;
  entry = TJournalEntry();
  entry.Kind = f[0];
  return ParseFlag(f[10], entry.PendingFileEdit) && Unescaped(f[1], entry.Account) &&
         Unescaped(f[2], entry.ProfileFolder) && Unescaped(f[3], entry.ExecutablePath) &&
         ParseStatus(&f[4], entry.Saved) && ParseStatus(&f[7], entry.LastSet) &&
         (fields == kFirstEntryFields ||
          (ParseFlag(f[11], entry.Writing) && ParseStatus(&f[12], entry.AlsoWritten)));
}

// The lines between the line ends, of a text that ends with one and is not too big.
bool SplitLines(const Text& text, std::vector<Text>& lines) {
  const Text lineEnd = kLineEnd;
  if (text.size() > kJournalSizeLimit || text.size() < lineEnd.size() ||
      text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0) {
    return false;
  }
  lines = Split(text.substr(0, text.size() - lineEnd.size()), lineEnd);
  return true;
}

bool ParseEndLine(const Text& line, size_t entryCount) {
  const std::vector<Text> f = Split(line, Text(1, kFieldSeparator));
  int32_t count = 0;
  return f.size() == 2 && f[0] == kEndField && ParseNumber(f[1], 0, kJournalEntryLimit, count) &&
         static_cast<size_t>(count) == entryCount;
}

bool ParseLines(const std::vector<Text>& lines, std::vector<TJournalEntry>& entries) {
  if (lines.size() < 2 || (lines.front() != kHeader && lines.front() != kFirstHeader) ||
      !ParseEndLine(lines.back(), lines.size() - 2)) {
    return false;
  }
  const size_t fields = lines.front() == kHeader ? kEntryFields : kFirstEntryFields;
  for (size_t n = 1; n + 1 < lines.size(); ++n) {
    TJournalEntry entry;
    if (!ParseEntry(lines[n], fields, entry)) return false;
    entries.push_back(entry);
  }
  return true;
}

}  // namespace

Text JournalPath(const Text& settingsBase) {
  return settingsBase + kJournalSuffix;
}

Text JournalText(const std::vector<TJournalEntry>& entries) {
  Text body;
  int32_t count = 0;
  for (const TJournalEntry& entry : entries) {
    const Text line = EntryLine(entry);
    TJournalEntry check;
    if (count == kJournalEntryLimit || !ParseEntry(line, kEntryFields, check)) continue;
    body += line + kLineEnd;
    ++count;
  }
  return kHeader + Text(kLineEnd) + body + kEndField + kFieldSeparator + std::to_string(count) +
         kLineEnd;
}

bool ParseJournal(const Text& text, std::vector<TJournalEntry>& entries) {
  entries.clear();
  std::vector<Text> lines;
  if (SplitLines(text, lines) && ParseLines(lines, entries)) return true;
  entries.clear();
  return false;
}

bool WriteJournal(const Text& path, const std::vector<TJournalEntry>& entries) {
  return ReplaceFileBytes(path, JournalText(entries));
}

bool ReadJournal(const Text& path, std::vector<TJournalEntry>& entries) {
  entries.clear();
  Text text;
  if (static_cast<uint32_t>(FileSize(path)) > kJournalSizeLimit || !ReadWholeFile(path, text)) {
    return false;
  }
  return ParseJournal(text, entries);
}

bool DeleteJournal(const Text& path) {
  return RemoveFile(path);
}

bool SetJournalAside(const Text& path) {
  return MoveFileReplacing(path, path + kAsideSuffix);
}
