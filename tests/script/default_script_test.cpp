// The default script: its bytes, and its results for realistic tag sets. The expected
// texts are worked out from the script's rules (black list, character filter, fallbacks
// to the folder names, the "_" replacement), not taken from a run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/script_cycle.h"
#include "script/test_report.h"
#include "script_helpers.h"
#include "test_paths.h"

namespace {

// Pins the embedded default script's size and line breaks, then compares it with the resource file
// read in binary mode, so that no newline translation can hide a difference.
TEST(DefaultScript, IsTheResourceFileByteForByte) {
  const Text script = DefaultScript();
  EXPECT_EQ(script.size(), 2761u);
  size_t lines = 0;
  // Counts CRLF pairs, stepping two bytes past each one. Because the script ends on a CRLF
  // (checked below), 84 pairs means 84 lines.
  for (size_t at = script.find("\r\n"); at != Text::npos; at = script.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 84u);
  EXPECT_EQ(script.substr(script.size() - 2), "\r\n");
  // Only the first LF is checked here: it must be the second byte of the first CRLF.
  EXPECT_EQ(script.find('\n'), script.find("\r\n") + 1);
  std::ifstream file(TestDataPath("resources/default.script"), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str(), script);
}

// The fields take the aggregate initialisers in this order. Their names are the tag names handed
// to TagIndex, spelled as TagIndex expects them.
struct TTags {
  const char* Artist;
  const char* Title;
  const char* Album;
  const char* Copy;
  const char* File;
  const char* ListPos;
  const char* Lenght;
  const char* Dir1;
  const char* Dir2;
  const char* Path;
};

struct TResults {
  Text Status;
  Text Status2;
  Text Tray;
};

// The update cycle's way: 21 TAG statements, the script, one run, three variables read.
TResults RunDefaultScript(const TTags& tags) {
  // One value per tag row. Rows that are not set below stay empty.
  std::vector<Text> values(kTagCount);
  values[TagIndex("Artist")] = tags.Artist;
  values[TagIndex("Title")] = tags.Title;
  values[TagIndex("Album")] = tags.Album;
  values[TagIndex("Copy")] = tags.Copy;
  values[TagIndex("File")] = tags.File;
  values[TagIndex("ListPos")] = tags.ListPos;
  values[TagIndex("Lenght")] = tags.Lenght;
  values[TagIndex("Dir1")] = tags.Dir1;
  values[TagIndex("Dir2")] = tags.Dir2;
  values[TagIndex("Path")] = tags.Path;
  values[TagIndex("PlayState")] = "[PLAY]";
  // Status and Status2 carry the player's placeholders, which pass through into the results (see
  // "%Status winamp: ").
  values[TagIndex("Status")] = "%Status";
  values[TagIndex("Status2")] = "%Status2";
  TCollectingEngine test;
  // The TAG statements are added first with empty values, so they sit ahead of the script. SetLine
  // then refills each of those rows with its value.
  for (int32_t row = 0; row < kTagCount; ++row) test.Engine.AddLine(TagLine(row, ""));
  test.Engine.AddScript(DefaultScript());
  for (int32_t row = 0; row < kTagCount; ++row) test.Engine.SetLine(TagLine(row, values[row]), row);
  EXPECT_TRUE(test.Engine.Run());
  // gtest streams the message only on failure, so front() is reached only when the list is
  // non-empty.
  EXPECT_TRUE(test.Diagnostics.empty()) << test.Diagnostics.front();
  return {VariableText(test.Engine, "Status"), VariableText(test.Engine, "Status2"),
          VariableText(test.Engine, "Tray")};
}

TEST(DefaultScript, NormalAlbumTrack) {
  TResults r = RunDefaultScript(
      {"Queen", "Bohemian Rhapsody", "A Night at the Opera", "Queen - Bohemian Rhapsody",
       "11 Bohemian Rhapsody", "3", "05:55", "A Night at the Opera", "Queen",
       "C:\\Music\\Queen\\A Night at the Opera\\11 Bohemian Rhapsody.mp3"});
  EXPECT_EQ(r.Status, "%Status winamp: ");
  EXPECT_EQ(r.Status2, "3. Queen - Bohemian Rhapsody [05:55]");
  // Each "\\n" is the two characters backslash and n in the text, not a line break.
  EXPECT_EQ(r.Tray,
            "File: C:\\Music\\Queen\\A Night at the Opera\\11 Bohemian Rhapsody.mp3"
            "\\nArtist: Queen\\nAlbum: A Night at the Opera\\nTitle: Bohemian Rhapsody");
}

// "Unknown Artist" and "Track 01" are on the black list (digits filtered out, case
// ignored), so the folder names stand in; the empty album is on it too.
TEST(DefaultScript, JunkTagsFallBackToFolderNames) {
  TResults r =
      RunDefaultScript({"Unknown Artist", "Track 01", "", "Track 01", "Track01", "12", "03:10",
                        "Greatest Hits", "Queen", "C:\\Music\\Queen\\Greatest Hits\\Track01.wav"});
  // Status2 is built from ListPos, Copy and Lenght, with Copy as it stands; the black list does
  // not touch it.
  EXPECT_EQ(r.Status2, "12. Track 01 [03:10]");
  // The Tray has no Title line at all here: neither the title nor the file name gives one.
  EXPECT_EQ(r.Tray,
            "File: C:\\Music\\Queen\\Greatest Hits\\Track01.wav"
            "\\nArtist: Queen\\nAlbum: Greatest Hits");
}

TEST(DefaultScript, CyrillicFoldersAndUnderscores) {
  TResults r = RunDefaultScript({"Неизвестный исполнитель", "Дорожка 1", "",
                                 "Неизвестный исполнитель - Дорожка 1", "01_Группа_крови", "7",
                                 "04:45", "1988_Группа_крови", "Кино",
                                 "D:\\Музыка\\Кино\\1988_Группа_крови\\01_Группа_крови.mp3"});
  EXPECT_EQ(r.Status2, "7. Неизвестный исполнитель - Дорожка 1 [04:45]");
  // Underscores became spaces in the path, the album and the title. The artist comes from Dir2,
  // and the title falls back to the file name.
  EXPECT_EQ(r.Tray,
            "File: D:\\Музыка\\Кино\\1988 Группа крови\\01 Группа крови.mp3"
            "\\nArtist: Кино\\nAlbum: 1988 Группа крови\\nTitle: 01 Группа крови");
}

// For a stream the player gives the address as path, file and both folders.
TEST(DefaultScript, StreamAddress) {
  const char* url = "http://radio.example.com:8000/stream";
  // Every tag is empty except Copy, so the Tray's artist, album and title all come from the
  // address.
  TResults r =
      RunDefaultScript({"", "", "", "Radio Example - Live Show", url, "1", "N/A", url, url, url});
  EXPECT_EQ(r.Status2, "1. Radio Example - Live Show [N/A]");
  const Text address = url;
  EXPECT_EQ(r.Tray, "File: " + address + "\\nArtist: " + address + "\\nAlbum: " + address +
                        "\\nTitle: " + address);
}

TEST(DefaultScript, QuotesInTagsArriveAsTheyStand) {
  TResults r = RunDefaultScript({"The \"Band\"", "Say \"\"hi\"\"", "Live_Album",
                                 "The \"Band\" - Say \"\"hi\"\"", "song", "2", "01:00", "Live",
                                 "Band", "C:\\Band\\Live\\song.mp3"});
  EXPECT_EQ(r.Status2, "2. The \"Band\" - Say \"\"hi\"\" [01:00]");
  // The album's underscore is replaced, while quotes, doubled ones included, stay as they are.
  EXPECT_EQ(r.Tray,
            "File: C:\\Band\\Live\\song.mp3\\nArtist: The \"Band\"\\nAlbum: Live Album"
            "\\nTitle: Say \"\"hi\"\"");
}

TEST(TestReport, ListsDiagnosticsThenTheThreeResults) {
  std::vector<Text> tags(kTagCount);
  tags[TagIndex("status")] = "%Status";
  // "a\\nb" puts a backslash-n into the script, and the report shows it as a CRLF break. The
  // results follow in the order Status2, Status, Tray.
  TTestReport clean = BuildTestReport(tags, "Status=TAGStatus+\"!\"\r\nStatus2=\"a\\nb\"");
  EXPECT_EQ(clean.DiagnosticCount, 0);
  EXPECT_EQ(clean.Message,
            "ошибок синтаксиса не найдено (хотя это не означает что их нет :( )\r\n\r\n"
            "=== Status2 ===\r\na\r\nb\r\n=== Status ===\r\n%Status!\r\n===  Tray  ===\r\n");
  TTestReport faulty = BuildTestReport(tags, "Tray=(1\r\nStatus=x");
  // Three diagnostics: "(1" fails to parse, Tray's value then reads as Error, and x is undefined.
  // Status and Tray both end up as "Error".
  EXPECT_EQ(faulty.DiagnosticCount, 3);
  EXPECT_EQ(faulty.Message,
            " в строке (1 обнаружена ошибка синтаксиса\r\n"
            " не найдено значение Error\r\n"
            " не найдено значение x\r\n\r\n\r\n"
            "=== Status2 ===\r\n\r\n=== Status ===\r\nError\r\n===  Tray  ===\r\nError");
}

// The line of a diagnostic is the line an editor shows: empty and comment lines count, the
// 21 TAG statements before the script do not, and every kind of line break ends a line.
TEST(TestReport, DiagnosticsCarryTheScriptLine) {
  // Each case pairs a script with the exact diagnostics it must yield, in the order they are
  // reported.
  const struct {
    const char* Script;
    std::vector<TTestDiagnostic> Diagnostics;
  } cases[] = {
      {"// comment\r\n\r\nStatus=x", {{3, " не найдено значение x"}}},
      {"a=1\nb=2\rc=3\r\n\n\r\nsin=2",
       {{6, " строку 'sin' нельзя использовать как имя функции или переменной "}}},
      // Stored first (line 2), then run (line 1, then line 2 again).
      {"Status=y\r\nTray=(1",
       {{2, " в строке (1 обнаружена ошибка синтаксиса"},
        {1, " не найдено значение y"},
        {2, " не найдено значение Error"}}},
      {"\r\n\r\nx=ifthen(1; 2)",
       {{3,
         "(оператор):  'ifthen'  - неверные параметры (или недопустимое количество)\r\n"
         "(в строке): ifthen(1; 2)"}}},
      // A definition runs where it stands and again where it is read.
      {"d=0\r\nf()=1/d\r\n\r\nx=f",
       {{2,
         "(оператор):  '/'  - неверные параметры (или недопустимое количество)\r\n"
         "(в строке): 1/d"},
        {4,
         "(оператор):  '/'  - неверные параметры (или недопустимое количество)\r\n"
         "(в строке): f"}}},
      {"Status=1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    const TTestReport report = BuildTestReport({}, c.Script);
    // A fatal assert, so the indexed loop below never reads past either list.
    ASSERT_EQ(report.Diagnostics.size(), c.Diagnostics.size());
    EXPECT_EQ(report.DiagnosticCount, static_cast<int32_t>(c.Diagnostics.size()));
    for (size_t i = 0; i < c.Diagnostics.size(); ++i) {
      EXPECT_EQ(report.Diagnostics[i].Line, c.Diagnostics[i].Line) << i;
      EXPECT_EQ(report.Diagnostics[i].Message, c.Diagnostics[i].Message) << i;
    }
  }
}

// The tester's text puts the line before each diagnostic; the dialog's message stays as it
// was, without lines.
TEST(TestReport, TesterTextNamesTheLinesTheDialogDoesNot) {
  const TTestReport report = BuildTestReport({}, "// x\r\nStatus=x\r\nTray=ifthen(1)");
  // The results tail shared by both texts. Tray is "0" after the failed ifthen.
  const Text results = "=== Status2 ===\r\n\r\n=== Status ===\r\nError\r\n===  Tray  ===\r\n0";
  // The tester's text drops each message's leading space and puts "строка N:" before it.
  EXPECT_EQ(ReportWithLines(report),
            "строка 2: не найдено значение x\r\n"
            "строка 3: (оператор):  'ifthen'  - неверные параметры (или недопустимое количество)"
            "\r\n(в строке): ifthen(1)\r\n\r\n\r\n" +
                results);
  EXPECT_EQ(report.Message,
            " не найдено значение x\r\n"
            "(оператор):  'ifthen'  - неверные параметры (или недопустимое количество)"
            "\r\n(в строке): ifthen(1)\r\n\r\n\r\n" +
                results);
  EXPECT_EQ(report.Status, "Error");
  EXPECT_EQ(report.Tray, "0");
}

// 200 undefined variables all count as diagnostics, but the message text stops collecting near
// kTestLogLimit.
TEST(TestReport, StopsCollectingAtFifteenHundredCharacters) {
  Text script;
  for (int i = 0; i < 200; ++i) script += "x" + std::to_string(i) + "=nothing\r\n";
  TTestReport report = BuildTestReport({}, script);
  EXPECT_EQ(report.DiagnosticCount, 200);
  // The triple CRLF separates the diagnostics from the results, so head is where collecting
  // stopped.
  const size_t head = report.Message.find("\r\n\r\n\r\n");
  ASSERT_NE(head, Text::npos);
  // Collecting stops only once the limit is reached, and overruns it by less than one diagnostic
  // of about 30 characters.
  EXPECT_GE(head + 2, kTestLogLimit);
  EXPECT_LT(head, kTestLogLimit + 40);
}

}  // namespace
