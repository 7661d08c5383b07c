// The update cycle in the stand-in player: the countdown after play-control commands, the
// fifteen queries of one cycle in their order, the menu entry, and the settings that
// switch the hooks off.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "module_fixture.h"
#include "standin_session.h"

#ifndef MODULE_DLL
#error "MODULE_DLL must name gen_tunepost.dll"
#endif

namespace {

// One local track with stream details, plus a radio entry whose length is -1.
const char kPlaylist[] = KINO_LISTED_ENTRY
    "bitrate=320\r\nsamplerate=44100\r\nchannels=2\r\n"
    "[entry]\r\npath=http://radio.example.org/live\r\nlength=-1\r\n";

const char kMenuEntry[] = "text=\"ICQ client status (Tunepost Open)\"";

// Counts the lines that contain part anywhere; each match adds the bool 1.
size_t CountContaining(const Lines& lines, const std::string& part) {
  size_t count = 0;
  for (const std::string& line : lines) count += line.find(part) != std::string::npos;
  return count;
}

class ModuleCycle : public ::testing::Test {
 protected:
  // The module with its settings file beside it; a delay of one second keeps runs short.
  void Install(const std::string& languageKeys) {
    // A one-second delay lets a 1600 ms wait hold exactly one cycle. The language keys are
    // appended after the head.
    session_.AddPlugin(MODULE_DLL, "gen_tunepost.dll");
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini",
               SETTINGS_HEAD "DelayV.Value=1\r\n" + languageKeys);
  }
  // Commands that open the configuration get an answer: Cancel.
  Lines RunPlayer(const std::string& commands) {
    // Each "config" or "pick 7" opens one configuration dialog. Starting each search one past the
    // last match keeps a command from being counted twice.
    size_t dialogs = 0;
    for (size_t at = 0; (at = commands.find("config\n", at)) != std::string::npos; ++at) ++dialogs;
    for (size_t at = 0; (at = commands.find("pick 7\n", at)) != std::string::npos; ++at) ++dialogs;
    // The worker answers Cancel once for each expected dialog, so the player is never left waiting
    // on an open one.
    DialogWorker user([dialogs] {
      for (size_t i = 0; i < dialogs; ++i) AnswerDialog(IDCANCEL);
    });
    EXPECT_EQ(session_.Run(kPlaylist, commands), 0u);
    return session_.Log();
  }
  StandinSession session_;
};

TEST_F(ModuleCycle, OneCycleAsksTheFifteenQueriesInOrder) {
  Install("");
  Lines log = RunPlayer("play\nwait 1600\nmenu\nclose\nwait 300\n");
  size_t play = FindFrom(log, 0, "command id=40045");
  ASSERT_LT(play, log.size());
  // The log is searched only from the play command on, so queries made during start-up are not
  // counted.
  ExpectInOrder(Lines(log.begin() + static_cast<long>(play), log.end()),
                {"query code=125", "query code=3031", "query code=1291", "query code=3026",
                 "query code=3026", "query code=3026", "query code=3026", "query code=3026",
                 "query code=3026", "query code=3026", "query code=3034", "query code=104",
                 "query code=126 wparam=1", "query code=126 wparam=0", "query code=126 wparam=2"});
  EXPECT_EQ(CountFrom(log, play, "query code=125"), 1u);
  EXPECT_EQ(CountFrom(log, play, "query code=3026"), 7u);
  // One cycle asks code 3026 seven times, but never 211 or 214.
  EXPECT_EQ(CountFrom(log, play, "query code=211"), 0u) << "the whole texts only";
  EXPECT_EQ(CountFrom(log, play, "query code=214"), 0u) << "the file that plays, not the entry";
  EXPECT_EQ(CountContaining(log, kMenuEntry), 1u);
  // Once WM_CLOSE is logged, no cycle starts.
  EXPECT_EQ(CountFrom(log, FindFrom(log, 0, "message name=WM_CLOSE"), "query code=125"), 0u);
  ExpectInOrder(log,
                {"message name=WM_DESTROY", "plugin quit", "plugin kept", "player exit code=0"});
}

TEST_F(ModuleCycle, EveryPlayCommandRestartsTheCountdown) {
  Install("");
  // Each 500 ms gap is shorter than the one-second delay, so only the 1500 ms after the last next
  // leaves room for a cycle.
  Lines log = RunPlayer("play\nwait 500\nnext\nwait 500\nprev\nwait 500\nnext\nwait 1500\nstop\n");
  // The inner searches find the first next and then the second. The outer search starts at the
  // second match and so returns it, the last next.
  size_t lastNext =
      FindFrom(log, FindFrom(log, FindFrom(log, 0, "command id=40048") + 1, "command id=40048"),
               "command id=40048");
  ASSERT_LT(lastNext, log.size());
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 1u) << "one cycle, a delay after the last command";
  EXPECT_EQ(CountFrom(log, lastNext, "query code=125"), 1u);
}

