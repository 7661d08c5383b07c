// The player's message interface as plug-ins use it: the query message with its codes, the
// records the file-information queries point to, and the command ids of the main window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace standin {

constexpr UINT kIpcMessage = WM_USER;

enum IpcCode : LPARAM {
  kIpcIsPlaying = 104,
  kIpcGetListPos = 125,
  kIpcGetInfo = 126,
  kIpcGetPlaylistFile = 211,
  kIpcGetPlaylistTitle = 212,
  kIpcGetPlaylistTitleW = 213,
  kIpcGetPlaylistFileW = 214,
  kIpcGetHmenu = 281,
  kIpcGetExtendedFileInfo = 290,
  kIpcGetBasicFileInfo = 291,
  kIpcGetIniFile = 334,
  kIpcGetIniDirectory = 335,
  // The player asks its own window which entry comes next; -1 leaves the choice to it.
  kIpcGetNextListPos = 636,
  kIpcGetBasicFileInfoW = 1291,
  // The player asks its own window before closing; a plug-in's subclass answers 0 to refuse.
  kIpcHookOkToQuit = 2001,
  // Not a query: the notice the player sends its own window when a track starts.
  kIpcPlayingFile = 3003,
  // Hands out a command id no one else uses, one per call (wParam 0).
  kIpcRegisterLowordCommand = 3019,
  kIpcGetExtendedFileInfoW = 3026,
  // The file that plays and its title, both wide, whatever the playlist has become since.
  kIpcGetPlayingFilename = 3031,
  kIpcGetPlayingTitle = 3034,
};

// The first command id IPC_REGISTER_LOWORD_COMMAND hands out; each call the next one.
constexpr WORD kFirstHandedOutCommand = 40471;

// IPC_GETINFO's wParam: what of the playing track.
enum InfoKind : WPARAM {
  kInfoSampleRateKhz = 0,
  kInfoBitrate = 1,
  kInfoChannels = 2,
  kInfoSampleRateHz = 5,
};

enum PlayCommand : WORD {
  kCommandExit = 40001,
  kCommandPrevious = 40044,
  kCommandPlay = 40045,
  kCommandPause = 40046,
  kCommandStop = 40047,
  kCommandNext = 40048,
};

// The keyboard's Shift and Ctrl variants of the five play commands lie this far above them.
constexpr WORD kShiftCommandOffset = 100;
constexpr WORD kCtrlCommandOffset = 110;
// The high word of WM_COMMAND's wParam: 0 from a button or menu, 1 from the accelerator table.
constexpr WORD kFromButton = 0;
constexpr WORD kFromAccelerator = 1;

// The main window's own timers: the display's, always running, and the two the full-screen
// monitor sets when a full-screen program opens (99) and closes (100).
constexpr UINT_PTR kDisplayTimer = 200;
constexpr UINT_PTR kFullscreenOpenedTimer = 99;
constexpr UINT_PTR kFullscreenClosedTimer = 100;

struct BasicFileInfo {
  const char* filename;
  std::int32_t quickCheck;
  std::int32_t length;
  char* title;
  std::int32_t titleLength;
};
static_assert(sizeof(BasicFileInfo) == 20, "five 32-bit fields");

struct BasicFileInfoW {
  const wchar_t* filename;
  std::int32_t quickCheck;
  std::int32_t length;
  wchar_t* title;
  std::int32_t titleLength;  // in wide characters
};
static_assert(sizeof(BasicFileInfoW) == 20, "five 32-bit fields");

struct ExtendedFileInfo {
  const char* filename;
  const char* metadata;
  char* ret;
  std::int32_t retLength;
};
static_assert(sizeof(ExtendedFileInfo) == 16, "four 32-bit fields");

struct ExtendedFileInfoW {
  const wchar_t* filename;
  const wchar_t* metadata;
  wchar_t* ret;
  std::size_t retLength;  // in wide characters
};
static_assert(sizeof(ExtendedFileInfoW) == 16, "four 32-bit fields");

// The play command a variant carries out: its base id, or 0 for anything else.
constexpr WORD BasePlayCommand(WORD id) {
  if (id >= kCommandPrevious && id <= kCommandNext) return id;
  if (id >= kCommandPrevious + kShiftCommandOffset && id <= kCommandNext + kShiftCommandOffset)
    return static_cast<WORD>(id - kShiftCommandOffset);
  if (id >= kCommandPrevious + kCtrlCommandOffset && id <= kCommandNext + kCtrlCommandOffset)
    return static_cast<WORD>(id - kCtrlCommandOffset);
  return 0;
}

}  // namespace standin
