// Where the settings and the script live: beside the module while its folder can be
// written, else in the player's settings folder, whose copy then wins until a save beside the
// module removes it; files beside a module that cannot be written are still read; a save
// that fails says where; a write that fails half-way leaves the old files whole.
#include <gtest/gtest.h>

#include <cstdio>

#include "held_file.h"
#include "script/test_report.h"
#include "settings/settings_file.h"
#include "support/file.h"
#include "test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

Text Sep() {
  return ScratchPath("a/b").find('\\') != Text::npos ? "\\" : "/";
}

void RemoveFolder(const Text& path) {
#ifdef _WIN32
  RemoveDirectoryA(path.c_str());
#else
  rmdir(path.c_str());
#endif
}

#ifndef _WIN32
// A folder nobody can write, root included, while the object lives: the immutable flag.
// Running as root, permissions would not stop a write.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const Text& folder) : folder_(folder) { set_ = Flag(folder_, true); }
  ~UnwritableFolder() {
    if (set_) Flag(folder_, false);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool set() const { return set_; }
  static bool Flag(const Text& folder, bool on) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

 private:
  Text folder_;
  bool set_ = false;
};
#endif

class SettingsPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = ScratchPath(std::string("place-") + test->name());
    MakeFolder(ScratchPath(""));
    MakeFolder(root_);
#ifndef _WIN32
    UnwritableFolder::Flag(root_ + Sep() + "module", false);
#endif
    MakeFolder(root_ + Sep() + "module");
    MakeFolder(root_ + Sep() + "player");
    // Both code pages' runs share the scratch folder: nothing of an earlier run may stay.
    for (const Text& base : {ModuleBase(), PlayerBase()}) {
      std::remove((base + ".ini").c_str());
      std::remove((base + ".script").c_str());
      RemoveFolder(base + ".script.new");
      RemoveFolder(base + ".ini.new");
    }
    ModulePath = ModuleBase();
    PlayerSettingsFolder = root_ + Sep() + "player";
    BuildDefaultSettings(DefaultScript());
    CopySettings(DefaultSettings, CurrentSettings);
  }
  void TearDown() override {
    PlayerSettingsFolder.clear();
  }
  Text ModuleBase() const {
    return root_ + Sep() + "module" + Sep() + "gen_tunepost.dll";
  }
  Text PlayerBase() const {
    return root_ + Sep() + "player" + Sep() + "Plugins" + Sep() + "gen_tunepost.dll";
  }
  // A module folder that cannot be written: it does not exist.
  void ModuleInUnwritableFolder() {
    ModulePath = root_ + Sep() + "locked" + Sep() + "gen_tunepost.dll";
  }
  Text root_;
};

TEST_F(SettingsPlace, BesideAWritableModule) {
  CurrentSettings.Script = "Status=\"mine\"";
  EXPECT_TRUE(SaveSettings());
  EXPECT_TRUE(FileExists(ModuleBase() + ".ini"));
  EXPECT_EQ(ReadFileText(ModuleBase() + ".script"), "Status=\"mine\"");
  EXPECT_FALSE(FileExists(PlayerBase() + ".ini"));
}

TEST_F(SettingsPlace, InThePlayersFolderWhenTheModulesCannotBeWritten) {
  ModuleInUnwritableFolder();
  CurrentSettings.Values[DelayV] = "15";
  CurrentSettings.Script = "Status=\"kept\"";
  EXPECT_TRUE(SaveSettings());
  EXPECT_EQ(SaveFailure, "");
  EXPECT_EQ(ReadFileText(PlayerBase() + ".script"), "Status=\"kept\"");
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "15");
  EXPECT_EQ(CurrentSettings.Script, "Status=\"kept\"");
}

TEST_F(SettingsPlace, ThePlayersCopyWinsOnceItExists) {
  CurrentSettings.Values[DelayV] = "2";
  ASSERT_TRUE(SaveSettings());
  ModuleInUnwritableFolder();
  CurrentSettings.Values[DelayV] = "30";
  ASSERT_TRUE(SaveSettings());
  ModulePath = ModuleBase();
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "30");
}

TEST_F(SettingsPlace, ASaveThatFailsEverywhereSaysSo) {
  ModuleInUnwritableFolder();
  PlayerSettingsFolder = root_ + Sep() + "no-such-player" + Sep() + "deeper";
  EXPECT_FALSE(SaveSettings());
  EXPECT_NE(SaveFailure.find("не сохранены"), Text::npos) << SaveFailure;
}

