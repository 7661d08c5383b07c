// Asking the host about the track that plays: 15 synchronous queries, in a fixed order, per
// cycle. The file is the one the player plays, not the entry at the playlist's position: the
// user may delete the playing entry (the position moves to its neighbour) or clear the
// playlist while the music goes on. A player that answers the wide queries gives whole texts,
// which reach the script in code page 1251 with the nearest letters; its ANSI answers would
// have "?" for every other character and the short 8.3 form of a path the code page cannot
// spell. A player older than 5 answers the playing file's query and the wide ones 0: it is
// asked about the entry at the position, in the ANSI queries.
#include "plugin/track_info_win.h"

#include <cwchar>
#include <vector>

#include "plugin/gen_tunepost.h"
#include "plugin/player_text.h"
#include "plugin/track_info.h"
#include "settings/settings_model.h"
#include "support/clock.h"

namespace {

// The host writes a metadata value into a buffer of this size, NUL included.
constexpr size_t kMetadataBuffer = 1025;

// The seven metadata rows, by the field names the host knows them by.
constexpr int32_t kLastMetadataRow = 6;
const wchar_t* const kWideFieldNames[kLastMetadataRow + 1] = {
    L"ARTIST", L"TITLE", L"ALBUM", L"TRACK", L"YEAR", L"GENRE", L"COMMENT"};

Text PointerText(LRESULT pointer) {
  return TextFromBuffer(reinterpret_cast<const char*>(pointer));
}

Text WideText(const wchar_t* text) {
  if (!text) return Text();
  return WideToNearest1251(reinterpret_cast<const char16_t*>(text), std::wcslen(text));
}

// A wide text kept as its characters and the NUL after them. std::wstring would bring the
// static runtime's whole wide-string instantiation into the module, which keeps all of it
// for its unwind tables (about 35 KB), for the two copies this file makes.
using WideChars = std::vector<wchar_t>;

// The host answers one shared buffer that its next answer overwrites: copied at once.
WideChars WidePointerText(LRESULT pointer) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(pointer);
  if (!text) return WideChars(1, L'\0');
  return WideChars(text, text + std::wcslen(text) + 1);
}

// The track's path in both forms the queries take: the wide one only from a player that
// answers the wide queries.
struct TrackPath {
  bool wide = false;
  // The player named the file that plays; otherwise the entry at the position.
  bool playing = false;
  WideChars widePath;
  Text path;
};

TrackPath AskTrackPath(int32_t position) {
  TrackPath track;
  LRESULT playingPath = HostQuery(IPC_GET_PLAYING_FILENAME, 0);
  if (playingPath != 0) {
    track.wide = true;
    track.playing = true;
    track.widePath = WidePointerText(playingPath);
    track.path = WideText(track.widePath.data());
    return track;
  }
  LRESULT widePath = HostQuery(IPC_GETPLAYLISTFILEW, static_cast<WPARAM>(position));
  if (widePath != 0) {
    track.wide = true;
    track.widePath = WidePointerText(widePath);
    track.path = WideText(track.widePath.data());
    return track;
  }
  track.path = PointerText(HostQuery(IPC_GETPLAYLISTFILE, static_cast<WPARAM>(position)));
  return track;
}

int32_t TrackLength(const TrackPath& track) {
  // A host that does not answer leaves the length unknown.
  if (track.wide) {
    basicFileInfoStructW info{track.widePath.data(), 0, -1, nullptr, 0};
    HostQuery(IPC_GET_BASIC_FILE_INFOW, reinterpret_cast<WPARAM>(&info));
    return info.length;
  }
  basicFileInfoStruct info{track.path.c_str(), 0, -1, nullptr, 0};
  HostQuery(IPC_GET_BASIC_FILE_INFO, reinterpret_cast<WPARAM>(&info));
  return info.length;
}

// One buffer serves the seven metadata fields; it is not cleared between them.
struct MetadataBuffers {
  std::vector<char> ansi = AllocZeroed(kMetadataBuffer);
  WideChars wide = WideChars(kMetadataBuffer, L'\0');
};

Text MetadataField(const TrackPath& track, int32_t row, MetadataBuffers& buffers) {
  if (track.wide) {
    extendedFileInfoStructW info{track.widePath.data(), kWideFieldNames[row], buffers.wide.data(),
                                 kMetadataBuffer};
    if (HostQuery(IPC_GET_EXTENDED_FILE_INFOW, reinterpret_cast<WPARAM>(&info)) != 1) {
      return Text();
    }
    buffers.wide[kMetadataBuffer - 1] = L'\0';
    return WideText(buffers.wide.data());
  }
  const Text field = UpperText(TrackTable[row].Name);
  extendedFileInfoStruct info{track.path.c_str(), field.c_str(), buffers.ansi.data(),
                              kMetadataBuffer};
  if (HostQuery(IPC_GET_EXTENDED_FILE_INFO, reinterpret_cast<WPARAM>(&info)) != 1) return Text();
  // An input plug-in may fill the buffer to its last byte without ending it.
  buffers.ansi[kMetadataBuffer - 1] = '\0';
  return TextFromBuffer(buffers.ansi.data());
}

Text PlaylistTitle(const TrackPath& track, int32_t position) {
  if (track.playing) {
    return WideText(WidePointerText(HostQuery(IPC_GET_PLAYING_TITLE, 0)).data());
  }
  if (track.wide) {
    return WideText(
        WidePointerText(HostQuery(IPC_GETPLAYLISTTITLEW, static_cast<WPARAM>(position))).data());
  }
  return PointerText(HostQuery(IPC_GETPLAYLISTTITLE, static_cast<WPARAM>(position)));
}

Text PlayStateText(bool& playing) {
  LRESULT state = HostQuery(IPC_ISPLAYING, 0);
  if (state == kHostPlaying) return CurrentSettings.PlayStateTexts[0];
  if (state == kHostPaused) return CurrentSettings.PlayStateTexts[1];
  playing = false;
  return CurrentSettings.PlayStateTexts[2];
}

Text HostInfo(WPARAM which) {
  return Int64ToText(static_cast<int32_t>(HostQuery(IPC_GETINFO, which)));
}

}  // namespace

bool CollectTrackInfo() {
  bool playing = true;
  Text* values = CurrentSettings.TagValues;
  int32_t position = static_cast<int32_t>(HostQuery(IPC_GETLISTPOS, 0));
  const TrackPath track = AskTrackPath(position);
  const Text& path = track.path;
  MetadataBuffers buffers;
  int32_t length = TrackLength(track);
  for (int32_t row = 0; row <= kLastMetadataRow; ++row) {
    values[row] = MetadataField(track, row, buffers);
  }
  values[7] = PlaylistTitle(track, position);
  values[8] = TrackPathPart(kPartFileTitle, path);
  values[9] = PlayStateText(playing);
  values[10] = Int64ToText(int64_t(position) + 1);
  values[11] = LengthText(length);
  values[12] = HostInfo(1);
  values[13] = TimeOfDayText(ReadLocalTime());
  values[kRowStatus2] = "%Status2";
  values[kRowStatus] = "%Status";
  values[16] = HostInfo(0);
  values[17] = HostInfo(2);
  values[18] = TrackPathPart(kPartFolder, path);
  values[19] = TrackPathPart(kPartFolderAbove, path);
  values[20] = path;
  return playing;
}
