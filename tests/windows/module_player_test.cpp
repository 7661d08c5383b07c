// The module in a player that behaves as the real one: its own timers on the main window,
// a Unicode window and whole texts, other plug-ins subclassing after the module, keyboard
// commands, Explorer restarting, and its closing orders with clients running.
#include <gtest/gtest.h>

#include <string>

#include "client_process.h"
#include "dialog_driver.h"
#include "module_fixture.h"
#include "standin_session.h"

#ifndef MODULE_OBSERVED_DLL
#error "MODULE_OBSERVED_DLL must name the module's test copy"
#endif
#ifndef PROBE_DLL
#error "PROBE_DLL must name gen_probe.dll"
#endif

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// A UTF-8 playlist: one tagged track whose letters code page 1251 lacks, in a folder it
// cannot spell either, and one untagged file. The source's own narrow literals are code page
// 1251, so the UTF-8 bytes are written out.
std::string WholeTextPlaylist() {
  return std::string(kUtf8Mark) +
         "[entry]\r\n"
         "path=C:\\M\xC3\xBCsic\\Beyonc\xC3\xA9\\01 D\xC3\xA9j\xC3\xA0 Vu.mp3\r\n"
         "listtitle=Beyonc\xC3\xA9 - D\xC3\xA9j\xC3\xA0 Vu\r\n"
         "artist=Beyonc\xC3\xA9\r\ntitle=D\xC3\xA9j\xC3\xA0 Vu\r\n"
         "album=\xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0 \xE6\x97\xA5\r\n"
         "length=240\r\nbitrate=256\r\nsamplerate=44100\r\nchannels=2\r\n"
         "[entry]\r\npath=C:\\Music\\Stra\xC3\x9F"
         "e\\02 \xC3\x86ther.mp3\r\nlength=200\r\n";
}