TEST_F(SettingsPlace, AScriptWriteThatFailsHalfWayKeepsTheOldScript) {
  CurrentSettings.Script = "Status=\"old\"";
  ASSERT_TRUE(SaveSettings());
  // The temporary file cannot be made: a folder stands in its way.
  MakeFolder(ModuleBase() + ".script.new");
  PlayerSettingsFolder.clear();
  CurrentSettings.Script = "Status=\"new\"";
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(ReadFileText(ModuleBase() + ".script"), "Status=\"old\"");
}

// The player ends (a crash, a power cut) at each point of a save: the files are left as the
// save had them then. The next load finds one save whole, the old or the new, and settles
// the files so that the load after it reads the same.
TEST_F(SettingsPlace, ASaveCutShortLoadsWholeOldOrWholeNew) {
  const Text ini = ModuleBase() + ".ini", script = ModuleBase() + ".script";
  PlayerSettingsFolder.clear();
  CurrentSettings.Values[DelayV] = "15";
  CurrentSettings.Script = "Status=\"old\"";
  ASSERT_TRUE(SaveSettings());
  const Text oldIni = ReadFileText(ini), oldScript = ReadFileText(script);
  CurrentSettings.Values[DelayV] = "30";
  CurrentSettings.Script = "Status=\"new\"";
  ASSERT_TRUE(SaveSettings());
  const Text newIni = ReadFileText(ini), newScript = ReadFileText(script);

  const Text none = "none";
  const struct {
    const char* point;
    Text ini, script, iniNew, scriptNew, scriptOld;
    bool isNew;
  } cases[] = {
      {"new files and the old script's copy written", oldIni, oldScript, newIni, newScript,
       oldScript, false},
      {"the script moved, the settings file not yet", oldIni, newScript, newIni, none, oldScript,
       false},
      {"both moved, the old script's copy not yet removed", newIni, newScript, none, none,
       oldScript, true},
  };
  for (const auto& c : cases) {
    const struct {
      Text path, bytes;
    } files[] = {{ini, c.ini},
                 {script, c.script},
                 {ini + ".new", c.iniNew},
                 {script + ".new", c.scriptNew},
                 {script + ".old", c.scriptOld}};
    for (const auto& file : files) {
      std::remove(file.path.c_str());
      if (file.bytes != none) {
        ASSERT_TRUE(WriteFileBytes(file.path, file.bytes.data(),
                                   static_cast<uint32_t>(file.bytes.size()), false));
      }
    }
    for (int load = 1; load <= 2; ++load) {
      LoadSettings();
      EXPECT_EQ(SettingText(DelayV), c.isNew ? "30" : "15") << c.point << ", load " << load;
      EXPECT_EQ(CurrentSettings.Script, c.isNew ? "Status=\"new\"" : "Status=\"old\"")
          << c.point << ", load " << load;
    }
    EXPECT_FALSE(FileExists(script + ".old")) << c.point << ": settled";
  }
}

TEST_F(SettingsPlace, TheWriteProbeNeverTakesAUsersFile) {
  const Text mine = root_ + Sep() + "module" + Sep() + "tunepost-write-test.tmp";
  ASSERT_TRUE(WriteTextFile(mine, "mine", false));
  LoadSettings();
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(ReadFileText(mine), "mine");
  std::remove(mine.c_str());
}

TEST_F(SettingsPlace, ASaveSplitBetweenTwoPlacesIsNeverReadBack) {
  ModuleInUnwritableFolder();
  CurrentSettings.Values[DelayV] = "2";
  CurrentSettings.Script = "Status=\"old\"";
  ASSERT_TRUE(SaveSettings());
  ASSERT_TRUE(FileExists(PlayerBase() + ".script"));
  // The module's folder can be written again, and the player's copy of the script cannot
  // be replaced.
  ModulePath = ModuleBase();
  MakeFolder(PlayerBase() + ".script.new");
  CurrentSettings.Values[DelayV] = "30";
  CurrentSettings.Script = "Status=\"new\"";
  bool saved = SaveSettings();
  LoadSettings();
  if (saved) {
    EXPECT_EQ(SettingText(DelayV), "30");
    EXPECT_EQ(CurrentSettings.Script, "Status=\"new\"")
        << "a save that reported success is what loads";
  } else {
    EXPECT_NE(SaveFailure, "");
  }
  RemoveFolder(PlayerBase() + ".script.new");
}

