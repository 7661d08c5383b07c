// INI files read and written the way the system's private-profile functions do it:
// "[section]" lines, "key=value" lines, names ignoring case, CR LF line ends.
#include <vector>

#include "settings/profile.h"
#include "settings/profile_text.h"
#include "support/file.h"

namespace {

std::vector<ProfileLine> FileLines(const Text& path) {
  return SplitProfileLines(ReadFileText(path));
}

Text Unquoted(const Text& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

struct KeyPlace {
  bool sectionFound = false;
  size_t sectionEnd = 0;  // the line after the section's last key
  bool keyFound = false;
  size_t keyLine = 0;
  Text value;
};

KeyPlace FindKey(const std::vector<ProfileLine>& lines, const Text& section, const Text& key) {
  KeyPlace place;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    Text name, lineKey, value;
    if (ProfileSectionOf(lines[i].text, name)) {
      inSection = !place.sectionFound && SameText(name, section);
      if (inSection) place.sectionFound = true, place.sectionEnd = i + 1;
      continue;
    }
    if (!inSection || !ProfileKeyOf(lines[i].text, lineKey, value)) continue;
    place.sectionEnd = i + 1;
    if (!place.keyFound && SameText(lineKey, key)) {
      place.keyFound = true;
      place.keyLine = i;
      place.value = Unquoted(value);
    }
  }
  return place;
}

}  // namespace

Text ProfileString(const Text& section, const Text& key, const Text& fallback, size_t bufferSize,
                   const Text& path) {
  if (bufferSize == 0) return Text();
  KeyPlace place = FindKey(FileLines(path), section, key);
  Text found = place.keyFound ? place.value : fallback;
  return TextBeforeNul(found).substr(0, bufferSize - 1);
}

bool ProfileHasKey(const Text& section, const Text& key, const Text& path) {
  return FindKey(FileLines(path), section, key).keyFound;
}

bool WriteProfileText(const Text& section, const Text& key, const Text& value, const Text& path) {
  std::vector<ProfileLine> lines = FileLines(path);
  KeyPlace place = FindKey(lines, section, key);
  const ProfileLine keyLine{key + "=" + value, kLineEnd};
  if (place.keyFound) {
    // The key keeps the spelling it has in the file.
    Text& line = lines[place.keyLine].text;
    line = ProfileWithoutBlanks(line.substr(0, line.find('='))) + "=" + value;
  } else if (place.sectionFound) {
    lines.insert(lines.begin() + static_cast<long>(place.sectionEnd), keyLine);
  } else {
    lines.push_back({"[" + section + "]", kLineEnd});
    lines.push_back(keyLine);
  }
  // As the system's writer leaves it: every line ends with CR LF.
  for (ProfileLine& line : lines) line.end = kLineEnd;
  Text content = JoinProfileLines(lines);
  return WriteFileBytes(path, content.data(), static_cast<uint32_t>(content.size()), false);
}
