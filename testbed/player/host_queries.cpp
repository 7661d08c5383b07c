// The answers to the plug-ins' queries, each logged with what was asked and what was given.
// Play details (sample rate, bitrate, channels) describe what plays, so they are 0 when stopped.
// ANSI answers lose what the code page cannot spell, as the player's do; the Unicode forms
// answer the whole text. The log shows ANSI answers as their bytes and wide ones in UTF-8.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include "player_context.h"
#include "player_ipc.h"
#include "wide_text.h"

namespace standin {
namespace {

// IPC_GET_HMENU's wParam: 0 asks for the main pop-up menu.
constexpr WPARAM kMainMenuKind = 0;

LogLine QueryLine(LPARAM code) {
  return std::move(LogLine("query").Number("code", code));
}

LRESULT ListPosition(PlayerContext& player, WPARAM wParam) {
  const std::int32_t position = player.transport.position;
  player.log.Write(QueryLine(kIpcGetListPos).Number("wparam", wParam).Number("answer", position));
  return position;
}

template <typename Char>
void CopyBounded(const std::basic_string<Char>& text, Char* target, std::size_t capacity) {
  if (!target || capacity == 0) return;
  const std::size_t count = std::min(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), target);
  target[count] = Char(0);
}

const std::wstring* EntryText(PlayerContext& player, WPARAM wParam, bool path) {
  const PlaylistEntry* entry = player.playlist.At(static_cast<std::int32_t>(wParam));
  if (!entry) return nullptr;
  return path ? &entry->path : &entry->listTitle;
}

LRESULT AnsiEntryText(PlayerContext& player, WPARAM wParam, LPARAM code) {
  const std::wstring* text = EntryText(player, wParam, code == kIpcGetPlaylistFile);
  if (text) {
    CopyBounded(code == kIpcGetPlaylistFile ? ToAnsiPath(*text) : ToAnsiLossy(*text),
                player.ansiAnswer, kSharedAnswerChars);
  }
  player.log.Write(QueryLine(code)
                       .Number("wparam", wParam)
                       .TextOrNone("answer", text ? player.ansiAnswer : nullptr));
  return text ? reinterpret_cast<LRESULT>(player.ansiAnswer) : 0;
}

LRESULT WideEntryText(PlayerContext& player, WPARAM wParam, LPARAM code) {
  const std::wstring* text = EntryText(player, wParam, code == kIpcGetPlaylistFileW);
  if (text) CopyBounded(*text, player.wideAnswer, kSharedAnswerChars);
  player.log.Write(QueryLine(code)
                       .Number("wparam", wParam)
                       .Utf8OrNone("answer", text ? player.wideAnswer : nullptr));
  return text ? reinterpret_cast<LRESULT>(player.wideAnswer) : 0;
}

// A file of the playlist, or the one that plays although its entry has gone: the input
// plug-ins read the tags from the file, not from the playlist.
const PlaylistEntry* FindFile(PlayerContext& player, const std::wstring& path) {
  if (const PlaylistEntry* entry = player.playlist.FindByPath(path)) return entry;
  return player.hasLoaded && NamesFile(player.loaded, path) ? &player.loaded : nullptr;
}

const PlaylistEntry* FindAnsi(PlayerContext& player, const char* filename) {
  return filename ? FindFile(player, FromCodePage(filename, CP_ACP)) : nullptr;
}

const PlaylistEntry* FindWide(PlayerContext& player, const wchar_t* filename) {
  return filename ? FindFile(player, filename) : nullptr;
}

LRESULT BasicInfo(PlayerContext& player, WPARAM wParam) {
  auto* info = reinterpret_cast<BasicFileInfo*>(wParam);
  if (!info) {
    player.log.Write(QueryLine(kIpcGetBasicFileInfo).Word("file", "none").Number("answer", 0));
    return 0;
  }
  const PlaylistEntry* entry = FindAnsi(player, info->filename);
  info->length = entry ? entry->length : -1;
  const bool titled = entry && info->title && info->titleLength > 0;
  if (titled)
    CopyBounded(ToAnsiLossy(entry->listTitle), info->title,
                static_cast<std::size_t>(info->titleLength));
  LogLine line = QueryLine(kIpcGetBasicFileInfo);
  line.TextOrNone("file", info->filename)
      .Number("quickcheck", info->quickCheck)
      .Number("answer", entry ? 1 : 0)
      .Number("length", info->length);
  if (titled) line.Text("title", info->title);
  player.log.Write(line);
  return entry ? 1 : 0;
}

LRESULT BasicInfoW(PlayerContext& player, WPARAM wParam) {
  auto* info = reinterpret_cast<BasicFileInfoW*>(wParam);
  if (!info) {
    player.log.Write(QueryLine(kIpcGetBasicFileInfoW).Word("file", "none").Number("answer", 0));
    return 0;
  }
  const PlaylistEntry* entry = FindWide(player, info->filename);
  info->length = entry ? entry->length : -1;
  const bool titled = entry && info->title && info->titleLength > 0;
  if (titled)
    CopyBounded(entry->listTitle, info->title, static_cast<std::size_t>(info->titleLength));
  LogLine line = QueryLine(kIpcGetBasicFileInfoW);
  line.Utf8OrNone("file", info->filename)
      .Number("quickcheck", info->quickCheck)
      .Number("answer", entry ? 1 : 0)
      .Number("length", info->length);
  if (titled) line.Utf8("title", info->title);
  player.log.Write(line);
  return entry ? 1 : 0;
}

// A field of a file in the playlist, empty when the file has no such tag or the name is no
// field's; null for a file the playlist lacks.
const std::wstring* FieldValue(const PlaylistEntry* entry, const std::wstring& fieldName) {
  static const std::wstring empty;
  if (!entry) return nullptr;
  const std::wstring* value = MetadataField(*entry, fieldName);
  return value ? value : &empty;
}

// The player clears the buffer and answers 1 for every field of a file it knows, even an
// empty one, so an answer of 1 does not mean the tag exists.
LRESULT ExtendedInfo(PlayerContext& player, WPARAM wParam) {
  auto* info = reinterpret_cast<ExtendedFileInfo*>(wParam);
  if (!info) {
    player.log.Write(QueryLine(kIpcGetExtendedFileInfo).Word("file", "none").Number("answer", 0));
    return 0;
  }
  const std::wstring* value = info->metadata ? FieldValue(FindAnsi(player, info->filename),
                                                          FromCodePage(info->metadata, CP_ACP))
                                             : nullptr;
  const bool answered = value && info->ret && info->retLength > 0;
  if (answered)
    CopyBounded(ToAnsiLossy(*value), info->ret, static_cast<std::size_t>(info->retLength));
  LogLine line = QueryLine(kIpcGetExtendedFileInfo);
  line.TextOrNone("file", info->filename)
      .TextOrNone("field", info->metadata)
      .Number("retlen", info->retLength)
      .Number("answer", answered ? 1 : 0);
  if (answered) line.Text("value", info->ret);
  player.log.Write(line);
  return answered ? 1 : 0;
}

LRESULT ExtendedInfoW(PlayerContext& player, WPARAM wParam) {
  auto* info = reinterpret_cast<ExtendedFileInfoW*>(wParam);
  if (!info) {
    player.log.Write(QueryLine(kIpcGetExtendedFileInfoW).Word("file", "none").Number("answer", 0));
    return 0;
  }
  const std::wstring* value =
      info->metadata ? FieldValue(FindWide(player, info->filename), info->metadata) : nullptr;
  const bool answered = value && info->ret && info->retLength > 0;
  if (answered) CopyBounded(*value, info->ret, info->retLength);
  LogLine line = QueryLine(kIpcGetExtendedFileInfoW);
  line.Utf8OrNone("file", info->filename)
      .Utf8OrNone("field", info->metadata)
      .Number("retlen", static_cast<std::int64_t>(info->retLength))
      .Number("answer", answered ? 1 : 0);
  if (answered) line.Utf8("value", info->ret);
  player.log.Write(line);
  return answered ? 1 : 0;
}

LRESULT IsPlaying(PlayerContext& player, WPARAM wParam) {
  const std::int32_t answer = PlayStateNumber(player.transport.state);
  player.log.Write(QueryLine(kIpcIsPlaying).Number("wparam", wParam).Number("answer", answer));
  return answer;
}

std::int32_t PlayDetail(const PlaylistEntry& entry, WPARAM which) {
  switch (which) {
    case kInfoSampleRateKhz:
      return entry.sampleRate / 1000;
    case kInfoSampleRateHz:
      return entry.sampleRate;
    case kInfoBitrate:
      return entry.bitrate;
    case kInfoChannels:
      return entry.channels;
    default:
      return 0;
  }
}

LRESULT Info(PlayerContext& player, WPARAM wParam) {
  const bool playing = player.transport.state != PlayState::kStopped;
  const std::int32_t answer = player.hasLoaded && playing ? PlayDetail(player.loaded, wParam) : 0;
  player.log.Write(QueryLine(kIpcGetInfo).Number("wparam", wParam).Number("answer", answer));
  return answer;
}

LRESULT MainMenu(PlayerContext& player, WPARAM wParam) {
  const HMENU menu = wParam == kMainMenuKind ? player.mainMenu.Get() : nullptr;
  player.log.Write(
      QueryLine(kIpcGetHmenu).Number("wparam", wParam).Word("answer", menu ? "menu" : "0"));
  return reinterpret_cast<LRESULT>(menu);
}

LRESULT SettingsPath(PlayerContext& player, WPARAM wParam, LPARAM code) {
  const std::string& path = code == kIpcGetIniFile ? player.iniFile : player.iniDirectory;
  player.log.Write(QueryLine(code).Number("wparam", wParam).Text("answer", path));
  return reinterpret_cast<LRESULT>(path.c_str());
}

// The file that plays and its title, whatever has become of the playlist since it started:
// a pointer that stays valid until another file is loaded; an empty text before any is.
LRESULT PlayingText(PlayerContext& player, WPARAM wParam, LPARAM code) {
  static const std::wstring none;
  const std::wstring& text = !player.hasLoaded                ? none
                             : code == kIpcGetPlayingFilename ? player.loaded.path
                                                              : player.loaded.listTitle;
  player.log.Write(QueryLine(code).Number("wparam", wParam).Utf8("answer", text));
  return reinterpret_cast<LRESULT>(text.c_str());
}

// One command id per call, which no other plug-in gets.
LRESULT HandOutCommand(PlayerContext& player, WPARAM wParam) {
  const WORD id = player.nextHandedOutCommand++;
  player.log.Write(
      QueryLine(kIpcRegisterLowordCommand).Number("wparam", wParam).Number("answer", id));
  return id;
}

// The player's own answer; a plug-in that refuses answers in its subclass instead.
LRESULT OkToQuit(PlayerContext& player, WPARAM wParam) {
  player.log.Write(QueryLine(kIpcHookOkToQuit).Number("wparam", wParam).Number("answer", 1));
  return 1;
}

LRESULT Unknown(PlayerContext& player, WPARAM wParam, LPARAM code) {
  player.log.Write(
      QueryLine(code).Number("wparam", wParam).Number("answer", 0).Word("note", "unknown"));
  return 0;
}

// What a player older than 5 does not know: the Unicode queries, the playing file's own, and
// the ids handed out.
bool IsNewerQuery(LPARAM code) {
  return code == kIpcGetPlaylistTitleW || code == kIpcGetPlaylistFileW ||
         code == kIpcGetBasicFileInfoW || code == kIpcGetExtendedFileInfoW ||
         code == kIpcGetPlayingFilename || code == kIpcGetPlayingTitle ||
         code == kIpcRegisterLowordCommand;
}

}  // namespace

