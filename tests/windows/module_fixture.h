// The module's end-to-end scenes, shared by its tests: the module's test copy in a stand-in
// player, the track it plays and the script that posts it, stand-in clients started with the
// user's own status, and what they confirm, show and keep in their files read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "client_process.h"
#include "standin_session.h"

// The track: its playlist entry's head (the file), the tags the module reads, and the title
// the player's list shows.
#define KINO_ENTRY_PATH "[entry]\r\npath=C:\\Музыка\\Кино\\01 Группа крови.mp3\r\n"
#define KINO_TAGS "artist=Кино\r\ntitle=Группа крови\r\nlength=285\r\n"
#define KINO_LISTED_ENTRY KINO_ENTRY_PATH "listtitle=Кино - Группа крови\r\n" KINO_TAGS
constexpr char kKinoPlaylist[] = KINO_ENTRY_PATH KINO_TAGS;

// The script that posts the track: the artist short, artist and title long.
constexpr char kTrackScript[] =
    "Status=TAGArtist\r\nStatus2=TAGArtist+\" - \"+TAGTitle\r\nTray=TAGTitle";
// Settings that post: the first cycle a second after a command, the status switched on.
#define SETTINGS_HEAD "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\n"
constexpr char kPostingSettings[] = SETTINGS_HEAD "DelayV.Value=1\r\nSetStatus.Value=1\r\n";

// The user's own status as the stand-in clients start with it, and what they confirm.
constexpr char kUsersOptions[] = "--picture 11 --status Дома --status2 \"Вернусь к вечеру\"";
constexpr char kUsersQipConfirm[] =
    "confirm picture=11 status=\"Дома\" status2=\"Вернусь к вечеру\"";
constexpr char kUsersRnqConfirm[] =
    "confirm picture=0 status=\"Дома\" status2=\"Вернусь к вечеру\"";
// The end of a confirmation of the track the script makes.
constexpr char kTrackConfirmTail[] = "status=\"Кино\" status2=\"Кино - Группа крови\"";

// A cycle comes within a second or two; this much longer covers a loaded machine.
constexpr DWORD kWaitMs = 15000;

// Asks done again after each pause until it holds; false when the time runs out first.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds = kWaitMs, DWORD pauseMs = 20);

// The module's test copy in the session's plug-ins, the settings and the script beside it.
void InstallObservedModule(StandinSession& session, const std::string& settings = kPostingSettings,
                           const std::string& script = kTrackScript);
// The cycles the player has reported so far, and a wait for more of them.
size_t Cycles(const StandinSession& player);
void AwaitCycles(const StandinSession& player, size_t more);
std::string JournalPath(const StandinSession& player);
// A close in order leaves nothing to give back, and so no journal.
void CloseInOrder(StandinSession& player);
// The tips the module set on its tray icon, in order and quoted, as a player started with
// --log-tray-tips logged them.
Lines TrayTips(const StandinSession& player);

// A stand-in QIP of the account, started with the user's status and the options.
std::unique_ptr<ClientProcess> StartQip(const std::string& account,
                                        const std::string& options = "");
std::string LastConfirm(const ClientProcess& client);
// QIP's status file of the account, and that file as the stand-in keeps it: 30 lines, the
// status's texts in line 11.
std::string QipProfilePath(const ClientProcess& qip, const std::string& account);
std::string QipFile(const std::string& status, const std::string& status2);
std::string UsersQipFile();

// What a client's status form shows now, read from outside: the picture chosen (-1 when no
// list) and the text boxes in the system's walk order.
struct FormView {
  int picture = -1;
  Lines texts;
};
FormView ReadForm(const ClientProcess& client, const char* formClass);

// The module in one stand-in player, set up to post the track.
class ModuleInPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallObservedModule(session_); }
  void Play() {
    ASSERT_TRUE(session_.Start(kKinoPlaylist, playerOptions_));
    session_.Send("play\n");
  }
  size_t Cycles() const { return ::Cycles(session_); }
  void AwaitCycles(size_t more) { ::AwaitCycles(session_, more); }
  std::string Journal() const { return JournalPath(session_); }
  void Close() { CloseInOrder(session_); }

  StandinSession session_;
  // The player's options beyond the session's own.
  std::string playerOptions_;
};
