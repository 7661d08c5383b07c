// An INI file's text edited as the system's private-profile writer edits the file: keys of
// one section set to new values, the section made at the end when it is missing. Every line
// the edit does not touch keeps its bytes, its line end included, so a whole file can be
// rebuilt in memory and replaced in one step.
#pragma once

#include <utility>
#include <vector>

#include "support/text.h"

using ProfileKeys = std::vector<std::pair<Text, Text>>;

// Section and key names match ignoring case and surrounding blanks; a key present keeps the
// spelling it has, a key missing is added after the section's last line that is not blank.
Text WithProfileKeys(const Text& content, const Text& section, const ProfileKeys& keys);

// One line of an INI text: the line without its end, and its end as the file has it ("\r\n",
// "\n", or nothing for a last line without one).
struct ProfileLine {
  Text text;
  Text end;
};
std::vector<ProfileLine> SplitProfileLines(const Text& content);
// The lines back into one text, each with its own end.
Text JoinProfileLines(const std::vector<ProfileLine>& lines);

// One INI line as the private-profile functions read it: blanks (spaces, tabs) around names
// and values do not count. A "[name]" line gives its section's name, a "key=value" line its
// key and value; false for any other line.
Text ProfileWithoutBlanks(const Text& text);
bool ProfileSectionOf(const Text& line, Text& name);
bool ProfileKeyOf(const Text& line, Text& key, Text& value);