LRESULT AnswerQuery(PlayerContext& player, WPARAM wParam, LPARAM code) {
  if (player.ansiOnly && IsNewerQuery(code)) return Unknown(player, wParam, code);
  switch (code) {
    case kIpcGetListPos:
      return ListPosition(player, wParam);
    case kIpcGetPlaylistFile:
    case kIpcGetPlaylistTitle:
      return AnsiEntryText(player, wParam, code);
    case kIpcGetPlaylistFileW:
    case kIpcGetPlaylistTitleW:
      return WideEntryText(player, wParam, code);
    case kIpcGetBasicFileInfo:
      return BasicInfo(player, wParam);
    case kIpcGetBasicFileInfoW:
      return BasicInfoW(player, wParam);
    case kIpcGetExtendedFileInfo:
      return ExtendedInfo(player, wParam);
    case kIpcGetExtendedFileInfoW:
      return ExtendedInfoW(player, wParam);
    case kIpcIsPlaying:
      return IsPlaying(player, wParam);
    case kIpcGetInfo:
      return Info(player, wParam);
    case kIpcGetHmenu:
      return MainMenu(player, wParam);
    case kIpcGetIniFile:
    case kIpcGetIniDirectory:
      return SettingsPath(player, wParam, code);
    case kIpcGetPlayingFilename:
    case kIpcGetPlayingTitle:
      return PlayingText(player, wParam, code);
    case kIpcRegisterLowordCommand:
      return HandOutCommand(player, wParam);
    case kIpcHookOkToQuit:
      return OkToQuit(player, wParam);
    case kIpcGetNextListPos:
      return -1;  // the sender logs it
    case kIpcPlayingFile:
      return 0;
    default:
      return Unknown(player, wParam, code);
  }
}

}  // namespace standin

namespace standin {

void LoadEntryAtPosition(PlayerContext& player) {
  const PlaylistEntry* entry = player.playlist.At(player.transport.position);
  if (!entry) return;
  player.loaded = *entry;
  player.hasLoaded = true;
}

bool RemoveEntry(PlayerContext& player, std::int32_t index) {
  if (!player.transport.Remove(index)) return false;
  player.playlist.entries.erase(player.playlist.entries.begin() + index);
  return true;
}

void ClearPlaylist(PlayerContext& player) {
  player.transport.Clear();
  player.playlist.entries.clear();
}

}  // namespace standin
