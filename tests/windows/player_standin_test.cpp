// The stand-in player, run as its own process with the probe plug-in: the answers the probe
// gets match the playlist as the real player's would (ANSI answers lossy, Unicode ones whole),
// commands reach a subclass of the main window whichever way they come, the player's own
// timers and the system's events act on its window, and the player keeps the real player's
// plug-in calling order from load to its end, or the older order on request.
//
// Texts in the probe's and the player's files are ANSI bytes (code page 1251 here, as the
// literals of this file are) or, where they came from a wide text, UTF-8 (the u8 literals).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin_session.h"

#ifndef PROBE_DLL
#error "PROBE_DLL must name gen_probe.dll"
#endif

namespace {

// The lines of a probe report block, by their first word.
bool IsReportLine(const std::string& line) {
  const std::string word = line.substr(0, line.find(' '));
  for (const char* key : {"listpos", "file", "title", "length", "tag", "filew", "titlew", "tagw",
                          "basicw", "playing", "info"}) {
    if (word == key) return true;
  }
  return false;
}

// The probe's reports in order: the trigger ("init", "after 40045", ...) and the lines below it.
using Report = std::pair<std::string, Lines>;
std::vector<Report> Reports(const Lines& lines) {
  std::vector<Report> reports;
  Lines* current = nullptr;
  for (const std::string& line : lines) {
    if (StartsWith(line, "report ")) {
      reports.emplace_back(line.substr(7), Lines());
      current = &reports.back().second;
    } else if (current && IsReportLine(line)) {
      current->push_back(line);
    } else {
      current = nullptr;
    }
  }
  return reports;
}

bool HasLine(const Lines& lines, const std::string& prefix) {
  return FindFrom(lines, 0, prefix) < lines.size();
}

// The number after "prefix" in the first line starting with it; -1 when there is none.
int NumberAfter(const Lines& lines, const std::string& prefix, size_t from = 0) {
  const size_t at = FindFrom(lines, from, prefix);
  return at < lines.size() ? std::stoi(lines[at].substr(prefix.size())) : -1;
}

std::string Utf8Playlist(const std::string& utf8) {
  return "\xEF\xBB\xBF" + utf8;
}

class StandinPlayer : public ::testing::Test {
 protected:
  // A copy of the probe, with its options file when options are given ("key=value" lines).
  void AddProbe(const std::string& name, const std::string& options = "") {
    session_.AddPlugin(PROBE_DLL, name);
    if (!options.empty()) WriteBytes(plugins_ + "\\" + name + ".ini", "[probe]\r\n" + options);
  }
  Lines Probe(const std::string& name) const { return ReadLines(plugins_ + "\\" + name + ".out"); }
  Lines Log() const { return session_.Log(); }
  std::string Plugin(const std::string& name) const { return plugins_ + "\\" + name + "\""; }
  unsigned long Run(const std::string& playlist, const std::string& commands,
                    const std::string& extra = "") {
    return session_.Run(playlist, commands, extra);
  }

