// The extended status's texts and their profile, db5.
#include "xstatus_profile.h"

#include <windows.h>

#include "db5_archive.h"
#include "log_text.h"
#include "rnq_text.h"

namespace rnq {
namespace {

// Each key includes its '=', so StartsWith matches the whole prefix and ValueOf's cut starts right
// after it.
const char* const kExtStatuses = "extstatuses";
const char* const kRnqIni = "rnq.ini";
const char* const kCurrentKey = "xstatus=";
const char* const kCaptionKey = "caption=";
const char* const kDescKey = "desc=";
// R&Q reads no more of a value than this many bytes.
constexpr std::size_t kValueBytes = 250;

// Each picture's default name, which R&Q writes before its texts; 11 is "Music".
const char* const kPictureNames[kPictures] = {
    "None",     "Angry",          "Bath",       "Tired",   "Birthday", "Drinking",
    "Thinking", "Eating",         "TV",         "Friends", "Coffee",   "Music",
    "Business", "Camera",         "Funny",      "Phone",   "Games",    "College",
    "Shopping", "Sick",           "Sleeping",   "Surfing", "Browsing", "Working",
    "Typing",   "Picnic",         "Cooking",    "Smoking", "Love",     "Search",
    "Journal",  "Duck",           "Party",      "Cinema",  "Bored",    "Sport",
    "Reading",  "Walking",        "Travelling", "Sex",     "Beer",     "Listening",
    "Chatting", "Thinking of you"};

// R&Q writes every line break as "\n" and leaves a backslash as it is.
std::string BreaksWritten(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      out += "\\n";
      // A CR LF pair is consumed as one break, so "a\r\nb" is written "a\nb" and not "a\n\nb"; a
      // lone CR or LF also becomes one "\n".
      if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// What R&Q reads back: every "\n" a line break, whatever stood there before writing.
std::string BreaksRead(const std::string& written) {
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    // A trailing lone backslash, or one not followed by 'n', is copied as it is.
    if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += written[i];
    }
  }
  return out;
}

// The first 250 bytes, without the start of a character the cut left unfinished.
std::string FirstValueBytes(const std::string& value) {
  // value[end] is the first byte dropped; while it is a UTF-8 continuation byte (10xxxxxx), the
  // cut falls inside a character. For a two-byte character at bytes 249 and 250, end steps back to
  // 249, its lead byte, and 249 bytes are kept.
  if (value.size() <= kValueBytes) return value;
  std::size_t end = kValueBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end);
}

bool StartsWith(const std::string& line, const char* key) {
  return line.compare(0, std::char_traits<char>::length(key), key) == 0;
}

std::wstring ValueOf(const std::string& line, const char* key) {
  // The byte limit applies to the written form, where each break still counts as the two bytes of
  // "\n". Breaks are decoded only after the cut.
  const std::string value = line.substr(std::char_traits<char>::length(key));
  return FromUtf8(BreaksRead(FirstValueBytes(value)));
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty text gives no lines, a final line break adds no empty last line, and empty lines in
  // between are kept.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Only one CR before the LF is dropped, so both LF and CR LF endings work.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// "N=..." opens the block of picture N; -1 for any other line.
int BlockPicture(const std::string& line) {
  const std::string::size_type equals = line.find('=');
  long number = 0;
  // Only a line whose part before the first '=' parses as a number from 0 to 43 opens a block.
  // Caption and desc lines give -1 here.
  if (equals == std::string::npos || !standin::ParseNumber(line.substr(0, equals), number) ||
      !IsPicture(number))
    return -1;
  return static_cast<int>(number);
}

// Returns false only when the file cannot be opened. Reading stops at the first read that fails or
// returns no bytes.
bool ReadWhole(const std::wstring& path, std::string& bytes) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    bytes.append(buffer, count);
  CloseHandle(file);
  return true;
}

}  // namespace

bool IsPicture(long picture) {
  return picture >= 0 && picture < kPictures;
}

// Counts UTF-16 units; a text within the limit comes back unchanged.
std::wstring CutTo(const std::wstring& text, std::size_t limit) {
  return text.size() > limit ? text.substr(0, limit) : text;
}

