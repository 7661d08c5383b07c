// The whole job: the module in the stand-in player with stand-in QIP and R&Q running. The
// track reaches both clients, the user's own status comes back when the music stops and
// when the player closes, and QIP's file gets it back when QIP quits during the music.
#include <gtest/gtest.h>

#include <thread>

#include "client_process.h"
#include "dialog_driver.h"
#include "module_fixture.h"
#include "standin_session.h"

namespace {

const char kPlaylist[] = KINO_ENTRY_PATH KINO_TAGS
    "[entry]\r\npath=C:\\Музыка\\Аквариум\\02 Город.mp3\r\nartist=Аквариум\r\ntitle=Город\r\n"
    "length=201\r\n";

class ModuleWithClients : public ModuleInPlayerTest {
 protected:
  Lines Confirms(const ClientProcess& client) const {
    Lines confirms;
    for (const std::string& line : client.Log()) {
      if (StartsWith(line, "confirm")) confirms.push_back(line);
    }
    return confirms;
  }
};

TEST_F(ModuleWithClients, TheTrackReachesBothClientsAndTheUsersStatusComesBack) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 111 ") + kUsersOptions);
  ClientProcess rnq(RNQ_EXE, TestFolder("rnq"), "rnq.exe",
                    "--status Дома --status2 \"Вернусь к вечеру\"");
  ASSERT_EQ(session_.Run(kPlaylist, "play\nwait 1600\nnext\nwait 1600\nstop\nwait 1600\nclose\n"),
            0u);
  ExpectInOrder(Confirms(qip),
                {"confirm picture=11 status=\"Кино\" status2=\"Кино - Группа крови\"",
                 "confirm picture=11 status=\"Аквариум\" status2=\"Аквариум - Город\"",
                 "confirm picture=11 status=\"Дома\" status2=\"Вернусь к вечеру\""});
  ExpectInOrder(Confirms(rnq),
                {"confirm picture=0 status=\"Кино\" status2=\"Кино - Группа крови\"",
                 "confirm picture=0 status=\"Аквариум\" status2=\"Аквариум - Город\"",
                 "confirm picture=0 status=\"Дома\" status2=\"Вернусь к вечеру\""});
  ExpectInOrder(session_.Log(), {"report status=\"Кино\"", "report status=\"Аквариум\"",
                                 "command id=40047", "plugin quit", "plugin kept"});
}

TEST_F(ModuleWithClients, QipQuittingDuringTheMusicGetsItsFileBack) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 222 ") + kUsersOptions);
  std::thread quitter([&qip] {
    Sleep(2500);
    qip.Send("quit\n");
  });
  unsigned long code = session_.Run(kPlaylist, "play\nwait 4500\nclose\n");
  quitter.join();
  ASSERT_EQ(code, 0u);
  const std::string& exe = qip.exePath();
  Lines file = ReadLines(exe.substr(0, exe.rfind('\\') + 1) + "Users\\222\\_st_cust.txt");
  ASSERT_GT(file.size(), 11u);
  EXPECT_EQ(file[0], "#custom_status_descr#");
  EXPECT_EQ(file[11], "Дома#custom_status_descr#Вернусь к вечеру");
}

}  // namespace

namespace {

// A command the player knows no action for; it only logs it.
constexpr WPARAM kProbeCommand = 12345;

TEST_F(ModuleWithClients, AHungClientDoesNotFreezeThePlayer) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 333 ") + kUsersOptions);
  DWORD answerMs = 0;
  std::thread probe([this, &qip, &answerMs] {
    for (int i = 0;
         i < 400 && FindFrom(session_.Log(), 0, "command id=40045") == session_.Log().size(); ++i) {
      Sleep(25);
    }
    qip.Send("hang 5000\n");
    // The first cycle comes a second after play, and waits on the hung client.
    Sleep(1300);
    // A posted command waits for the player's message loop, which a cycle blocked on the
    // client would hold up (a sent query would be answered even then).
    HWND player = FindWindowA("Winamp v1.x", nullptr);
    DWORD start = GetTickCount();
    PostMessageA(player, WM_COMMAND, kProbeCommand, 0);
    while (FindFrom(session_.Log(), 0, "command id=" + std::to_string(kProbeCommand)) ==
               session_.Log().size() &&
           GetTickCount() - start < 10000) {
      Sleep(20);
    }
    answerMs = GetTickCount() - start;
  });
  unsigned long code = session_.Run(kPlaylist, "play\nwait 3000\nclose\n");
  probe.join();
  ASSERT_EQ(code, 0u);
  EXPECT_LT(answerMs, 1500u) << "the player took a command only after " << answerMs << " ms";
}

}  // namespace