bool Contains(const Lines& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

class ModuleInThePlayer : public ::testing::Test {
 protected:
  void Install(const std::string& keys = "", const std::string& script = "") {
    session_.AddPlugin(MODULE_OBSERVED_DLL, "gen_tunepost.dll");
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini",
               SETTINGS_HEAD + keys + "DelayV.Value=1\r\nSetStatus.Value=1\r\n");
    if (!script.empty()) WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script", script);
  }
  // A plug-in that loads after the module (the folder's order) with options of its own.
  void AddLaterPlugin(const std::string& options) {
    session_.AddPlugin(PROBE_DLL, "gen_zprobe.dll");
    WriteBytes(session_.plugins() + "\\gen_zprobe.dll.ini", "[probe]\r\n" + options);
  }
  Lines LaterPluginSaw() const { return ReadLines(session_.plugins() + "\\gen_zprobe.dll.out"); }
  std::string Journal() const { return session_.plugins() + "\\gen_tunepost.dll.journal"; }
  bool JournalLeft() const {
    return GetFileAttributesA(Journal().c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  StandinSession session_;
};

// The player sets its own timer 100 on its main window when a full-screen program closes and
// kills it when it fires: the module's updates go on, and the player's timer still fires
// although a play command restarted the module's countdown meanwhile.
TEST_F(ModuleInThePlayer, UpdatesGoOnAfterAFullScreenProgram) {
  Install();
  ASSERT_EQ(session_.Run(kKinoPlaylist,
                         "play\nwait 1400\nfullscreen\nwait 3200\n"
                         "fullscreen\nplay\nwait 600\nstop\n"),
            0u);
  Lines log = session_.Log();
  size_t fullscreen = FindFrom(log, 0, "fullscreen");
  ASSERT_LT(fullscreen, log.size());
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 1u + CountFrom(log, fullscreen, "query code=125"));
  EXPECT_GE(CountFrom(log, fullscreen, "query code=125"), 2u) << "cycles after the full screen";
  EXPECT_EQ(CountFrom(log, 0, "player timer id=100"), 2u) << "the player's own timer fired twice";
}

struct TextCase {
  const char* options;
  const char* tagged;    // the report of the tagged track's cycle
  const char* untagged;  // and of the untagged file's
};

// Texts the player answers whole reach the script with the nearest letters of code page 1251;
// a player older than 5 answers only the ANSI queries, which have "?" for those letters.
TEST_F(ModuleInThePlayer, TheScriptGetsTheWholeTextsInTheNearestLetters) {
  const TextCase cases[] = {
      {"",
       "report status=\"Beyonce - Deja Vu|Группа ?|44\" "
       "status2=\"C:\\Music\\Beyonce\\01 Deja Vu.mp3|01 Deja Vu|Beyonce|Music\" "
       "tray=\"Beyonce - Deja Vu|01 Deja Vu|Beyonce\"",
       "report status=\" - ||0\" "
       "status2=\"C:\\Music\\Strasse\\02 AEther.mp3|02 AEther|Strasse|Music\" "
       "tray=\"02 AEther|02 AEther|Strasse\""},
      {"--ansi-only",
       // The path the code page cannot spell finds no tags either.
       "report status=\" - ||44\" "
       "status2=\"C:\\M?sic\\Beyonc?\\01 D?j? Vu.mp3|01 D?j? Vu|Beyonc?|M?sic\" "
       "tray=\"Beyonc? - D?j? Vu|01 D?j? Vu|Beyonc?\"",
       "report status=\" - ||0\" "
       "status2=\"C:\\Music\\Stra?e\\02 ?ther.mp3|02 ?ther|Stra?e|Music\" "
       "tray=\"02 ?ther|02 ?ther|Stra?e\""},
  };
  for (const TextCase& c : cases) {
    StandinSession session;
    session.AddPlugin(MODULE_OBSERVED_DLL, "gen_tunepost.dll");
    WriteBytes(session.plugins() + "\\gen_tunepost.dll.ini", SETTINGS_HEAD "DelayV.Value=1\r\n");
    WriteBytes(session.plugins() + "\\gen_tunepost.dll.script",
               "Status=TAGArtist+\" - \"+TAGTitle+\"|\"+TAGAlbum+\"|\"+TAGSamplerate\r\n"
               "Status2=TAGPath+\"|\"+TAGFile+\"|\"+TAGDir1+\"|\"+TAGDir2\r\n"
               "Tray=TAGCopy+\"|\"+TAGFile+\"|\"+TAGDir1");
    ASSERT_EQ(
        session.Run(WholeTextPlaylist(), "play\nwait 1400\nnext\nwait 1400\nstop\n", c.options),
        0u);
    Lines log = session.Log();
    size_t first = FindFrom(log, 0, "report ");
    ASSERT_LT(first, log.size()) << c.options;
    EXPECT_EQ(log[first], c.tagged) << c.options;
    size_t second = FindFrom(log, first + 1, "report ");
    ASSERT_LT(second, log.size()) << c.options;
    EXPECT_EQ(log[second], c.untagged) << c.options;
  }
}

TEST_F(ModuleInThePlayer, KeyboardShiftAndCtrlCommandsRestartTheCountdown) {
  Install();
  ASSERT_EQ(session_.Run(kKinoPlaylist,
                         "play\nwait 700\nkey next\nwait 700\nshift play\n"
                         "wait 700\nctrl prev\nwait 1500\nstop\n"),
            0u);
  Lines log = session_.Log();
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 1u) << "one cycle, a delay after the last";
  size_t last = FindFrom(log, 0, "command id=40154");
  ASSERT_LT(last, log.size());
  EXPECT_EQ(CountFrom(log, last, "query code=125"), 1u);
}

// A plug-in that subclassed the player's window after the module keeps seeing the player's
// commands after the module's configuration, and the window stays Unicode for it.
TEST_F(ModuleInThePlayer, APluginLoadedAfterTheModuleKeepsWorking) {
  Install();
  AddLaterPlugin("late=1\r\nquiet=1\r\n");
  unsigned long code;
  {
    DialogWorker user([] { AnswerDialog(IDCANCEL); });
    code = session_.Run(WholeTextPlaylist(),
                        "play\nwait 300\npick 7\nnext\nwait 1400\ncaption\nstop\n");
  }
  ASSERT_EQ(code, 0u);
  Lines saw = LaterPluginSaw();
  // The module's settings entry, under the first id the player handed out.
  size_t config = FindFrom(saw, 0, "seen command 40471");
  ASSERT_LT(config, saw.size()) << "the later plug-in subclassed before the configuration";
  EXPECT_LT(FindFrom(saw, config, "seen command 40048"), saw.size()) << "cut off by config";
  EXPECT_LT(FindFrom(saw, config, "seen command 40047"), saw.size());
  EXPECT_FALSE(Contains(saw, "unicode=0"));
  Lines log = session_.Log();
  EXPECT_LT(FindFrom(log, FindFrom(log, 0, "command id=40048"), "query code=125"), log.size())
      << "the module runs again after its configuration";
  EXPECT_LT(FindFrom(log, 0, "caption unicode=1 text=\"2. 02 \xC3\x86ther - Winamp\""), log.size());
}