  StandinSession session_;
  const std::string& plugins_ = session_.plugins();
  const std::string& settings_ = session_.settings();
};

const std::string kSongPath = "C:\\Музыка\\Кино\\Группа крови.mp3";
const std::string kSongPathU8 = u8"C:\\Музыка\\Кино\\Группа крови.mp3";
const std::string kStreamPath = "http://radio.example.org/live";
const std::string kPlainPath = "C:\\Music\\track03.mp3";

// A tagged song with a list title, a stream and a file without either.
std::string ThreeEntryPlaylist() {
  return "# three entries\r\n"
         "[entry]\r\npath=" +
         kSongPath +
         "\r\nlisttitle=Кино - Группа крови\r\nartist=Кино\r\n"
         "title=Группа крови\r\nalbum=Группа крови\r\ntrack=1\r\nyear=1988\r\ngenre=Рок\r\n"
         "comment=" +
         std::string(1100, 'x') +
         "\r\nlength=285\r\nbitrate=320\r\nsamplerate=44100\r\nchannels=2\r\n"
         "\r\n[entry]\r\npath=" +
         kStreamPath +
         "\r\nlength=-1\r\nbitrate=128\r\nsamplerate=22050\r\nchannels=1\r\n"
         "\r\n[entry]\r\npath=" +
         kPlainPath + "\r\nlength=201\r\nbitrate=192\r\nsamplerate=48000\r\nchannels=2\r\n";
}

// An entry without tags: the player answers 1 and an empty text for every field of a file it
// knows, and titles it by its name (a stream by its whole address).
Lines UntaggedBlock(const std::string& position, const std::string& path, const std::string& title,
                    const std::string& length, const std::string& playing,
                    const std::string& info) {
  Lines block = {"listpos " + position, "file \"" + path + "\"", "title \"" + title + "\"",
                 "length " + length};
  for (const char* field : {"ARTIST", "TITLE", "ALBUM", "TRACK", "YEAR", "GENRE", "COMMENT"})
    block.push_back(std::string("tag ") + field + " 1 \"\"");
  block.insert(block.end(),
               {"filew \"" + path + "\"", "titlew \"" + title + "\"", "tagw ARTIST 1 \"\"",
                "basicw 1 " + length + " \"" + title + "\"", "playing " + playing, "info " + info});
  return block;
}

Lines SongBlock(const std::string& playing, const std::string& info) {
  return {"listpos 0",
          "file \"" + kSongPath + "\"",
          "title \"Кино - Группа крови\"",
          "length 285",
          "tag ARTIST 1 \"Кино\"",
          "tag TITLE 1 \"Группа крови\"",
          "tag ALBUM 1 \"Группа крови\"",
          "tag TRACK 1 \"1\"",
          "tag YEAR 1 \"1988\"",
          "tag GENRE 1 \"Рок\"",
          "tag COMMENT 1 \"" + std::string(1024, 'x') + "\"",
          "filew \"" + kSongPathU8 + "\"",
          u8"titlew \"Кино - Группа крови\"",
          u8"tagw ARTIST 1 \"Кино\"",
          u8"basicw 1 285 \"Кино - Группа крови\"",
          "playing " + playing,
          "info " + info};
}

TEST_F(StandinPlayer, AnswersEveryQueryFromThePlaylistAndItsPlayState) {
  AddProbe("gen_probe.dll");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "play\nnext\npause\npause\nnext\nstop\nprev\n", "--sticon 3"),
            0u);

  const Lines out = Probe("gen_probe.dll");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "init parent=window instance=own class=\"Winamp v1.x\" unicode=1");
  const std::size_t menu = FindFrom(out, 0, "menu items=");
  ASSERT_LT(menu, out.size());
  EXPECT_GT(std::stoi(out[menu].substr(11)), 0) << "IPC_GET_HMENU gives a menu with entries";
  EXPECT_TRUE(HasLine(out, "inifile \"" + settings_ + "\\winamp.ini\""));
  EXPECT_TRUE(HasLine(out, "sticon 3"));
  EXPECT_TRUE(HasLine(out, "inidir \"" + settings_ + "\""));
  EXPECT_TRUE(HasLine(out, "icons loaded=13"));
  EXPECT_TRUE(HasLine(out, "buffers ansi=shared wide=shared"))
      << "the path and title answers of each kind share one buffer of the player";

  // IPC_GETINFO: kHz, bitrate, channels, Hz.
  const std::vector<Report> expected = {
      {"init", SongBlock("0", "0 0 0 0")},
      {"after 40045", SongBlock("1", "44 320 2 44100")},
      {"after 40048", UntaggedBlock("1", kStreamPath, kStreamPath, "-1", "1", "22 128 1 22050")},
      {"after 40046", UntaggedBlock("1", kStreamPath, kStreamPath, "-1", "3", "22 128 1 22050")},
      {"after 40046", UntaggedBlock("1", kStreamPath, kStreamPath, "-1", "1", "22 128 1 22050")},
      {"after 40048", UntaggedBlock("2", kPlainPath, "track03", "201", "1", "48 192 2 48000")},
      {"after 40047", UntaggedBlock("2", kPlainPath, "track03", "201", "0", "0 0 0 0")},
      {"after 40044", UntaggedBlock("1", kStreamPath, kStreamPath, "-1", "0", "0 0 0 0")}};
  EXPECT_EQ(Reports(out), expected);

  ExpectInOrder(
      Log(), {"command id=40045 name=play state=playing position=0 hi=0",
              "notice code=3003 file=\"" + kSongPath + "\"", "notice code=636 wparam=0 answer=-1",
              "command id=40048 name=next state=playing position=1 hi=0",
              "query code=291 file=\"" + kStreamPath + "\" quickcheck=0 answer=1 length=-1",
              "command id=40046 name=pause state=paused position=1 hi=0",
              "command id=40046 name=pause state=playing position=1 hi=0",
              "notice code=636 wparam=0 answer=-1",
              "command id=40048 name=next state=playing position=2 hi=0",
              "command id=40047 name=stop state=stopped position=2 hi=0",
              "command id=40044 name=prev state=stopped position=1 hi=0"});
}

TEST_F(StandinPlayer, LoadsEveryGenPluginAndCallsThemInLoadOrder) {
  AddProbe("gen_probe.dll");
  AddProbe("gen_second.dll");
  AddProbe("other.dll");
  WriteBytes(plugins_ + "\\gen_broken.dll", "not a module");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "config\r\nwait 400\r\n"), 0u);

  const Lines log = Log();
  ExpectInOrder(log, {"plugin load-failed path=\"" + plugins_ + "\\gen_broken.dll\"",
                      "plugin load path=\"" + Plugin("gen_probe.dll") +
                          " version=16 description=\"Stand-in probe\"",
                      "plugin init path=\"" + Plugin("gen_probe.dll") + " result=0",
                      "plugin load path=\"" + Plugin("gen_second.dll"),
                      "plugin init path=\"" + Plugin("gen_second.dll") + " result=0",
                      "plugin config path=\"" + Plugin("gen_probe.dll"),
                      "plugin config-done path=\"" + Plugin("gen_probe.dll"),
                      "plugin config path=\"" + Plugin("gen_second.dll"),
                      "plugin quit path=\"" + Plugin("gen_second.dll"),
                      "plugin quit path=\"" + Plugin("gen_probe.dll"), "player exit code=0"});
  for (const std::string& line : log) EXPECT_EQ(line.find("other.dll"), std::string::npos) << line;
  EXPECT_EQ(Probe("other.dll").size(), 0u);

  for (const char* name : {"gen_probe.dll", "gen_second.dll"}) {
    const Lines out = Probe(name);
    ExpectInOrder(out, {"init parent=window", "report init", "subclass at=init unicode=1", "config",
                        "timer ticks="});
    EXPECT_GE(NumberAfter(out, "timer ticks="), 2) << name << ": wait must pump the timer messages";
  }
}