std::string ExtStatusesText(const XStatus& status) {
  std::string text;
  // All 44 blocks are written, empty ones too, each headed by its number and default name.
  for (int picture = 0; picture < kPictures; ++picture) {
    text += std::to_string(picture) + "=" + kPictureNames[picture] + "\r\n";
    text += kCaptionKey + BreaksWritten(ToUtf8(status.shortText[picture])) + "\r\n";
    text += kDescKey + BreaksWritten(ToUtf8(status.longText[picture])) + "\r\n";
  }
  return text;
}

std::string RnqIniText(const XStatus& status) {
  return kCurrentKey + std::to_string(status.current) + "\r\n";
}

XStatus ParseProfile(const std::string& extStatuses, const std::string& rnqIni) {
  XStatus status;
  // Lines before the first block header are ignored while picture is -1. A later caption or desc
  // line, or a repeated block number, overwrites what came earlier.
  int picture = -1;
  for (const std::string& line : LinesOf(extStatuses)) {
    if (BlockPicture(line) >= 0) {
      picture = BlockPicture(line);
    } else if (picture >= 0 && StartsWith(line, kCaptionKey)) {
      status.shortText[picture] = CutTo(ValueOf(line, kCaptionKey), kShortLimit);
    } else if (picture >= 0 && StartsWith(line, kDescKey)) {
      status.longText[picture] = CutTo(ValueOf(line, kDescKey), kLongLimit);
    }
  }
  // The last valid "xstatus=" line wins. A value that does not parse or is out of range leaves
  // current as it was, 0 by default.
  for (const std::string& line : LinesOf(rnqIni)) {
    long number = 0;
    if (StartsWith(line, kCurrentKey) &&
        standin::ParseNumber(line.substr(std::char_traits<char>::length(kCurrentKey)), number) &&
        IsPicture(number))
      status.current = static_cast<int>(number);
  }
  return status;
}

std::string Db5Bytes(const XStatus& status, const std::string& password) {
  return PackArchive({{kExtStatuses, ExtStatusesText(status)}, {kRnqIni, RnqIniText(status)}},
                     password);
}

bool ParseDb5(const std::string& bytes, const std::string& password, XStatus& status) {
  std::vector<ArchiveEntry> entries;
  std::string extStatuses, rnqIni;
  // Only a missing "extstatuses" entry fails. A db5 without "rnq.ini" leaves rnqIni empty, so
  // current stays 0.
  if (!UnpackArchive(bytes, password, entries) || !FindEntry(entries, kExtStatuses, extStatuses))
    return false;
  FindEntry(entries, kRnqIni, rnqIni);
  // status is assigned only on success, so a caller's value survives a false return.
  status = ParseProfile(extStatuses, rnqIni);
  return true;
}

std::vector<std::string> ProfileLines(const XStatus& status) {
  std::vector<std::string> lines{"current=" + std::to_string(status.current)};
  for (int picture = 0; picture < kPictures; ++picture) {
    // Pictures with both texts empty are left out; the "current=" line always comes first.
    if (status.shortText[picture].empty() && status.longText[picture].empty()) continue;
    lines.push_back(std::to_string(picture) + "\t" +
                    standin::EscapedWide(status.shortText[picture]) + "\t" +
                    standin::EscapedWide(status.longText[picture]));
  }
  return lines;
}

bool WriteProfile(const std::wstring& path, const XStatus& status, const std::string& password) {
  const std::wstring fresh = path + L".new";
  const std::string bytes = Db5Bytes(status, password);
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure, as does a failed flush; the data must reach the disk before
  // the rename.
  const bool wrote =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file);
  CloseHandle(file);
  // The old file is replaced only after the new one is fully written. On any earlier failure it
  // stays untouched.
  return wrote && MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

ProfileRead ReadProfile(const std::wstring& path, const std::string& password, XStatus& status) {
  std::string bytes;
  // kNone when the file cannot be opened, kDamaged when the bytes do not unpack or lack
  // "extstatuses". Only kOk changes status.
  if (!ReadWhole(path, bytes)) return ProfileRead::kNone;
  return ParseDb5(bytes, password, status) ? ProfileRead::kOk : ProfileRead::kDamaged;
}

}  // namespace rnq