namespace {

Lines Containing(const Lines& lines, const std::string& part) {
  Lines found;
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string PausedKey(const std::string& ini) {
  char value[16] = {};
  GetPrivateProfileStringA("ICQ client status", "Paused", "(none)", value, sizeof value,
                           ini.c_str());
  return value;
}

// The pause entry of the player's menu: the clients get the user's own status back at once,
// the cycles that follow run the script but write to no client, the pause outlives a restart
// of the player, and picking the entry again lets the track through.
TEST_F(ModuleWithClients, PausingGivesTheClientsTheirOwnStatusUntilResumed) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 444 ") + kUsersOptions);
  ClientProcess rnq(RNQ_EXE, TestFolder("rnq"), "rnq.exe",
                    "--status Дома --status2 \"Вернусь к вечеру\"");
  const std::string ini = session_.plugins() + "\\gen_tunepost.dll.ini";
  EXPECT_EQ(PausedKey(ini), "(none)");

  ASSERT_EQ(
      session_.Run(kPlaylist, "play\nwait 1600\nmenu\npick 8\nmenu\nnext\nwait 2600\nclose\n"), 0u);
  Lines log = session_.Log();
  ExpectInOrder(
      log,
      {"menu index=7 id=40471 text=\"ICQ client status (Tunepost Open)\" checked=0",
       "menu index=8 id=40472 text=\"Приостановить запись в статус (Tunepost Open)\" checked=0",
       "pick index=8 id=40472",
       "menu index=8 id=40472 text=\"Возобновить запись в статус (Tunepost Open)\" checked=1",
       "command id=40048", "report status=\"Аквариум\"", "plugin quit"});
  EXPECT_EQ(PausedKey(ini), "1");
  for (ClientProcess* client : {&qip, &rnq}) {
    const std::string picture = client == &qip ? "11" : "0";
    Lines confirms = Confirms(*client);
    ExpectInOrder(confirms,
                  {"confirm picture=" + picture + " status=\"Кино\"",
                   "confirm picture=" + picture + " status=\"Дома\" status2=\"Вернусь к вечеру\""});
    EXPECT_TRUE(Containing(confirms, "Аквариум").empty())
        << "a cycle wrote while posting was paused";
  }
  const size_t before[] = {Confirms(qip).size(), Confirms(rnq).size()};

  // Started again, the player finds the pause in the settings: the first track's cycles write
  // nothing; after the entry is picked again the second track reaches both clients.
  ASSERT_EQ(
      session_.Run(kPlaylist, "menu\nplay\nwait 1600\nnext\npick 8\nmenu\nwait 1600\nclose\n"), 0u);
  log = session_.Log();
  ExpectInOrder(
      log,
      {"menu index=8 id=40472 text=\"Возобновить запись в статус (Tunepost Open)\" checked=1",
       "report status=\"Кино\"", "pick index=8 id=40472",
       "menu index=8 id=40472 text=\"Приостановить запись в статус (Tunepost Open)\" checked=0",
       "report status=\"Аквариум\""});
  EXPECT_EQ(PausedKey(ini), "0");
  for (ClientProcess* client : {&qip, &rnq}) {
    const std::string picture = client == &qip ? "11" : "0";
    Lines later = Confirms(*client);
    later.erase(later.begin(), later.begin() + static_cast<long>(before[client == &qip ? 0 : 1]));
    EXPECT_TRUE(Containing(later, "Кино").empty()) << "a cycle wrote while posting was paused";
    ExpectInOrder(
        later, {"confirm picture=" + picture + " status=\"Аквариум\" status2=\"Аквариум - Город\"",
                "confirm picture=" + picture + " status=\"Дома\" status2=\"Вернусь к вечеру\""});
  }
}

}  // namespace

namespace {

// What the guides tell of an empty result: it is written like any other text, so an empty
// Status2 empties the description in both clients; it does not leave the client alone.
TEST_F(ModuleWithClients, AnEmptyStatus2EmptiesTheDescriptionInBothClients) {
  WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script", "Status=TAGArtist\r\nStatus2=\"\"");
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 555 ") + kUsersOptions);
  ClientProcess rnq(RNQ_EXE, TestFolder("rnq"), "rnq.exe",
                    "--status Дома --status2 \"Вернусь к вечеру\"");
  ASSERT_EQ(session_.Run(kPlaylist, "play\nwait 1600\nclose\n"), 0u);
  ExpectInOrder(Confirms(qip), {"confirm picture=11 status=\"Кино\" status2=\"\""});
  ExpectInOrder(Confirms(rnq), {"confirm picture=0 status=\"Кино\" status2=\"\""});
}

}  // namespace