struct ClosingCase {
  const char* options;
  Lines log;          // in this order
  Lines absentLog;    // never in the log
  Lines probe;        // in this order, in the later probe's file
  Lines absentProbe;  // never there
};

// The real player destroys its window inside WM_CLOSE, calls quit once its message loop has
// ended and never unloads a module; the old order quits first and unloads at the end.
TEST_F(StandinPlayer, ClosesInTheRealPlayersOrderOrTheOldOne) {
  const std::string first = "path=\"" + Plugin("gen_probe.dll");
  const std::string second = "path=\"" + Plugin("gen_second.dll");
  const std::vector<ClosingCase> cases = {
      {"",
       {"command id=40045", "close", "message name=WM_CLOSE", "query code=2001 wparam=0 answer=1",
        "playback stop position=0", "message name=WM_DESTROY", "message name=WM_NCDESTROY",
        "plugin quit " + second, "plugin quit " + first, "plugin kept " + second,
        "plugin kept " + first, "player exit code=0"},
       {"plugin unload", "window procedure="},
       {"seen WM_DESTROY", "seen WM_CLOSE window=gone", "timer ticks=", "quit procedure=gone"},
       {"detach"}},
      {"--old-close",
       {"command id=40045", "close", "message name=WM_CLOSE", "plugin quit " + second,
        "plugin quit " + first, "window procedure=own", "message name=WM_DESTROY",
        "message name=WM_NCDESTROY", "plugin unload " + second, "plugin unload " + first,
        "player exit code=0"},
       {"query code=2001", "plugin kept", "playback stop"},
       {"seen WM_CLOSE window=alive", "timer ticks=", "quit procedure=restored", "detach"},
       {"seen WM_DESTROY"}},
  };
  for (const ClosingCase& test : cases) {
    SCOPED_TRACE(std::string("options: ") + test.options);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    session.AddPlugin(PROBE_DLL, "gen_second.dll");
    ASSERT_EQ(session.Run(ThreeEntryPlaylist(), "play\nconfig\n", test.options), 0u);
    const Lines log = session.Log();
    ExpectInOrder(log, test.log);
    for (const std::string& line : test.absentLog) EXPECT_FALSE(HasLine(log, line)) << line;
    const Lines out = ReadLines(session.plugins() + "\\gen_second.dll.out");
    ExpectInOrder(out, test.probe);
    for (const std::string& line : test.absentProbe) EXPECT_FALSE(HasLine(out, line)) << line;
  }
}

TEST_F(StandinPlayer, ScriptErrorStillClosesInOrderAndEndsWithCodeOne) {
  AddProbe("gen_probe.dll");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "select 2\njump\nplay\n"), 1u);
  const Lines log = Log();
  ExpectInOrder(log,
                {"plugin init", "select position=2", "script error line=2 text=\"jump\"", "close",
                 "message name=WM_DESTROY", "plugin quit", "plugin kept", "player exit code=1"});
  EXPECT_FALSE(HasLine(log, "command id=40045")) << "nothing runs after the faulty line";
}

struct RefusalCase {
  const char* options;  // the probe's
  const char* script;
  Lines log;
  Lines absent;
};

// A plug-in may refuse IPC_HOOK_OKTOQUIT: the script goes on after a refused "close"; at the
// script's end the player asks again, and closes anyway after 20 refusals.
TEST_F(StandinPlayer, APluginMayRefuseTheClose) {
  const std::vector<RefusalCase> cases = {
      {"refuse_close=1\r\n",
       "close\nlog after\nplay\n",
       {"close", "message name=WM_CLOSE", "close refused", "mark text=\"after\"",
        "command id=40045", "close", "message name=WM_CLOSE", "query code=2001 wparam=0 answer=1",
        "message name=WM_DESTROY", "plugin quit", "player exit code=0"},
       {"close again", "close forced"}},
      {"refuse_close=2\r\n",
       "",
       {"close", "close refused", "close again attempt=2", "close refused", "close again attempt=3",
        "query code=2001 wparam=0 answer=1", "message name=WM_DESTROY", "plugin quit",
        "player exit code=0"},
       {"close again attempt=4", "close forced"}},
      {"refuse_close=100\r\n",
       "",
       {"close", "close refused", "close again attempt=20", "close refused",
        "close forced attempts=20", "message name=WM_DESTROY", "plugin quit", "player exit code=0"},
       {"query code=2001", "close again attempt=21"}},
  };
  for (const RefusalCase& test : cases) {
    SCOPED_TRACE(test.options);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    WriteBytes(session.plugins() + "\\gen_probe.dll.ini",
               std::string("[probe]\r\n") + test.options + "quiet=1\r\n");
    ASSERT_EQ(session.Run(ThreeEntryPlaylist(), test.script), 0u);
    const Lines log = session.Log();
    ExpectInOrder(log, test.log);
    for (const std::string& line : test.absent) EXPECT_FALSE(HasLine(log, line)) << line;
    EXPECT_EQ(CountLines(ReadLines(session.plugins() + "\\gen_probe.dll.out"), "refused close"),
              CountLines(log, "close refused"));
  }
}

