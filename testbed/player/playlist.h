// The playlist the player answers its queries from: entries read from a text file in UTF-8
// (with a byte-order mark) or code page 1251 bytes (the format is described in README.md),
// kept as wide texts as the player keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct PlaylistEntry {
  std::wstring path;
  std::wstring listTitle;  // never empty once parsed: a missing one is made from the path
  std::wstring artist, title, album, track, year, genre, comment;
  std::int32_t length = -1;
  std::int32_t bitrate = 0;
  std::int32_t sampleRate = 0;
  std::int32_t channels = 0;
};

struct Playlist {
  std::vector<PlaylistEntry> entries;

  // The entry of the file path names, ignoring case as the file system does; an existing
  // file's short 8.3 form finds its entry too. Null if none.
  const PlaylistEntry* FindByPath(const std::wstring& path) const;
  const PlaylistEntry* At(std::int32_t position) const;
};

// Whether path names the entry's file: the same path ignoring case, or either's short 8.3 form
// of the same existing file.
bool NamesFile(const PlaylistEntry& entry, const std::wstring& path);

// The value of one of the seven metadata fields by its name in any letter case, as input
// plug-ins compare them; null for another name.
const std::wstring* MetadataField(const PlaylistEntry& entry, const std::wstring& fieldName);

// The title the player shows for a file it has read no tags of: the file's name without
// folder and extension; a stream's address ("scheme://...") stays whole.
std::wstring TitleFromPath(const std::wstring& path);

// Parses the playlist file's bytes; on a fault returns false with a message naming the line.
bool ParsePlaylist(const std::string& bytes, Playlist& playlist, std::string& error);

}  // namespace standin