namespace {

// The guides' recipe for radio: QIP gets its user's own texts back through the placeholders,
// R&Q gets the placeholders as they are, so its recipe writes its own text instead.
TEST_F(ModuleWithClients, TheRadioRecipeKeepsQipsOwnStatusAndShowsRnqThePlaceholder) {
  // Nothing is restored at the close: the user's status seen in QIP is the recipe's doing.
  WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini",
             kPostingSettings + std::string("SaveRestore.Value=0\r\n"));
  WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script",
             "stream=pos(\"://\"; TAGPath)>0\r\n"
             "Status2=ifthen(stream; TAGStatus2; TAGArtist + \" - \" + TAGTitle)\r\n"
             "Status=ifthen(stream; TAGStatus; TAGArtist)\r\n");
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 666 ") + kUsersOptions);
  ClientProcess rnq(RNQ_EXE, TestFolder("rnq"), "rnq.exe",
                    "--status Дома --status2 \"Вернусь к вечеру\"");
  const std::string playlist = std::string(kPlaylist) +
                               "[entry]\r\npath=http://radio.example.org:8000/live\r\n"
                               "listtitle=Radio Example\r\n";
  ASSERT_EQ(session_.Run(playlist, "play\nwait 1600\nselect 2\nplay\nwait 1600\nclose\n"), 0u);
  ExpectInOrder(Confirms(qip),
                {"confirm picture=11 status=\"Кино\" status2=\"Кино - Группа крови\"",
                 "confirm picture=11 status=\"Дома\" status2=\"Вернусь к вечеру\""});
  ExpectInOrder(Confirms(rnq), {"confirm picture=0 status=\"Кино\" status2=\"Кино - Группа крови\"",
                                "confirm picture=0 status=\"%25Status\" status2=\"%25Status2\""});
}

}  // namespace

namespace {

struct PlaylistEditCase {
  const char* edit;
  const char* logged;
};

// The user deletes the playing entry (the playlist's position moves to its neighbour) or
// clears the playlist while the music goes on: the clients keep showing the track that plays,
// not the neighbour's and not empty tags, until the player closes.
TEST_F(ModuleWithClients, TheClientsKeepShowingTheTrackThatPlaysWhenThePlaylistChanges) {
  const PlaylistEditCase cases[] = {
      {"delete 0", "delete index=0 position=0 entries=1"},
      {"clear", "clear position=0 entries=0"},
  };
  for (const PlaylistEditCase& c : cases) {
    SCOPED_TRACE(c.edit);
    StandinSession session(std::string("-") + c.edit[0]);
    InstallObservedModule(session);
    ClientProcess qip(QIP_EXE, TestFolder(std::string("qip-") + c.edit[0]), "qip.exe",
                      std::string("--account 777 ") + kUsersOptions);
    ClientProcess rnq(RNQ_EXE, TestFolder(std::string("rnq-") + c.edit[0]), "rnq.exe",
                      "--status Дома --status2 \"Вернусь к вечеру\"");
    ASSERT_EQ(
        session.Run(kPlaylist, std::string("play\nwait 1600\n") + c.edit + "\nwait 2600\nclose\n"),
        0u);
    const Lines log = session.Log();
    const size_t edited = FindFrom(log, 0, c.logged);
    ASSERT_LT(edited, log.size());
    EXPECT_GE(CountFrom(log, edited, "report "), 2u) << "the cycles went on";
    EXPECT_EQ(CountFrom(log, edited, "report "),
              CountFrom(log, edited, "report status=\"Кино\" status2=\"Кино - Группа крови\""));
    for (ClientProcess* client : {&qip, &rnq}) {
      const std::string picture = client == &qip ? "11" : "0";
      const Lines confirms = Confirms(*client);
      ExpectInOrder(confirms, {"confirm picture=" + picture + " " + kTrackConfirmTail,
                               "confirm picture=" + picture +
                                   " status=\"Дома\" status2=\"Вернусь к вечеру\""});
      EXPECT_EQ(Containing(confirms, "Аквариум"), Lines()) << "the neighbour's track";
      EXPECT_EQ(Containing(confirms, "status2=\" - \""), Lines()) << "empty tags";
    }
  }
}

// The player's main menu is also the "Winamp" submenu of the taskbar's menu (the window's
// system menu), whose picks come as WM_SYSCOMMAND: the pause entry picked there gives the
// clients their own status back and, picked again, lets the track through; the settings
// entry opens the configuration.
TEST_F(ModuleWithClients, TheEntriesWorkFromTheTaskbarsMenu) {
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    std::string("--account 888 ") + kUsersOptions);
  int dialogs = 0;
  unsigned long code;
  {
    DialogWorker user([&dialogs] { CancelEveryDialog(dialogs); });
    code = session_.Run(kPlaylist,
                        "play\nwait 1600\nsystem-pick 7\nwait 300\nsystem-pick 8\nwait 1600\n"
                        "system-menu\nsystem-pick 8\nwait 1600\nclose\n");
  }
  ASSERT_EQ(code, 0u);
  ExpectInOrder(session_.Log(), {"system-pick index=7", "system-pick index=8",
                                 "sysmenu index=8 id=", "system-pick index=8", "plugin quit"});
  EXPECT_EQ(Containing(session_.Log(), "sysmenu index=8 id=").size(), 1u);
  EXPECT_EQ(Containing(Containing(session_.Log(), "sysmenu index=8 id="),
                       u8"text=\"Возобновить запись в статус (Tunepost Open)\"")
                .size(),
            1u)
      << "paused from the taskbar's menu";
  const std::string users = "confirm picture=11 status=\"Дома\" status2=\"Вернусь к вечеру\"";
  const std::string track = "confirm picture=11 " + std::string(kTrackConfirmTail);
  ExpectInOrder(Confirms(qip), {track, users, track, users});
  EXPECT_EQ(dialogs, 1) << "the settings entry opened the configuration";
}

}  // namespace
