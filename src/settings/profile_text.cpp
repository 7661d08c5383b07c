// Setting keys in an INI file's text, line by line.
#include "settings/profile_text.h"

#include "script/encoding.h"

// Splits at each LF and keeps each line's exact separator in end: CR LF, a bare LF, or nothing for
// a last line without one. JoinProfileLines then gives back the same bytes. For example, "a\r\nb"
// becomes {"a", "\r\n"} and {"b", ""}. Empty content gives no lines.
std::vector<ProfileLine> SplitProfileLines(const Text& content) {
  std::vector<ProfileLine> lines;
  size_t from = 0;
  while (from < content.size()) {
    size_t feed = content.find('\n', from);
    ProfileLine line;
    if (feed == Text::npos) {
      line.text = content.substr(from);
      from = content.size();
    } else {
      // A CR counts as part of the line end only directly before the LF, so a lone CR stays in the
      // text. The feed > from test keeps an empty line from reaching back into the previous line's
      // LF, or before the first byte.
      size_t end = feed > from && content[feed - 1] == '\r' ? feed - 1 : feed;
      line.text = content.substr(from, end - from);
      line.end = content.substr(end, feed + 1 - end);
      from = feed + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

Text JoinProfileLines(const std::vector<ProfileLine>& lines) {
  Text content;
  for (const ProfileLine& line : lines) content += line.text + line.end;
  return content;
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Trims only spaces and tabs, so a CR or other control character is kept as part of the text.
Text ProfileWithoutBlanks(const Text& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool ProfileSectionOf(const Text& line, Text& name) {
  Text trimmed = ProfileWithoutBlanks(line);
  // A lone "[" is not a header. A header without "]" takes the rest of the line as its name, so
  // "[abc" names "abc" and "[]" names the empty section.
  if (trimmed.size() < 2 || trimmed[0] != '[') return false;
  size_t close = trimmed.find(']');
  name = ProfileWithoutBlanks(trimmed.substr(1, close == Text::npos ? Text::npos : close - 1));
  return true;
}

bool ProfileKeyOf(const Text& line, Text& key, Text& value) {
  // Splits at the first "=", so the value may itself contain "=". A line without "=" is neither a
  // key nor a header.
  size_t equals = line.find('=');
  if (equals == Text::npos) return false;
  key = ProfileWithoutBlanks(line.substr(0, equals));
  value = ProfileWithoutBlanks(line.substr(equals + 1));
  return true;
}

namespace {

const char kUtf16LeMark[] = "\xFF\xFE";

bool IsUtf16Le(const Text& content) {
  return content.compare(0, 2, kUtf16LeMark, 2) == 0;
}

// UTF-16 code units as UTF-8, pairs joined; a lone surrogate is kept as its own three
// bytes, so that the way back gives every unit as it was.
Text Utf8OfUtf16Le(const Text& bytes) {
  Text out;
  // Starts after the two-byte mark. The i + 1 < size test leaves an odd last byte out, and
  // WithProfileKeysInUtf16 puts that byte back.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = static_cast<unsigned char>(bytes[i]) |
                    static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    // A high surrogate is joined only with a low surrogate that directly follows it. For example,
    // D83D DE00 becomes 0x1F600, which is written as four bytes. An unpaired unit falls through
    // and is written as three bytes.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 8;
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | unit >> 6);
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
      out += static_cast<char>(0xE0 | unit >> 12);
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | unit >> 18);
      out += static_cast<char>(0x80 | (unit >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

void AppendUtf16Le(Text& out, uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8 & 0xFF);
}

// The way back from Utf8OfUtf16Le: what it made, and the UTF-8 of the keys put in.
Text Utf16LeOfUtf8(const Text& text) {
  Text out = kUtf16LeMark;
  const size_t end = text.size();
  for (size_t i = 0; i < end;) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte alone, and continuation bytes are not checked.
    // For example, ED A0 BD decodes back to the lone unit D83D. A sequence cut short at the end
    // uses only the bytes that are there.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length && i + k < end; ++k)
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<size_t>(length);
    if (code >= 0x10000) {
      AppendUtf16Le(out, 0xD800 + ((code - 0x10000) >> 10));
      AppendUtf16Le(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      AppendUtf16Le(out, code);
    }
  }
  return out;
}

Text WithProfileKeysInBytes(const Text& content, const Text& section, const ProfileKeys& keys);

// An INI file saved as "Unicode" (UTF-16 with its mark) stays so: the keys are set in its
// own encoding, and every character of it is kept.
Text WithProfileKeysInUtf16(const Text& content, const Text& section, const ProfileKeys& keys) {
  ProfileKeys wide;
  // The keys and the section arrive in code page 1251 and are converted to UTF-8, so that they
  // compare against the converted file text.
  for (const auto& key : keys) wide.emplace_back(Cp1251ToUtf8(key.first), Cp1251ToUtf8(key.second));
  const Text edited = WithProfileKeysInBytes(Utf8OfUtf16Le(content), Cp1251ToUtf8(section), wide);
  Text out = Utf16LeOfUtf8(edited);
  // An odd last byte is no character; it stays where it was, at the end.
  if (content.size() % 2 == 1) out += content.back();
  return out;
}

}  // namespace

Text WithProfileKeys(const Text& content, const Text& section, const ProfileKeys& keys) {
  // Only content starting with the FF FE mark is edited as UTF-16. Everything else is edited byte
  // by byte.
  if (IsUtf16Le(content)) return WithProfileKeysInUtf16(content, section, keys);
  return WithProfileKeysInBytes(content, section, keys);
}

namespace {

Text WithProfileKeysInBytes(const Text& content, const Text& section, const ProfileKeys& keys) {
  std::vector<ProfileLine> lines = SplitProfileLines(content);
  // header stays at lines.size() when no header matches. When several headers match, the first one
  // is used.
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size() && header == lines.size(); ++i) {
    Text name;
    if (ProfileSectionOf(lines[i].text, name) && SameText(name, section)) header = i;
  }
  if (header == lines.size()) {
    // Gives the old last line an end before the new header is appended, so the header does not run
    // onto that line.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = kLineEnd;
    lines.push_back({"[" + section + "]", kLineEnd});
  }
  // The section runs to the next section's header; new keys follow its last line that is
  // not blank.
  size_t end = header + 1, insertAt = header + 1;
  for (; end < lines.size(); ++end) {
    Text name;
    if (ProfileSectionOf(lines[end].text, name)) break;
    // New keys go right after the section's last non-blank line. Blank lines that separate it from
    // the next section stay below the added keys.
    if (!ProfileWithoutBlanks(lines[end].text).empty()) insertAt = end + 1;
  }
  std::vector<ProfileLine> added;
  for (const auto& key : keys) {
    bool found = false;
    for (size_t i = header + 1; i < end && !found; ++i) {
      Text name, value;
      // Only the first matching key in the section is rewritten, keeping the file's own spelling
      // of the name but dropping the blanks around "=". For example, "  Volume = 5" set to 7
      // becomes "Volume=7". A later duplicate of that key stays as it is.
      if (!ProfileKeyOf(lines[i].text, name, value) || !SameText(name, key.first)) continue;
      lines[i].text = name + "=" + key.second;
      if (lines[i].end.empty()) lines[i].end = kLineEnd;
      found = true;
    }
    // Keys not found are added in the order they were given, each ending with CR LF.
    if (!found) added.push_back({key.first + "=" + key.second, kLineEnd});
  }
  // Gives the line before the insertion point an end, so that the first added key starts on a line
  // of its own.
  if (!added.empty() && insertAt > 0 && lines[insertAt - 1].end.empty())
    lines[insertAt - 1].end = kLineEnd;
  lines.insert(lines.begin() + static_cast<long>(insertAt), added.begin(), added.end());
  return JoinProfileLines(lines);
}

}  // namespace