TEST_F(SettingsPlace, TheIniIsReplacedWholeAndKeepsWhatItDoesNotOwn) {
  // Another language written by hand with bare line feeds, a comment and a key of the main
  // section that this save does not write: all of it stays byte for byte.
  const Text other = "[ICQ client status_English]\nDelayV.Value=2\n; mine\nEnable.Caption=On\n";
  const Text before = "[ICQ client status]\r\nLang=Russian\r\nPauseEntry=1\r\n" + other +
                      "[ICQ client status_Russian]\r\nDelayV.Value=10\r\n";
  ASSERT_TRUE(WriteFileBytes(ModuleBase() + ".ini", before.data(),
                             static_cast<uint32_t>(before.size()), false));
  LoadSettings();
  ASSERT_EQ(SettingText(DelayV), "10");
  // The temporary copy cannot be made: the file is left as it was, not half-written.
  MakeFolder(ModuleBase() + ".ini.new");
  CurrentSettings.Values[DelayV] = "30";
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(ReadFileText(ModuleBase() + ".ini"), before);
  RemoveFolder(ModuleBase() + ".ini.new");

  ASSERT_TRUE(SaveSettings());
  const Text after = ReadFileText(ModuleBase() + ".ini");
  EXPECT_NE(after.find(other), Text::npos) << after;
  EXPECT_NE(after.find("PauseEntry=1\r\n"), Text::npos) << after;
  EXPECT_EQ(after.find("[ICQ client status]\r\nLang=Russian\r\n"), 0u) << after;
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "30");

  // A single key written later (a menu entry's, say) goes the same way.
  ASSERT_TRUE(WriteSettingKey(ModuleBase() + ".ini", kMainSection, "PauseEntry", "0"));
  EXPECT_EQ(ReadFileText(ModuleBase() + ".ini"),
            ReplaceText(after, "PauseEntry=1", "PauseEntry=0", 0));
}

#ifdef _WIN32
TEST_F(SettingsPlace, ASettingsFileHeldAtLoadIsNotWrittenOver) {
  const Text ini =
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nDelayV.Value=15\r\n";
  ASSERT_TRUE(
      WriteFileBytes(ModuleBase() + ".ini", ini.data(), static_cast<uint32_t>(ini.size()), false));
  HeldFile scanner(ModuleBase() + ".ini");
  ASSERT_TRUE(scanner.held());
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "5") << "the defaults, while the file cannot be read";
  EXPECT_NE(UnreadFilesNotice().find(ModuleBase() + ".ini"), Text::npos) << UnreadFilesNotice();
  scanner.Release();
  EXPECT_FALSE(SaveSettings()) << "the defaults are not saved over the file";
  EXPECT_NE(SaveFailure.find(ModuleBase() + ".ini"), Text::npos) << SaveFailure;
  EXPECT_EQ(ReadFileText(ModuleBase() + ".ini"), ini);
}

// The settings file is held by a program that lets others read it but not replace it, so
// its move fails after the script's: the old script goes back (or the new one goes, where
// there was none), and the save says it saved nothing.
TEST_F(SettingsPlace, ASettingsFileThatCannotBeReplacedTakesTheScriptBack) {
  const Text ini =
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nDelayV.Value=15\r\n";
  const Text script = ModuleBase() + ".script";
  PlayerSettingsFolder.clear();
  for (bool hadScript : {true, false}) {
    std::remove(script.c_str());
    ASSERT_TRUE(WriteFileBytes(ModuleBase() + ".ini", ini.data(), static_cast<uint32_t>(ini.size()),
                               false));
    if (hadScript) {
      ASSERT_TRUE(WriteTextFile(script, "Status=\"old\"", false));
    }
    LoadSettings();
    CurrentSettings.Values[DelayV] = "30";
    CurrentSettings.Script = "Status=\"new\"";
    {
      HeldFile scanner(ModuleBase() + ".ini", FILE_SHARE_READ);
      ASSERT_TRUE(scanner.held());
      EXPECT_FALSE(SaveSettings()) << hadScript;
    }
    EXPECT_NE(SaveFailure.find("не сохранены"), Text::npos) << SaveFailure;
    EXPECT_EQ(ReadFileText(ModuleBase() + ".ini"), ini) << hadScript;
    EXPECT_EQ(FileExists(script), hadScript);
    if (hadScript) {
      EXPECT_EQ(ReadFileText(script), "Status=\"old\"");
    }
    for (const char* leftover : {".ini.new", ".script.new", ".script.old"}) {
      EXPECT_FALSE(FileExists(ModuleBase() + leftover)) << leftover;
    }
    ASSERT_TRUE(SaveSettings()) << "released, the same save goes through";
    LoadSettings();
    EXPECT_EQ(SettingText(DelayV), "30");
    EXPECT_EQ(CurrentSettings.Script, "Status=\"new\"");
  }
}