TEST_F(ModuleInThePlayer, TheTrayIconComesBackWhenExplorerRestarts) {
  Install("SetTray.Value=1\r\n");
  ASSERT_EQ(session_.Run(kKinoPlaylist,
                         "play\nwait 300\ntaskbar-created 1000\nwait 200\ntray-check 1000\n"),
            0u);
  EXPECT_LT(FindFrom(session_.Log(), 0, "tray id=1000 present=1"), session_.Log().size());
}

struct ClosingCase {
  const char* name;
  const char* options;
  const char* closing;
};

// However the player ends, every client shows the user's own status again, and nothing is
// left in the journal: the real order (quit after the window is gone), the order older
// players have (quit first), and Windows shutting down (quit with the window still there).
TEST_F(ModuleInThePlayer, EveryClosingOrderGivesTheUsersStatusBack) {
  const ClosingCase cases[] = {
      {"real", "", "close\n"},
      {"old", "--old-close", "close\n"},
      {"shutdown", "", "endsession\n"},
  };
  for (const ClosingCase& c : cases) {
    StandinSession session;
    session.AddPlugin(MODULE_OBSERVED_DLL, "gen_tunepost.dll");
    WriteBytes(session.plugins() + "\\gen_tunepost.dll.ini", kPostingSettings);
    WriteBytes(session.plugins() + "\\gen_tunepost.dll.script",
               "Status=TAGArtist\r\nStatus2=TAGArtist+\" - \"+TAGTitle");
    ClientProcess qip(QIP_EXE, TestFolder(std::string("qip-") + c.name), "qip.exe",
                      "--account 444 --picture 11 --status Дома --status2 \"Вернусь к вечеру\"");
    ClientProcess rnq(RNQ_EXE, TestFolder(std::string("rnq-") + c.name), "rnq.exe",
                      "--status Дома --status2 \"Вернусь к вечеру\"");
    ASSERT_EQ(session.Run(kKinoPlaylist, std::string("play\nwait 1600\n") + c.closing, c.options),
              0u)
        << c.name;
    for (ClientProcess* client : {&qip, &rnq}) {
      Lines log = client->Log();
      EXPECT_TRUE(Contains(log, "status=\"Кино\" status2=\"Кино - Группа крови\""))
          << c.name << ": the track was shown";
      size_t last = log.size();
      for (size_t i = 0; i < log.size(); ++i) {
        if (StartsWith(log[i], "confirm ")) last = i;
      }
      ASSERT_LT(last, log.size()) << c.name;
      EXPECT_NE(log[last].find("status=\"Дома\" status2=\"Вернусь к вечеру\""), std::string::npos)
          << c.name << ": " << log[last];
    }
    EXPECT_EQ(GetFileAttributesA((session.plugins() + "\\gen_tunepost.dll.journal").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << c.name << ": journal left";
  }
}

// A plug-in refuses the close: the player keeps playing and the track stays the status.
TEST_F(ModuleInThePlayer, ACloseAnotherPluginRefusesGivesNothingBack) {
  Install("", "Status=TAGArtist\r\nStatus2=TAGArtist+\" - \"+TAGTitle");
  AddLaterPlugin("refuse_close=1\r\nquiet=1\r\n");
  ClientProcess qip(QIP_EXE, TestFolder("qip"), "qip.exe",
                    "--account 555 --picture 11 --status Дома --status2 \"Вернусь к вечеру\"");
  ASSERT_EQ(session_.Run(kKinoPlaylist, "play\nwait 1600\nclose\nwait 1600\n"), 0u);
  Lines player = session_.Log();
  ExpectInOrder(player, {"close refused", "query code=125", "plugin quit"});
  size_t usersStatus = 0;
  Lines log = qip.Log();
  for (const std::string& line : log) {
    usersStatus +=
        StartsWith(line, "confirm ") && line.find("status=\"Дома\"") != std::string::npos;
  }
  EXPECT_EQ(usersStatus, 1u) << "given back once, when the player really closed";
}

}  // namespace
