// Everything the main window answers from: the playlist, what is playing, the settings paths
// handed to plug-ins, the main pop-up menu, the answer buffers, the plug-ins, the ways this
// run behaves, and the log every event goes to.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "event_log.h"
#include "play_state.h"
#include "player_ipc.h"
#include "playlist.h"

namespace standin {

class PluginHost;

// The one buffer each of the two kinds of text answers lives in, as in the player: every
// answer overwrites the last, so a plug-in must copy a text before it asks again. Longer
// texts are cut.
constexpr std::size_t kSharedAnswerChars = 2048;

// Owns a menu that no window owns.
class MenuHandle {
 public:
  explicit MenuHandle(HMENU menu = nullptr) : menu_(menu) {}
  MenuHandle(const MenuHandle&) = delete;
  MenuHandle& operator=(const MenuHandle&) = delete;
  ~MenuHandle() { Reset(); }
  HMENU Get() const { return menu_; }
  void Reset(HMENU menu = nullptr) {
    if (menu_) DestroyMenu(menu_);
    menu_ = menu;
  }

 private:
  HMENU menu_;
};

struct PlayerContext {
  explicit PlayerContext(EventLog& eventLog) : log(eventLog) {}
  EventLog& log;
  Playlist playlist;
  Transport transport;
  // The file the player has loaded: the one that plays, or the one Play would start. A play
  // command that moves to an entry (or a select while stopped) loads that entry; editing the
  // playlist loads nothing, so the music goes on although its entry is gone. Its tags stay
  // known, as the input plug-ins read them from the file itself.
  PlaylistEntry loaded;
  bool hasLoaded = false;
  // What IPC_REGISTER_LOWORD_COMMAND hands out next.
  WORD nextHandedOutCommand = kFirstHandedOutCommand;
  // Plug-ins get pointers into these two, so they stay put for the player's lifetime.
  std::string iniFile;
  std::string iniDirectory;
  MenuHandle mainMenu;
  // Null once the window is destroyed.
  HWND window = nullptr;
  // The script ends: the window had WM_CLOSE (closing the old way) or the loop got WM_QUIT.
  bool closeRequested = false;
  // Set by the program before the window is made; the cycle benchmark's host leaves them.
  bool oldCloseOrder = false;     // quit and unload after WM_CLOSE, the window destroyed between
  bool ansiOnly = false;          // a player older than 5: no Unicode queries
  bool ownTimers = false;         // the display timer and the full-screen monitor's timers
  PluginHost* plugins = nullptr;  // quit at the session's end
  char ansiAnswer[kSharedAnswerChars] = {};     // IPC_GETPLAYLISTFILE and ...TITLE
  wchar_t wideAnswer[kSharedAnswerChars] = {};  // IPC_GETPLAYLISTFILEW and ...TITLEW
  std::string playingFile;                      // IPC_PLAYING_FILE's path while it is sent
};

// Answers one query of the player's message interface and logs it.
LRESULT AnswerQuery(PlayerContext& player, WPARAM wParam, LPARAM code);

// Loads the entry at the position (nothing on an empty playlist).
void LoadEntryAtPosition(PlayerContext& player);
// The playlist edited under the music: an entry removed (false when there is none at index),
// or every entry. The position follows the rules of Transport; what plays stays.
bool RemoveEntry(PlayerContext& player, std::int32_t index);
void ClearPlaylist(PlayerContext& player);

}  // namespace standin