// At Windows' end the player lets its plug-ins quit while its window still exists, and the
// process ends there: no WM_DESTROY, no module unloaded, nothing after it runs.
TEST_F(StandinPlayer, SessionEndQuitsPluginsWhileTheWindowExists) {
  AddProbe("gen_probe.dll", "quiet=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "play\nendsession\nlog never\n"), 0u);
  const Lines log = Log();
  ExpectInOrder(log, {"command id=40045", "endsession query answer=1", "message name=WM_ENDSESSION",
                      "plugin quit", "player exit code=0"});
  for (const char* line :
       {"message name=WM_DESTROY", "message name=WM_CLOSE", "plugin kept", "plugin unload", "mark"})
    EXPECT_FALSE(HasLine(log, line)) << line;
  const Lines out = Probe("gen_probe.dll");
  ExpectInOrder(out, {"seen command 40045 hi=0", "seen endsession", "quit procedure=restored"});
  EXPECT_FALSE(HasLine(out, "seen WM_DESTROY"));
  EXPECT_FALSE(HasLine(out, "detach")) << "the process's end is no unload";
}

// The session's query answers what IPC_HOOK_OKTOQUIT says: a plug-in that refuses keeps the
// session (and the player) going, and WM_ENDSESSION then says the session goes on. At the
// session's end the playback stops before the plug-ins quit.
TEST_F(StandinPlayer, TheSessionsQueryAsksThePlugins) {
  AddProbe("gen_probe.dll", "refuse_close=1\r\nquiet=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "play\nendsession\nlog after\nendsession\n"), 0u);
  const Lines log = Log();
  ExpectInOrder(log,
                {"command id=40045", "message name=WM_QUERYENDSESSION", "endsession query answer=0",
                 "mark text=\"after\"", "message name=WM_QUERYENDSESSION", "query code=2001",
                 "endsession query answer=1", "message name=WM_ENDSESSION", "playback stop",
                 "plugin quit", "player exit code=0"});
  EXPECT_EQ(CountLines(log, "message name=WM_ENDSESSION"), 1u) << "the refused one says FALSE";
  EXPECT_EQ(CountLines(Probe("gen_probe.dll"), "refused close"), 1u);
}

// The caption keeps characters outside the ANSI code page while every subclass is a Unicode
// one; one plug-in subclassing with the ANSI functions turns the window into an ANSI window.
// "Ł" is in neither code page 1251 nor 1252.
TEST_F(StandinPlayer, TheMainWindowIsUnicodeUntilAPluginSubclassesItAsAnsi) {
  const std::string playlist =
      Utf8Playlist(u8"[entry]\r\npath=C:\\Music\\Beyoncé - Déjà Vu (Łódź).mp3\r\n");
  const std::string stopped = u8"\"1. Beyoncé - Déjà Vu (Łódź) - Winamp [Stopped]\"";
  const std::string playing = u8"\"1. Beyoncé - Déjà Vu (Łódź) - Winamp\"";
  const std::string outside = u8"Ł";
  struct {
    const char* options;
    bool unicode;
  } cases[] = {{"", true}, {"ansi=1\r\n", false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.options);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    WriteBytes(session.plugins() + "\\gen_probe.dll.ini",
               std::string("[probe]\r\nquiet=0\r\n") + test.options);
    ASSERT_EQ(session.Run(playlist, "caption\nplay\ncaption\n"), 0u);
    const Lines log = session.Log();
    const Lines out = ReadLines(session.plugins() + "\\gen_probe.dll.out");
    EXPECT_TRUE(
        HasLine(out, std::string("subclass at=init unicode=") + (test.unicode ? "1" : "0")));
    if (test.unicode) {
      ExpectInOrder(log, {"caption unicode=1 text=" + stopped, "command id=40045",
                          "caption unicode=1 text=" + playing});
      EXPECT_TRUE(HasLine(out, "window unicode=1 caption=" + playing));
      continue;
    }
    const size_t caption = FindFrom(log, FindFrom(log, 0, "command id=40045"), "caption ");
    ASSERT_LT(caption, log.size());
    EXPECT_TRUE(StartsWith(log[caption], "caption unicode=0 text=\"1. Beyonc")) << log[caption];
    EXPECT_EQ(log[caption].find(outside), std::string::npos) << log[caption];
    const size_t window = FindFrom(out, 0, "window unicode=0 caption=\"1. Beyonc");
    ASSERT_LT(window, out.size());
    EXPECT_EQ(out[window].find(outside), std::string::npos) << out[window];
  }
}

// Code page 1251 has no "é": ANSI answers carry "?" there (no best fit to "e"), so a plug-in
// asking with such a path finds nothing; the Unicode answers keep every character.
TEST_F(StandinPlayer, AnsiAnswersMarkWhatTheCodePageCannotSpell) {
  ASSERT_EQ(GetACP(), 1251u) << "the expected ANSI bytes are code page 1251's";
  AddProbe("gen_probe.dll");
  const std::string playlist = Utf8Playlist(
      u8"[entry]\r\npath=C:\\Music\\Déjà Vu\\Beyoncé.mp3\r\nlisttitle=Beyoncé - Déjà Vu\r\n"
      u8"artist=Beyoncé\r\nlength=240\r\n"
      u8"[entry]\r\npath=C:\\Music\\Кино.mp3\r\nartist=Beyoncé\r\ntitle=Déjà Vu\r\n"
      u8"album=Группа крови\r\nlength=285\r\n");
  ASSERT_EQ(Run(playlist, "next\n"), 0u);
  const std::vector<Report> reports = Reports(Probe("gen_probe.dll"));
  ASSERT_EQ(reports.size(), 2u);
  ExpectInOrder(reports[0].second,
                {"file \"C:\\Music\\D?j? Vu\\Beyonc?.mp3\"", "title \"Beyonc? - D?j? Vu\"",
                 "length -1", "tag ARTIST 0", u8"filew \"C:\\Music\\Déjà Vu\\Beyoncé.mp3\"",
                 u8"titlew \"Beyoncé - Déjà Vu\"", u8"tagw ARTIST 1 \"Beyoncé\"",
                 u8"basicw 1 240 \"Beyoncé - Déjà Vu\""});
  ExpectInOrder(reports[1].second, {"file \"C:\\Music\\Кино.mp3\"", "title \"Кино\"", "length 285",
                                    "tag ARTIST 1 \"Beyonc?\"", "tag TITLE 1 \"D?j? Vu\"",
                                    "tag ALBUM 1 \"Группа крови\"", u8"tagw ARTIST 1 \"Beyoncé\""});
  ExpectInOrder(Log(), {"query code=211 wparam=0 answer=\"C:\\Music\\D?j? Vu\\Beyonc?.mp3\"",
                        "query code=212 wparam=0 answer=\"Beyonc? - D?j? Vu\"",
                        "query code=290 file=\"C:\\Music\\D?j? Vu\\Beyonc?.mp3\" field=\"ARTIST\" "
                        "retlen=1025 answer=0",
                        u8"query code=214 wparam=0 answer=\"C:\\Music\\Déjà Vu\\Beyoncé.mp3\""});
}

// The name of a folder the ANSI code page cannot spell.
std::wstring UnspellableName() {
  return GetACP() == 1251 ? L"D\u00e9j\u00e0 Vu" : L"\u041a\u0438\u043d\u043e";
}

// For an existing file whose path the code page cannot spell the ANSI answer is its short form,
// which opens the same file: the player's file queries find the entry by it.
TEST_F(StandinPlayer, AnsiPathOfAnExistingFileIsItsShortForm) {
  const std::wstring folder =
      std::wstring(session_.folder().begin(), session_.folder().end()) + L"\\" + UnspellableName();
  const std::wstring file = folder + L"\\" + UnspellableName() + L".mp3";
  CreateDirectoryW(folder.c_str(), nullptr);
  const HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    GTEST_SKIP() << "this locale's file names cannot hold the name (Wine under a locale the "
                    "system lacks): run under LC_ALL=C.UTF-8";
  CloseHandle(handle);
  wchar_t shortPath[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(file.c_str(), shortPath, MAX_PATH), 0u);
  char ansiShort[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, shortPath, -1, ansiShort, sizeof ansiShort, nullptr, nullptr);
  char utf8Path[MAX_PATH * 4] = {};
  WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, utf8Path, sizeof utf8Path, nullptr, nullptr);
  ASSERT_EQ(std::string(ansiShort).find('?'), std::string::npos) << ansiShort;

  AddProbe("gen_probe.dll");
  ASSERT_EQ(Run(Utf8Playlist(std::string("[entry]\r\npath=") + utf8Path +
                             "\r\nartist=Someone\r\nlength=77\r\n"),
                ""),
            0u);
  const std::vector<Report> reports = Reports(Probe("gen_probe.dll"));
  ASSERT_EQ(reports.size(), 1u);
  ExpectInOrder(reports[0].second,
                {"file \"" + std::string(ansiShort) + "\"", "length 77", "tag ARTIST 1 \"Someone\"",
                 "filew \"" + std::string(utf8Path) + "\""});
}

struct UnicodeQueryCase {
  const char* options;
  std::string playlist;
  Lines probe;  // in the init report, in this order
  Lines log;
};

// Players from version 5 answer the Unicode queries with whole texts; older ones answer 0,
// and so does every player for a position outside the playlist.
TEST_F(StandinPlayer, UnicodeQueriesAnswerWholeTextsOrNothing) {
  const std::string song = Utf8Playlist(
      u8"[entry]\r\npath=C:\\Музыка\\Déjà Vu.mp3\r\n"
      u8"artist=Beyoncé\r\nlength=240\r\n");
  const std::vector<UnicodeQueryCase> cases = {
      {"",
       song,
       {u8"filew \"C:\\Музыка\\Déjà Vu.mp3\"", u8"titlew \"Déjà Vu\"",
        u8"tagw ARTIST 1 \"Beyoncé\"", u8"basicw 1 240 \"Déjà Vu\""},
       {u8"query code=214 wparam=0 answer=\"C:\\Музыка\\Déjà Vu.mp3\"",
        u8"query code=213 wparam=0 answer=\"Déjà Vu\"",
        u8"query code=3026 file=\"C:\\Музыка\\Déjà Vu.mp3\" field=\"ARTIST\" retlen=1025 "
        u8"answer=1 value=\"Beyoncé\"",
        u8"query code=1291 file=\"C:\\Музыка\\Déjà Vu.mp3\" quickcheck=0 answer=1 length=240 "
        u8"title=\"Déjà Vu\""}},
      {"--ansi-only",
       song,
       {"filew none", "titlew none", "tagw ARTIST 0", "basicw 0 12345"},
       {"query code=214 wparam=0 answer=0 note=unknown",
        "query code=213 wparam=0 answer=0 note=unknown",
        "query code=3026 wparam=", "query code=1291 wparam="}},
      {"",
       "",
       {"file none", "filew none", "titlew none", "tagw ARTIST 0", "basicw 0 -1"},
       {"query code=214 wparam=0 answer=none", "query code=213 wparam=0 answer=none"}},
  };
  for (const UnicodeQueryCase& test : cases) {
    SCOPED_TRACE(std::string("options: ") + test.options + " playlist: " + test.playlist);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    ASSERT_EQ(session.Run(test.playlist, "", test.options), 0u);
    const std::vector<Report> reports =
        Reports(ReadLines(session.plugins() + "\\gen_probe.dll.out"));
    ASSERT_FALSE(reports.empty());
    ExpectInOrder(reports[0].second, test.probe);
    ExpectInOrder(session.Log(), test.log);
  }
}

// The keyboard sends the play commands through the accelerator table (high word 1), its
// Shift and Ctrl variants 100 and 110 above them; the player carries them out as the base
// command, and a subclass sees each as it came.
TEST_F(StandinPlayer, KeyboardCommandsReachTheSubclassAndActAsTheirBaseCommand) {
  struct {
    const char* line;
    const char* id;
    const char* hi;
    const char* name;
    const char* stateAndPosition;
  } cases[] = {
      {"play", "40045", "0", "play", "playing position=0"},
      {"key pause", "40046", "1", "pause", "paused position=0"},
      {"shift next", "40148", "1", "next", "playing position=1"},
      {"ctrl prev", "40154", "1", "prev", "playing position=0"},
      {"key stop", "40047", "1", "stop", "stopped position=0"},
      {"shift play", "40145", "1", "play", "playing position=0"},
      {"ctrl stop", "40157", "1", "stop", "stopped position=0"},
      {"key next", "40048", "1", "next", "stopped position=1"},
  };
  std::string script;
  Lines log, seen;
  for (const auto& test : cases) {
    script += std::string(test.line) + "\n";
    log.push_back(std::string("command id=") + test.id + " name=" + test.name +
                  " state=" + test.stateAndPosition + " hi=" + test.hi);
    seen.push_back(std::string("seen command ") + test.id + " hi=" + test.hi);
  }
  AddProbe("gen_probe.dll", "quiet=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), script), 0u);
  ExpectInOrder(Log(), log);
  ExpectInOrder(Probe("gen_probe.dll"), seen);
  EXPECT_EQ(CountLines(Log(), "notice code=636 wparam=0 answer=-1"), 2u) << "once per Next";
}

// A full-screen program's end makes the player set its own timer 100 on the main window: a
// plug-in's timer 100 there loses its procedure, and the player's handler kills the timer.
TEST_F(StandinPlayer, FullscreenTimersReplaceAPluginsTimer100) {
  AddProbe("gen_probe.dll", "quiet=1\r\ntimer100=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(),
                "wait 300\nconfig\nfullscreen\nwait 700\nconfig\n"
                "wait 300\nconfig\n"),
            0u);
  ExpectInOrder(Log(), {"plugin config", "fullscreen", "player timer id=99", "player timer id=100",
                        "plugin config", "plugin config"});
  EXPECT_EQ(CountLines(Log(), "player timer id=100"), 1u) << "the handler kills the timer";
  const Lines out = Probe("gen_probe.dll");
  const size_t first = FindFrom(out, 0, "config");
  const size_t second = FindFrom(out, first + 1, "config");
  const size_t third = FindFrom(out, second + 1, "config");
  ASSERT_LT(third, out.size());
  const int before = NumberAfter(out, "timer100 ticks=", first);
  const int after = NumberAfter(out, "timer100 ticks=", second);
  EXPECT_GE(before, 2) << "the plug-in's own timer ran until then";
  EXPECT_EQ(NumberAfter(out, "timer100 ticks=", third), after) << "and never after";
}

// The other way round, a plug-in's KillTimer(main, 100) cancels the player's timer.
TEST_F(StandinPlayer, APluginKillingTimer100CancelsThePlayers) {
  AddProbe("gen_probe.dll", "quiet=1\r\nkill_timer=100\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "fullscreen\nconfig\nwait 700\n"), 0u);
  const Lines log = Log();
  ExpectInOrder(log, {"fullscreen", "plugin config", "player timer id=99"});
  EXPECT_FALSE(HasLine(log, "player timer id=100"));
  EXPECT_TRUE(HasLine(Probe("gen_probe.dll"), "kill timer id=100 result=1"));
}

// Explorer's restart loses the tray icons; a plug-in that adds its icon again at
// "TaskbarCreated" has it back.
TEST_F(StandinPlayer, TaskbarRestartRemovesTrayIconsAndTellsTheWindows) {
  struct {
    const char* options;
    const char* presentAfter;
  } cases[] = {{"tray_readd=0\r\n", "0"}, {"tray_readd=1\r\n", "1"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.options);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    WriteBytes(session.plugins() + "\\gen_probe.dll.ini",
               std::string("[probe]\r\nquiet=1\r\ntray=7\r\n") + test.options);
    ASSERT_EQ(session.Run(ThreeEntryPlaylist(),
                          "tray-check 7\ntray-check 8\ntaskbar-created 7\ntray-check 7\n"),
              0u);
    ExpectInOrder(session.Log(),
                  {"tray id=7 present=1", "tray id=8 present=0", "tray delete id=7 result=1",
                   "taskbar-created", std::string("tray id=7 present=") + test.presentAfter});
    const Lines out = ReadLines(session.plugins() + "\\gen_probe.dll.out");
    ExpectInOrder(out, {"tray add id=7 result=1", "seen TaskbarCreated"});
    EXPECT_EQ(CountLines(out, "tray add id=7 result=1"), test.presentAfter[0] == '1' ? 2u : 1u);
  }
}

// A plug-in that subclasses after the others (at the first play command) sees the commands
// that follow; at quit a plug-in puts its saved procedure back only while its own is the
// current one, so the one below does not unhook the one above.
TEST_F(StandinPlayer, ALatePluginStaysInTheChainAndTheOneBelowLeavesItThere) {
  AddProbe("gen_alate.dll", "quiet=1\r\nlate=1\r\n");
  AddProbe("gen_probe.dll", "quiet=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "play\nconfig\nnext\nendsession\n"), 0u);
  const Lines late = Probe("gen_alate.dll");
  ExpectInOrder(
      late, {"init parent=window", "subclass at=late unicode=1", "seen command 40045 hi=0",
             "config", "seen command 40048 hi=0", "seen endsession", "quit procedure=restored"});
  const Lines early = Probe("gen_probe.dll");
  ExpectInOrder(early, {"subclass at=init unicode=1", "seen command 40045 hi=0", "config",
                        "seen command 40048 hi=0", "quit procedure=left"});
  ExpectInOrder(Log(), {"plugin init path=\"" + Plugin("gen_alate.dll"),
                        "plugin init path=\"" + Plugin("gen_probe.dll"), "command id=40045",
                        "plugin quit path=\"" + Plugin("gen_probe.dll"),
                        "plugin quit path=\"" + Plugin("gen_alate.dll")});
}

// The 13 icons plug-ins pick their tray picture from exist and are all different pictures.
TEST(StandinPlayerIcons, ThirteenDistinctIconsUnderTheirNames) {
  const HMODULE player =
      LoadLibraryExA(WindowsPath(STANDIN_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(player, nullptr);
  std::set<std::string> pictures;
  for (const char* name : {"#102", "#131", "#162", "#163", "#164", "#167", "#169", "#178", "#179",
                           "#180", "#181", "#182", "#262"}) {
    const HRSRC group = FindResourceA(player, name, reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    ASSERT_NE(group, nullptr) << name;
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(player, group)));
    const WORD firstId =
        *reinterpret_cast<const WORD*>(directory + 6 + 12);  // header, then nId of entry 0
    const HRSRC icon =
        FindResourceA(player, MAKEINTRESOURCEA(firstId), reinterpret_cast<LPCSTR>(RT_ICON));
    ASSERT_NE(icon, nullptr) << name;
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(player, icon)));
    pictures.insert(std::string(bytes, SizeofResource(player, icon)));
  }
  EXPECT_EQ(pictures.size(), 13u);
  FreeLibrary(player);
}

}  // namespace

namespace {

// The line of a probe report block that starts with prefix; empty when the block has none.
std::string ReportLine(const Report& report, const std::string& prefix) {
  const size_t at = FindFrom(report.second, 0, prefix);
  return at < report.second.size() ? report.second[at] : std::string();
}

// The playing file's lines of the probe's last report (they follow the report's block).
Lines LastPlayingLines(const Lines& out) {
  Lines lines;
  for (const std::string& line : out) {
    if (StartsWith(line, "report ")) lines.clear();
    if (StartsWith(line, "playingw ") || StartsWith(line, "playingtitlew ")) lines.push_back(line);
  }
  return lines;
}

struct PlaylistEditCase {
  const char* edit;
  const char* logged;
  // The probe's report after the edit: the position's entry as 214 gives it.
  const char* positionFile;
};

// Deleting the playing entry moves the position to its neighbour, and clearing the playlist
// leaves no entry at all, while the music goes on: the position's queries answer the neighbour
// or nothing, the playing file's own queries (3031, 3034) and the play details still answer
// the file that plays. A player older than 5 answers 0 to those two.
TEST_F(StandinPlayer, ThePlayingFileOutlivesItsPlaylistEntry) {
  const PlaylistEditCase cases[] = {
      {"delete 0", "delete index=0 position=0 entries=2",
       "filew \"http://radio.example.org/live\""},
      {"clear", "clear position=0 entries=0", "filew none"},
  };
  for (const PlaylistEditCase& c : cases) {
    SCOPED_TRACE(c.edit);
    StandinSession session;
    session.AddPlugin(PROBE_DLL, "gen_probe.dll");
    // Pause twice: a report from the probe after each, the music playing again.
    ASSERT_EQ(
        session.Run(ThreeEntryPlaylist(), std::string("play\n") + c.edit + "\npause\npause\n"), 0u);
    ExpectInOrder(session.Log(), {"command id=40045", c.logged, "command id=40046"});
    const std::vector<Report> reports =
        Reports(ReadLines(session.plugins() + "\\gen_probe.dll.out"));
    ASSERT_EQ(reports.size(), 4u);
    const Report& afterEdit = reports[3];
    EXPECT_EQ(afterEdit.first, "after 40046");
    EXPECT_EQ(ReportLine(afterEdit, "filew "), c.positionFile);
    EXPECT_EQ(ReportLine(afterEdit, "playing "), "playing 1");
    EXPECT_EQ(ReportLine(afterEdit, "info "), "info 44 320 2 44100") << "the song's details";
    EXPECT_EQ(
        LastPlayingLines(ReadLines(session.plugins() + "\\gen_probe.dll.out")),
        (Lines{"playingw \"" + kSongPathU8 + "\"", u8"playingtitlew \"Кино - Группа крови\""}));
  }
  StandinSession old;
  old.AddPlugin(PROBE_DLL, "gen_probe.dll");
  ASSERT_EQ(old.Run(ThreeEntryPlaylist(), "play\n", "--ansi-only"), 0u);
  ExpectInOrder(old.Log(), {"command id=40045", "query code=3031 wparam=0 answer=0 note=unknown",
                            "query code=3034 wparam=0 answer=0 note=unknown"});
}

// The player hands out command ids that no one else uses, one a call, from 40471 up; its main
// menu is also the "Winamp" submenu of the system menu, and a pick there comes to the window
// as WM_SYSCOMMAND with the entry's id: the player carries out its own commands, a subclass
// sees the message.
TEST_F(StandinPlayer, HandsOutCommandIdsAndOffersItsMenuInTheSystemMenu) {
  AddProbe("gen_probe.dll", "quiet=1\r\ncommand_ids=2\r\n");
  AddProbe("gen_zprobe.dll", "quiet=1\r\ncommand_ids=1\r\n");
  ASSERT_EQ(Run(ThreeEntryPlaylist(), "system-menu\nsystem-pick 1\nsystem-pick 4\n"), 0u);
  ExpectInOrder(Probe("gen_probe.dll"), {"command id 40471", "command id 40472"});
  EXPECT_EQ(CountLines(Probe("gen_probe.dll"), "command id "), 2u);
  ExpectInOrder(Probe("gen_zprobe.dll"), {"command id 40473"});
  ExpectInOrder(Log(),
                {"sysmenu index=0 id=40044 text=\"Previous\"",
                 "sysmenu index=4 id=40048 text=\"Next\"", "sysmenu index=6 id=40001 text=\"Exit\"",
                 "system-pick index=1 id=40045", "syscommand id=40045",
                 "command id=40045 name=play state=playing", "system-pick index=4 id=40048",
                 "syscommand id=40048", "command id=40048 name=next state=playing position=1"});
  const Lines seen = Probe("gen_zprobe.dll");
  ExpectInOrder(seen, {"seen syscommand 40045", "seen syscommand 40048"});
  EXPECT_FALSE(HasLine(seen, "seen command")) << "a pick in the system menu is no WM_COMMAND";
}

}  // namespace
