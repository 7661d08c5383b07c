// Setting keys in an INI file's text, line by line.
#include "settings/profile_text.h"

namespace {

const char kLineEnd[] = "\r\n";

struct Line {
  Text text;  // without its line end
  Text end;   // "\r\n", "\n" or nothing (the file's last line)
};

std::vector<Line> SplitLines(const Text& content) {
  std::vector<Line> lines;
  size_t from = 0;
  while (from < content.size()) {
    size_t feed = content.find('\n', from);
    Line line;
    if (feed == Text::npos) {
      line.text = content.substr(from);
      from = content.size();
    } else {
      size_t end = feed > from && content[feed - 1] == '\r' ? feed - 1 : feed;
      line.text = content.substr(from, end - from);
      line.end = content.substr(end, feed + 1 - end);
      from = feed + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

Text Joined(const std::vector<Line>& lines) {
  Text content;
  for (const Line& line : lines) content += line.text + line.end;
  return content;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

Text ProfileWithoutBlanks(const Text& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool ProfileSectionOf(const Text& line, Text& name) {
  Text trimmed = ProfileWithoutBlanks(line);
  if (trimmed.size() < 2 || trimmed[0] != '[') return false;
  size_t close = trimmed.find(']');
  name = ProfileWithoutBlanks(trimmed.substr(1, close == Text::npos ? Text::npos : close - 1));
  return true;
}

bool ProfileKeyOf(const Text& line, Text& key, Text& value) {
  size_t equals = line.find('=');
  if (equals == Text::npos) return false;
  key = ProfileWithoutBlanks(line.substr(0, equals));
  value = ProfileWithoutBlanks(line.substr(equals + 1));
  return true;
}

Text WithProfileKeys(const Text& content, const Text& section, const ProfileKeys& keys) {
  std::vector<Line> lines = SplitLines(content);
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size() && header == lines.size(); ++i) {
    Text name;
    if (ProfileSectionOf(lines[i].text, name) && SameText(name, section)) header = i;
  }
  if (header == lines.size()) {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = kLineEnd;
    lines.push_back({"[" + section + "]", kLineEnd});
  }
  // The section runs to the next section's header; new keys follow its last line that is
  // not blank.
  size_t end = header + 1, insertAt = header + 1;
  for (; end < lines.size(); ++end) {
    Text name;
    if (ProfileSectionOf(lines[end].text, name)) break;
    if (!ProfileWithoutBlanks(lines[end].text).empty()) insertAt = end + 1;
  }
  std::vector<Line> added;
  for (const auto& key : keys) {
    bool found = false;
    for (size_t i = header + 1; i < end && !found; ++i) {
      Text name, value;
      if (!ProfileKeyOf(lines[i].text, name, value) || !SameText(name, key.first)) continue;
      lines[i].text = name + "=" + key.second;
      if (lines[i].end.empty()) lines[i].end = kLineEnd;
      found = true;
    }
    if (!found) added.push_back({key.first + "=" + key.second, kLineEnd});
  }
  if (!added.empty() && insertAt > 0 && lines[insertAt - 1].end.empty())
    lines[insertAt - 1].end = kLineEnd;
  lines.insert(lines.begin() + static_cast<long>(insertAt), added.begin(), added.end());
  return Joined(lines);
}