// The player's copy, older than a save beside the module, with one of its files held by a
// program that lets others read it but not remove it: what loads next is one save whole,
// the one the save's answer names.
TEST_F(SettingsPlace, AnOlderCopyThatCannotBeRemovedNeverLoadsInHalves) {
  const struct {
    const char* held;
    bool saved;
  } cases[] = {{".ini", false}, {".script", true}};
  for (const auto& c : cases) {
    for (const Text& base : {ModuleBase(), PlayerBase()}) {
      std::remove((base + ".ini").c_str());
      std::remove((base + ".script").c_str());
    }
    ModuleInUnwritableFolder();
    LoadSettings();
    CurrentSettings.Values[DelayV] = "2";
    CurrentSettings.Script = "Status=\"older\"";
    ASSERT_TRUE(SaveSettings()) << c.held;
    ModulePath = ModuleBase();
    LoadSettings();
    CurrentSettings.Values[DelayV] = "30";
    CurrentSettings.Script = "Status=\"newer\"";
    {
      HeldFile scanner(PlayerBase() + c.held, FILE_SHARE_READ);
      ASSERT_TRUE(scanner.held()) << c.held;
      EXPECT_EQ(SaveSettings(), c.saved) << c.held;
    }
    if (!c.saved) {
      EXPECT_NE(SaveFailure.find(PlayerBase() + ".ini"), Text::npos) << SaveFailure;
    }
    LoadSettings();
    EXPECT_EQ(SettingText(DelayV), c.saved ? "30" : "2") << c.held;
    EXPECT_EQ(CurrentSettings.Script, c.saved ? "Status=\"newer\"" : "Status=\"older\"") << c.held;
  }
}

// The player's copy, the newer one, held by another program just while the plug-in starts.
TEST_F(SettingsPlace, AHeldPlayersCopyIsNotPassedOverForAnOlderOne) {
  CurrentSettings.Values[DelayV] = "2";
  ASSERT_TRUE(SaveSettings());
  ModuleInUnwritableFolder();
  CurrentSettings.Values[DelayV] = "30";
  CurrentSettings.Script = "Status=\"newer\"";
  ASSERT_TRUE(SaveSettings());
  ModulePath = ModuleBase();
  {
    HeldFile ini(PlayerBase() + ".ini"), script(PlayerBase() + ".script");
    ASSERT_TRUE(ini.held() && script.held());
    LoadSettings();
  }
  SaveSettings();
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "30");
  EXPECT_EQ(CurrentSettings.Script, "Status=\"newer\"");
}
#endif

#ifndef _WIN32
// The module's folder holds the user's files but cannot be written (Program Files for a user
// without administrator rights), and the player's folder has no copy yet.
TEST_F(SettingsPlace, FilesBesideAnUnwritableModuleAreReadThenSavedToThePlayersFolder) {
  const Text ini =
      "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nDelayV.Value=15\r\n";
  ASSERT_TRUE(
      WriteFileBytes(ModuleBase() + ".ini", ini.data(), static_cast<uint32_t>(ini.size()), false));
  ASSERT_TRUE(WriteTextFile(ModuleBase() + ".script", "Status=\"mine\"", false));
  UnwritableFolder locked(root_ + Sep() + "module");
  if (!locked.set())
    GTEST_SKIP() << "the file system does not let this user make a folder unwritable";
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "15");
  EXPECT_EQ(CurrentSettings.Script, "Status=\"mine\"");

  CurrentSettings.Values[DelayV] = "30";
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(ReadFileText(PlayerBase() + ".script"), "Status=\"mine\"");
  LoadSettings();
  EXPECT_EQ(SettingText(DelayV), "30");
  EXPECT_EQ(CurrentSettings.Script, "Status=\"mine\"");
  EXPECT_EQ(ReadFileText(ModuleBase() + ".ini"), ini) << "the module's folder is left as it was";
}
#endif

}  // namespace