TEST_F(ModuleCycle, CyclesRepeatAtTheDelay) {
  Install("");
  Lines log = RunPlayer("play\nwait 3500\nstop\n");
  size_t cycles = CountFrom(log, 0, "query code=125");
  // Over 3.5 s at a one-second delay, about three cycles fit, and the bounds leave room for
  // timing.
  EXPECT_GE(cycles, 2u);
  EXPECT_LE(cycles, 4u);
}

TEST_F(ModuleCycle, DisabledPluginHooksNothingAndQuitWritesNothing) {
  // With the plugin switched off, even the configuration command must leave the settings file
  // unchanged byte for byte.
  Install("Enable.Value=0\r\n");
  std::string ini = ReadBytes(session_.plugins() + "\\gen_tunepost.dll.ini");
  Lines log = RunPlayer("config\nplay\nwait 1600\nmenu\nstop\n");
  EXPECT_EQ(ReadBytes(session_.plugins() + "\\gen_tunepost.dll.ini"), ini);
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 0u);
  EXPECT_EQ(CountContaining(log, kMenuEntry), 0u);
  // The quit call still arrives after WM_DESTROY.
  ExpectInOrder(log, {"message name=WM_DESTROY", "plugin quit"});
}

TEST_F(ModuleCycle, NoMenuEntryWhenAskedNotTo) {
  Install("AddInMenu.Value=0\r\n");
  Lines log = RunPlayer("play\nwait 1600\nmenu\nstop\n");
  EXPECT_EQ(CountContaining(log, kMenuEntry), 0u);
  // Neither entry appears, yet the single cycle still runs.
  EXPECT_EQ(CountContaining(log, "id=2006"), 0u) << "nor the pause entry";
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 1u);
}

TEST_F(ModuleCycle, TheMenuEntryOpensTheConfigurationAndThePluginRunsOn) {
  Install("");
  Lines log = RunPlayer("menu\npick 7\nmenu\nplay\nwait 1600\nstop\n");
  // quit took the entry away and init put it back: it is there once, before and after.
  size_t command = FindFrom(log, 0, "pick index=7 id=40471");
  ASSERT_LT(command, log.size());
  EXPECT_EQ(
      CountContaining(Lines(log.begin(), log.begin() + static_cast<long>(command)), kMenuEntry),
      1u);
  EXPECT_EQ(CountContaining(Lines(log.begin() + static_cast<long>(command), log.end()), kMenuEntry),
            1u);
  EXPECT_EQ(CountFrom(log, command, "query code=125"), 1u);
  ExpectInOrder(log, {"message name=WM_DESTROY", "plugin quit"});
}

TEST_F(ModuleCycle, EmptyDelayMeansFiveSeconds) {
  // The settings are written here without SETTINGS_HEAD, so that DelayV.Value is the only delay
  // key.
  session_.AddPlugin(MODULE_DLL, "gen_tunepost.dll");
  WriteBytes(
      session_.plugins() + "\\gen_tunepost.dll.ini",
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nDelayV.Value=abc\r\n");
  Lines log = RunPlayer("play\nwait 3000\nstop\n");
  // A delay value that is not a number falls back to five seconds, so the 3000 ms wait sees no
  // cycle.
  EXPECT_EQ(CountFrom(log, 0, "query code=125"), 0u) << "no cycle before five seconds";
}

// The player hands out command ids no other plug-in uses (the stand-in from 40471 up), once
// for its run: the entries take two of them, so commands another plug-in numbered 2005 and
// 2006 neither open the settings nor pause the posting, and a pick of the entry itself does.
TEST_F(ModuleCycle, TheEntriesTakeTheIdsThePlayerHandsOut) {
  Install("");
  int dialogs = 0;
  {
    DialogWorker user([&dialogs] { CancelEveryDialog(dialogs, 5000); });
    EXPECT_EQ(
        session_.Run(kPlaylist,
                     "menu\ncommand 2005\ncommand 2006\nwait 300\nmenu\npick 7\nmenu\nstop\n"),
        0u);
  }
  const Lines log = session_.Log();
  ExpectInOrder(log,
                {"query code=3019 wparam=0 answer=40471", "query code=3019 wparam=0 answer=40472",
                 "menu index=7 id=40471 text=\"ICQ client status (Tunepost Open)\" checked=0",
                 "menu index=8 id=40472 ", "command id=2005", "command id=2006",
                 "menu index=8 id=40472 text=\"Приостановить запись в статус (Tunepost "
                 "Open)\" checked=0",
                 "pick index=7 id=40471", "menu index=7 id=40471 ", "menu index=8 id=40472 "});
  // Rebuilding the menu after the pick asks for no new ids: code 3019 appears only twice.
  EXPECT_EQ(CountLines(log, "query code=3019 "), 2u) << "the ids serve the player's whole run";
  EXPECT_EQ(dialogs, 1) << "only the entry's own pick opens the settings";
}

}  // namespace
