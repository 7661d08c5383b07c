// Loading and saving the settings file and the script file beside the module.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "script/math_parser.h"
#include "script/script_cycle.h"
#include "script/test_report.h"
#include "settings/profile.h"
#include "support/file.h"
#include "test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// Each test starts with no settings file and no script file next to a module path in a scratch
// folder. DefaultSettings is rebuilt from DefaultScript(), and ScriptEngine gets a fresh
// TMathParser, which TearDown drops so the next test cannot see statements parsed here.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // A failure to create a folder is ignored, so a folder left by an earlier run is simply used
    // again.
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    CreateDirectoryA(ScratchPath("module").c_str(), nullptr);
#else
    mkdir(ScratchPath("").c_str(), 0755);
    mkdir(ScratchPath("module").c_str(), 0755);
#endif
    ModulePath = ScratchPath("module") + Separator() + "gen_tunepost.dll";
    // Removing both files means LoadSettings falls back to the defaults unless a test writes one
    // of them first.
    std::remove(SettingsFilePath().c_str());
    std::remove(ScriptFilePath().c_str());
    BuildDefaultSettings(DefaultScript());
    ScriptEngine.reset(new TMathParser);
  }
  void TearDown() override {
    ScriptEngine.reset();
  }
  // Tests how ScratchPath joins "a/b": if the result holds a backslash, paths here use "\\",
  // otherwise "/".
  static Text Separator() {
    return ScratchPath("a/b").find('\\') != Text::npos ? "\\" : "/";
  }
  // The bytes go to the file exactly as given, so the "\r\n" line ends in a test reach it
  // unchanged. An ASSERT in a void helper ends only the helper, not the calling test.
  void WriteIni(const Text& content) {
    ASSERT_TRUE(WriteFileBytes(SettingsFilePath(), content.data(),
                               static_cast<uint32_t>(content.size()), false));
  }
  void WriteScript(const Text& content) {
    ASSERT_TRUE(WriteTextFile(ScriptFilePath(), content.c_str(), false));
  }
  // Checks the value and the caption of every id from kFirstSettingId through kLastSettingId
  // inclusive. PlayStateTexts, Script and the runtime fields are outside this check and are tested
  // separately.
  bool SettingsEqualDefaults() {
    for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
      if (CurrentSettings.Values[id] != DefaultSettings.Values[id]) return false;
      if (CurrentSettings.Captions[id] != DefaultSettings.Captions[id]) return false;
    }
    return true;
  }
};

TEST_F(SettingsFile, NoFilesGiveTheDefaultsAndTheDefaultScript) {
  // These fields are set to nonzero values before the load, so a zero afterwards shows
  // LoadSettings resets them instead of keeping them.
  CurrentSettings.ClientSlots[0].ProcessId = 7;
  CurrentSettings.UpdateTimerId = 3;
  LoadSettings();
  EXPECT_TRUE(SettingsEqualDefaults());
  EXPECT_EQ(CurrentSettings.Values[Lang], "Russian");
  EXPECT_EQ(CurrentSettings.PlayStateTexts[0], "[PLAY]");
  EXPECT_EQ(CurrentSettings.PlayStateTexts[1], "[PAUSE]");
  EXPECT_EQ(CurrentSettings.PlayStateTexts[2], "[STOP]");
  EXPECT_EQ(CurrentSettings.Script, DefaultScript());
  EXPECT_EQ(CurrentSettings.ClientSlots[0].ProcessId, 0u);
  EXPECT_EQ(CurrentSettings.UpdateTimerId, 0u);
  // The loaded script is parsed into ScriptEngine. It yields more statements than kTagCount, with
  // TAGArtist at index 0 and TAGPath at index 20.
  TStack& statements = ScriptEngine->Statements;
  ASSERT_GT(StatementCount(statements), kTagCount);
  EXPECT_EQ(GetFormula(statements, 0).Name, "TAGArtist");
  EXPECT_EQ(GetFormula(statements, 20).Name, "TAGPath");
}

TEST_F(SettingsFile, AnUnknownLanguageKeepsEveryDefaultWhole) {
  WriteIni("[ICQ client status]\r\nLang=Deutsch\r\n");
  LoadSettings();
  EXPECT_EQ(CurrentSettings.Values[Lang], "Deutsch");
  // The unknown language stays as the Lang value. Putting the default back narrows the comparison
  // to everything else.
  CurrentSettings.Values[Lang] = DefaultSettings.Values[Lang];
  EXPECT_TRUE(SettingsEqualDefaults());
}

TEST_F(SettingsFile, AnEmptyLanguageIsDefault) {
  // An empty Lang reads as "Default", and values then come from the "ICQ client status_Default"
  // section, as DelayV = 15 shows.
  WriteIni("[ICQ client status]\r\nLang=\r\n[ICQ client status_Default]\r\nDelayV.Value=15\r\n");
  LoadSettings();
  EXPECT_EQ(CurrentSettings.Values[Lang], "Default");
  EXPECT_EQ(SettingText(DelayV), "15");
}

