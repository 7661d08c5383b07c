// Reading the playlist file: "[entry]" opens an entry, "key=value" lines fill it.
#include "playlist.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "wide_text.h"

namespace standin {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Compares the two texts by their explicit lengths under the user's locale with case ignored, so
// embedded nulls take part; only CSTR_EQUAL counts as a match, and a failed call gives false.
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Takes a base-10 number that must fill the whole text: "12" gives 12, while "12x" fails because
// end stops at 'x', and empty text fails at once; value is left untouched on failure.
bool ParseNumber(const std::wstring& text, std::int32_t& value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  // wcstol sets errno only on an error such as overflow, so it must be cleared first or an earlier
  // error would reject a good number.
  errno = 0;
  const long parsed = std::wcstol(text.c_str(), &end, 10);
  if (errno != 0 || *end != L'\0') return false;
  value = static_cast<std::int32_t>(parsed);
  return true;
}

// Keys match exactly and with case; the pointer aims into entry, and null means the key is not a
// text field, so SetField goes on to try the number fields.
std::wstring* TextField(PlaylistEntry& entry, const std::wstring& key) {
  if (key == L"path") return &entry.path;
  if (key == L"listtitle") return &entry.listTitle;
  if (key == L"artist") return &entry.artist;
  if (key == L"title") return &entry.title;
  if (key == L"album") return &entry.album;
  if (key == L"track") return &entry.track;
  if (key == L"year") return &entry.year;
  if (key == L"genre") return &entry.genre;
  if (key == L"comment") return &entry.comment;
  return nullptr;
}

std::int32_t* NumberField(PlaylistEntry& entry, const std::wstring& key) {
  if (key == L"length") return &entry.length;
  if (key == L"bitrate") return &entry.bitrate;
  if (key == L"samplerate") return &entry.sampleRate;
  if (key == L"channels") return &entry.channels;
  return nullptr;
}

// A repeated key overwrites the earlier value; a text field takes the value as it stands, even
// empty, while a number field keeps its old value when the number fails to parse.
bool SetField(PlaylistEntry& entry, const std::wstring& key, const std::wstring& value) {
  if (std::wstring* text = TextField(entry, key)) {
    *text = value;
    return true;
  }
  if (std::int32_t* number = NumberField(entry, key)) return ParseNumber(value, *number);
  return false;
}

// Splits on '\n' and drops one trailing '\r' per line, so "a\r\nb\n" gives {"a","b"}; blank lines
// in between stay as empty strings, which keeps line numbers true to the file.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring::size_type start = 0;
  while (start < text.size()) {
    std::wstring::size_type end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// With the mark, the rest is decoded as UTF-8; input shorter than the mark, or empty, falls to
// kPlaylistCodePage.
std::wstring DecodeFile(const std::string& bytes) {
  const std::string mark = kUtf8ByteOrderMark;
  if (bytes.compare(0, mark.size(), mark) == 0)
    return FromCodePage(bytes.substr(mark.size()), CP_UTF8);
  return FromCodePage(bytes, kPlaylistCodePage);
}

// Runs when an entry is closed, at the next "[entry]" or at the end, so a listtitle line anywhere
// in the entry wins over the derived title.
void FinishEntry(PlaylistEntry& entry) {
  if (entry.listTitle.empty()) entry.listTitle = TitleFromPath(entry.path);
}

}  // namespace

// The first pass compares the paths as given; the second compares long forms, and the first entry
// found wins.
const PlaylistEntry* Playlist::FindByPath(const std::wstring& path) const {
  for (const PlaylistEntry& entry : entries) {
    if (SameTextIgnoringCase(entry.path, path)) return &entry;
  }
  // Only an existing file has a short form, and both forms name it.
  const std::wstring longPath = LongPathOf(path);
  if (longPath.empty()) return nullptr;
  for (const PlaylistEntry& entry : entries) {
    if (SameTextIgnoringCase(LongPathOf(entry.path), longPath)) return &entry;
  }
  return nullptr;
}

bool NamesFile(const PlaylistEntry& entry, const std::wstring& path) {
  if (SameTextIgnoringCase(entry.path, path)) return true;
  const std::wstring longPath = LongPathOf(path);
  return !longPath.empty() && SameTextIgnoringCase(LongPathOf(entry.path), longPath);
}

// Negative or past-the-end positions give null; the pointer stays valid only while entries is not
// changed.
const PlaylistEntry* Playlist::At(std::int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(position)];
}

// Only ASCII letters are raised, so "Artist" becomes "ARTIST"; the number fields cannot be reached
// by name.
const std::wstring* MetadataField(const PlaylistEntry& entry, const std::wstring& fieldName) {
  std::wstring name = fieldName;
  for (wchar_t& c : name) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  if (name == L"ARTIST") return &entry.artist;
  if (name == L"TITLE") return &entry.title;
  if (name == L"ALBUM") return &entry.album;
  if (name == L"TRACK") return &entry.track;
  if (name == L"YEAR") return &entry.year;
  if (name == L"GENRE") return &entry.genre;
  if (name == L"COMMENT") return &entry.comment;
  return nullptr;
}

// "C:\\music\\a.b.mp3" gives "a.b": the last slash of either kind ends the folder and only the
// last extension goes; a leading dot, as in ".mp3", stays.
std::wstring TitleFromPath(const std::wstring& path) {
  if (path.find(L"://") != std::wstring::npos) return path;
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::wstring::size_type dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

// Entries are cleared first, so on an error the playlist holds the entries read up to the faulty
// line; a key is the text before the first '=', so values may contain '='.
bool ParsePlaylist(const std::string& bytes, Playlist& playlist, std::string& error) {
  playlist.entries.clear();
  const std::vector<std::wstring> lines = SplitLines(DecodeFile(bytes));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    // The "[entry]" test is exact: spaces around it make the line fail as a key=value line without
    // '='.
    if (line.empty() || line[0] == L'#') continue;
    if (line == L"[entry]") {
      if (!playlist.entries.empty()) FinishEntry(playlist.entries.back());
      playlist.entries.emplace_back();
      continue;
    }
    const std::wstring::size_type equals = line.find(L'=');
    if (equals == std::wstring::npos) {
      error = where + "expected [entry] or key=value";
      return false;
    }
    if (playlist.entries.empty()) {
      error = where + "key=value before the first [entry]";
      return false;
    }
    if (!SetField(playlist.entries.back(), line.substr(0, equals), line.substr(equals + 1))) {
      error = where + "unknown key or bad number";
      return false;
    }
  }
  if (!playlist.entries.empty()) FinishEntry(playlist.entries.back());
  return true;
}

}  // namespace standin