TEST_F(SettingsFile, SavedSettingsComeBack) {
  LoadSettings();
  CurrentSettings.Values[DelayV] = "10";
  CurrentSettings.Values[Enable] = "0";
  // The spaces around this caption are trimmed on the way back, as the check of grIf below shows.
  CurrentSettings.Captions[grIf] = " Статус ";
  CurrentSettings.Script = "Status=\"x\"\r\nTray=TAGArtist";
  SaveSettings();
  Text ini = ReadFileText(SettingsFilePath());
  EXPECT_EQ(ini.find("[ICQ client status]\r\nLang=Russian\r\n"), 0u) << ini;
  // In the language section, Enable and IfStatus values follow one after another, each line ending
  // "\r\n".
  EXPECT_NE(ini.find("[ICQ client status_Russian]\r\nEnable.Value=0\r\nIfStatus.Value=0\r\n"),
            Text::npos)
      << ini;
  // Every ".Value=" key is written before any ".Caption=" key.
  EXPECT_LT(ini.find("lblChangeWhere.Value="), ini.find("Enable.Caption="));
  EXPECT_EQ(ReadFileText(ScriptFilePath()), "Status=\"x\"\r\nTray=TAGArtist");
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "10");
  EXPECT_FALSE(SettingChecked(Enable));
  EXPECT_EQ(CurrentSettings.Captions[grIf], "Статус");
  EXPECT_EQ(CurrentSettings.Script, "Status=\"x\"\r\nTray=TAGArtist");
}

// A script the dialog did not change is not written back: a UTF-8 one keeps the characters
// code page 1251 lacks, and edits made in its file since it was read stay.
TEST_F(SettingsFile, AnUntouchedScriptKeepsItsFileAsItIs) {
  const Text utf8 = "\xEF\xBB\xBFStatus=\"\xC5\x91 \xE2\x98\xBA\"\r\n";
  ASSERT_TRUE(
      WriteFileBytes(ScriptFilePath(), utf8.data(), static_cast<uint32_t>(utf8.size()), false));
  LoadSettings();
  // Each character code page 1251 lacks loads as a single "?", however many bytes it took in the
  // file.
  EXPECT_EQ(CurrentSettings.Script, "Status=\"? ?\"\r\n");
  // The file is edited after the load. A save that changes only DelayV must leave these edited
  // bytes on disk, because Script still equals what was read.
  const Text edited = utf8 + "Tray=TAGTitle\r\n";
  ASSERT_TRUE(
      WriteFileBytes(ScriptFilePath(), edited.data(), static_cast<uint32_t>(edited.size()), false));
  CurrentSettings.Values[DelayV] = "7";
  ASSERT_TRUE(SaveSettings());
  Text bytes;
  ASSERT_TRUE(ReadWholeFile(ScriptFilePath(), bytes));
  EXPECT_EQ(bytes, edited);

  // Changed in the dialog, it is written, in the encoding it was read in.
  LoadSettings();
  CurrentSettings.Script = "Status=\"Дома\"\r\n";
  ASSERT_TRUE(SaveSettings());
  ASSERT_TRUE(ReadWholeFile(ScriptFilePath(), bytes));
  EXPECT_EQ(bytes, "\xEF\xBB\xBFStatus=\"\xD0\x94\xD0\xBE\xD0\xBC\xD0\xB0\"\r\n");
}

// Before OK writes a script typed in the dialog, it asks whether the file holds what was
// read: a file saved since by another program (Notepad) or made since is written over only
// with the user's leave; one deleted since, or a script the dialog left alone, is not asked
// about.
TEST_F(SettingsFile, AScriptFileChangedSinceTheLoadIsTold) {
  // absent means no script file at that moment: before the load for atLoad, before the check for
  // atSave.
  const char* const absent = nullptr;
  const struct {
    const char* name;
    const char* atLoad;
    const char* atSave;
    bool typed;
    bool changed;
  } cases[] = {
      {"left as read", "Status=\"a\"", "Status=\"a\"", true, false},
      {"saved since, same size", "Status=\"a\"", "Status=\"b\"", true, true},
      {"saved since, longer", "Status=\"a\"", "Status=\"a\"\r\nTray=\"\"", true, true},
      {"made since", absent, "Status=\"b\"", true, true},
      {"deleted since", "Status=\"a\"", absent, true, false},
      {"never there", absent, absent, true, false},
      {"saved since, the script left alone", "Status=\"a\"", "Status=\"b\"", false, false},
  };
  for (const auto& c : cases) {
    std::remove(ScriptFilePath().c_str());
    if (c.atLoad) WriteScript(c.atLoad);
    LoadSettings();
    // The file is removed again before atSave is written, so the check always meets a newly
    // written file. The "same size" case shows that size alone cannot reveal the change.
    std::remove(ScriptFilePath().c_str());
    if (c.atSave) WriteScript(c.atSave);
    // With typed false the loaded script is passed back unchanged, and that is never reported as a
    // risk, even when the file differs.
    const Text script = c.typed ? Text("Status=\"typed\"") : CurrentSettings.Script;
    EXPECT_EQ(RisksOfWritingScript(script).changedOnDisk, c.changed) << c.name;
  }
}

// Characters of the file that code page 1251 lacks were read as "?": a save of a script
// typed in the dialog would leave them so, which OK says first; a save that writes no
// script keeps them.
TEST_F(SettingsFile, TheCharactersAWriteWouldLoseAreCounted) {
  // U+00FC and U+1F3B5 in UTF-8, around Cyrillic, which code page 1251 has.
  const Text foreign = "\xEF\xBB\xBFStatus=\"\xC3\xBC \xD0\x94 \xF0\x9F\x8E\xB5\"";
  // lost is the number of characters a write of the typed script would turn into "?". Cyrillic is
  // in the code page, so it counts zero.
  const struct {
    const char* name;
    Text file;
    bool typed;
    int32_t lost;
  } cases[] = {
      {"foreign letters, typed", foreign, true, 2},
      {"foreign letters, left alone", foreign, false, 0},
      {"Cyrillic only, typed", "Status=\"\xD0\x94\"", true, 0},
      {"held back at a NUL, typed", Text("Status=\"\xC3\xBC\"\0", 12), true, 0},
  };
  for (const auto& c : cases) {
    // Each case overwrites the file, so no remove is needed between cases.
    ASSERT_TRUE(WriteFileBytes(ScriptFilePath(), c.file.data(),
                               static_cast<uint32_t>(c.file.size()), false));
    LoadSettings();
    const Text script = c.typed ? Text("Status=\"typed\"") : CurrentSettings.Script;
    EXPECT_EQ(RisksOfWritingScript(script).lostCharacters, c.lost) << c.name;
  }
}

// Old Status and Tray templates in the settings file win over an existing script file. They are
// turned into Script and cleared, and the save writes Status.Value as an empty key; the "?"
// fallback not coming back shows the key exists.
TEST_F(SettingsFile, OldTemplatesBecomeTheScript) {
  WriteScript("Status=\"ignored this time\"");
  WriteIni(
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\n"
      "Status.Value=%Artist - %Title\r\nTray.Value=Winamp\r\n");
  LoadSettings();
  EXPECT_EQ(CurrentSettings.Script,
            "\r\nStatus=\"\"+TAGArtist+\" - \"+TAGTitle+\"\"\r\nTray=\"Winamp\"");
  EXPECT_EQ(CurrentSettings.Values[Status], "");
  EXPECT_EQ(CurrentSettings.Values[Tray], "");
  SaveSettings();
  EXPECT_EQ(
      ProfileString("ICQ client status_Russian", "Status.Value", "?", 100, SettingsFilePath()), "");
  EXPECT_EQ(ReadFileText(ScriptFilePath()), CurrentSettings.Script);
}

// Literal text is quoted with its quotes doubled, and each %Name becomes +TAGName+ with the name's
// case normalised ("%status2" gives TAGStatus2). A "%" with no name after it stays literal, as
// "100%" shows.
TEST(SettingsTemplates, ConvertTemplate) {
  const struct {
    const char* templateText;
    const char* expression;
  } cases[] = {
      {"%Artist - %Title", "\"\"+TAGArtist+\" - \"+TAGTitle+\"\""},
      {"Winamp", "\"Winamp\""},
      {"%status2 / %STATUS", "\"\"+TAGStatus2+\" / \"+TAGStatus+\"\""},
      {"say \"%Title\"", "\"say \"\"\"+TAGTitle+\"\"\"\""},
      {"100%", "\"100%\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertTemplate(c.templateText), c.expression) << c.templateText;
}

TEST_F(SettingsFile, FixedLabelsAndShortPlayStateLists) {
  WriteIni(
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\n"
      "About.Caption=someone else\r\nVirtPlayState.Caption=||>||\r\n");
  LoadSettings();
  // The About caption is always kVersionLabel, whatever the file says.
  EXPECT_EQ(CurrentSettings.Captions[About], kVersionLabel);
  // From "||>||" the only non-empty text lands in slot 0. Slots 1 and 2 come back empty rather
  // than "[PAUSE]" and "[STOP]".
  EXPECT_EQ(CurrentSettings.PlayStateTexts[0], ">");
  EXPECT_EQ(CurrentSettings.PlayStateTexts[1], "");
  EXPECT_EQ(CurrentSettings.PlayStateTexts[2], "");
}

TEST_F(SettingsFile, LongValuesAreCutAtTheReadLimit) {
  Text longValue(12000, 'v');
  WriteIni(
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nCustomQIP.Value=" +
      longValue + "\r\n");
  LoadSettings();
  // A 12000-character value comes back as kSettingKeyLimit - 1 characters, one short of the limit.
  EXPECT_EQ(CurrentSettings.Values[CustomQIP], Text(kSettingKeyLimit - 1, 'v'));
}

}  // namespace
