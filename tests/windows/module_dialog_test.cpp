// The configuration dialog opened through the player's config entry and worked from this
// process the way a user works it: what it shows, what its switches enable, what OK and
// Cancel leave in the files, the Test button's message, and another language's captions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client_process.h"
#include "dialog_driver.h"
#include "module_fixture.h"
#include "standin_session.h"
#include "test_paths.h"

#ifndef MODULE_OBSERVED_DLL
#error "MODULE_OBSERVED_DLL must name the module's test copy"
#endif
#ifndef MODULE_DLL
#error "MODULE_DLL must name gen_tunepost.dll"
#endif

namespace {

// The playlist every session plays; the tests expect its artist tag to come out as Кино, as in the
// "typed Кино" report that follows the script "typed "+TAGArtist.
const char kPlaylist[] = KINO_LISTED_ENTRY;

// Selects the item "1" of the delay list, whose built-in choice is "5"; most tests seed this file
// so that a later OK has something to compare the written file against.
const char kQuickSettings[] = SETTINGS_HEAD "DelayV.Value=1\r\n";

// Ids of the dialog's own buttons and of the setting controls.
constexpr int kDefault = 3, kReset = 5, kTest = 6;
// An id from 1000 up matches the key at the same position in kKeys, so 1011 is SetTray, and
// clearing that check box shows up in the saved file as SetTray.Value=0.
constexpr int kEnable = 1000, kIfPicture = 1002, kIfAny = 1003, kAbout = 1012, kAccount = 1013,
              kAllCopies = 1014, kOneCopy = 1015, kDelay = 1018, kLang = 1024, kScript = 1028;
// Controls that exist but are never shown; the Enable sweep still expects each of them disabled,
// because it walks every present id.
const int kHiddenControls[] = {1008, 1020, 1004, 1001, 1017, 1009, 1010, 1007, 1016, 1025};
// The buttons that must stay usable while Enable is cleared; 4 has no name here and is only
// checked for being enabled.
const int kButtons[] = {IDOK, IDCANCEL, kDefault, 4, kReset, kTest};

// Item returns null for an id the template lacks, such as 1022; the id sweeps use this to skip the
// gaps.
bool HasControl(const DialogView& view, int id) {
  return view.Item(id) != nullptr;
}

// Each test gets its own session with the module's test copy installed; ini_ and script_ are the
// two files the tests seed before a run and inspect after it.
class ModuleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy is installed under the shipped name because the settings and script paths below are
    // derived from that name.
    session_.AddPlugin(MODULE_OBSERVED_DLL, "gen_tunepost.dll");
    ini_ = session_.plugins() + "\\gen_tunepost.dll.ini";
    script_ = session_.plugins() + "\\gen_tunepost.dll.script";
  }
  // Plays, opens the configuration and lets work drive the dialog while the player waits
  // in config; a dialog that work leaves open is cancelled. Then the player plays on.
  template <typename Work>
  Lines Configure(Work work, const std::string& after = "play\nwait 1600\n",
                  const std::string& before = "play\nwait 200\n") {
    // Written by the player thread and read only after the join.
    unsigned long code = 0;
    // Run blocks while the player sits in config, so it runs on its own thread and this thread
    // drives the dialog. With the defaults, the command script is play, wait 200, config, play,
    // wait 1600, stop.
    std::thread player(
        [&] { code = session_.Run(kPlaylist, before + "config\n" + after + "stop\n"); });
    // If no dialog appears, the failure is recorded but the code still goes on to the join, so the
    // player thread is never left running.
    DialogView view{WaitForDialog(kDialogTitle)};
    EXPECT_NE(view.dialog, nullptr) << "the configuration dialog did not open";
    if (view.dialog) {
      work(view);
      // work may already have closed the dialog with OK or Cancel. Only a dialog that is still
      // open is cancelled, and the wait lets config return before the join.
      if (IsWindow(view.dialog)) {
        view.ClickLater(IDCANCEL);
        WaitUntilGone(view.dialog);
      }
    }
    player.join();
    EXPECT_EQ(code, 0u);
    return session_.Log();
  }
  // The reports of the cycles that ran after the dialog had closed.
  void AnswerNoThenYes(DialogView& view, HWND box, const std::string& onDisk,
                       const std::string& typed);
  // Only lines from the first "plugin config-done" marker onward count, so the reports from the
  // cycle played before the dialog can never satisfy a test that expects the plug-in to run again.
  Lines ReportsAfterConfig(const Lines& log) const {
    Lines reports;
    for (size_t at = FindFrom(log, 0, "plugin config-done"); at < log.size(); ++at) {
      if (StartsWith(log[at], "report ")) reports.push_back(log[at]);
    }
    return reports;
  }

  StandinSession session_;
  std::string ini_, script_;
};

// The bytes the tests expect in the dialog's script box when no script file is read, and in the
// script file after an OK with nothing typed; the resources test expects the same bytes in the
// module's SCRIPT resource.
std::string DefaultScript() {
  return ReadBytes(TestDataPath("resources/default.script"));
}

// No settings file is seeded, so every value and caption shown comes from the module's built-in
// defaults.
TEST_F(ModuleDialog, TheBuiltInDefaultsAsTheDialogShowsThem) {
  Configure([](DialogView& view) {
    EXPECT_TRUE(view.Checked(kEnable));
    // The list holds six delays while the field shows "5"; kQuickSettings is what switches other
    // tests to "1".
    EXPECT_EQ(view.Items(kDelay), Lines({"1", "2", "5", "10", "15", "30"}));
    EXPECT_EQ(view.Text(kDelay), "5");
    EXPECT_EQ(view.Items(kLang), Lines({"Russian"}));
    EXPECT_EQ(view.Selection(kLang), 0);
    // The account combo is disabled here because the default choice is all copies; the Enable test
    // below checks it once "one copy" is chosen.
    EXPECT_FALSE(view.Enabled(kAccount)) << "only one copy of the client is not chosen";
    EXPECT_EQ(view.Text(kScript), DefaultScript());
    const struct {
      int id;
      const char* text;
    } captions[] = {
        {1023, " Общие "},
        {kEnable, "Включен"},
        {1019, "Задержка установки статуса"},
        {kAllCopies, "Во всех запущенных копиях клиента"},
        {kOneCopy, "Только для №"},
        {1021, " Статус "},
        {1029, "Изменять статус если:"},
        {kIfPicture, "Установлена картинка Music (#12)"},
        {kIfAny, "При любом статусе"},
        {1030, "Где менять статус:"},
        {1005, "Status - в основной части (20 символов)"},
        {1006, "Status2 - в дополнительой строке"},
        {1011, "Tray - на значке в трее"},
        {1026, "Совместимость с другими ICQ-клиентами"},
        {1027, "Добавить в меню винампа настройку плагина"},
        {kAbout, "v1.54 / Tunepost Open"},
        {1017, "Разрешить принудительное открытие \r\nокна статуса (только QIP)"},
        {1008, "Восстановить статус после закрытия"},
    };
    // Each failure streams the control id, because the failing caption alone would not say which
    // control it belongs to.
    for (const auto& caption : captions)
      EXPECT_EQ(view.Text(caption.id), caption.text) << caption.id;
    const struct {
      int id;
      bool checked;
    } states[] = {{kAllCopies, true}, {kOneCopy, false}, {kIfPicture, false}, {kIfAny, true},
                  {1005, false},      {1006, true},      {1011, true},        {1026, true},
                  {1027, true},       {1008, true},      {1004, false},       {1001, false}};
    for (const auto& state : states) EXPECT_EQ(view.Checked(state.id), state.checked) << state.id;
    // A hidden control must still exist, because other code reads and writes it by id.
    for (int id : kHiddenControls) {
      EXPECT_TRUE(HasControl(view, id)) << id;
      EXPECT_FALSE(view.Visible(id)) << id;
    }
    EXPECT_EQ(view.Text(1009), "Музыка") << "a hidden combo is filled like the others";
    EXPECT_EQ(view.Text(1007), "") << "an empty value selects no item";
    // Id 1022 maps to grSet in kKeys but has no control; the OK test still expects a
    // grSet.Caption= line in the settings file.
    EXPECT_FALSE(HasControl(view, 1022));
  });
  // Neither file existed before the run, and Cancel must not create either one.
  EXPECT_EQ(ReadBytes(ini_), "") << "Cancel writes no settings file";
  EXPECT_EQ(ReadBytes(script_), "");
}

TEST_F(ModuleDialog, ClearingEnableDisablesEverySettingButTheAccountChoice) {
  Configure([](DialogView& view) {
    // "One copy" is chosen first so that the account combo is enabled before Enable is cleared;
    // that order is what shows Enable leaves this combo alone.
    view.Click(kOneCopy);
    ASSERT_TRUE(view.Enabled(kAccount));
    view.Click(kEnable);
    EXPECT_FALSE(view.Checked(kEnable));
    EXPECT_TRUE(view.Enabled(kEnable));
    // The sweep starts at 1001 because Enable itself must stay enabled, or it could never be
    // checked again.
    for (int id = 1001; id <= 1030; ++id) {
      if (!HasControl(view, id) || id == kAccount) continue;
      EXPECT_FALSE(view.Enabled(id)) << id;
    }
    EXPECT_TRUE(view.Enabled(kAccount)) << "the account combo follows the copy choice alone";
    for (int id : kButtons) EXPECT_TRUE(view.Enabled(id)) << id;
    // Checking Enable again turns the settings back on; 1005 is one sample of them.
    view.Click(kEnable);
    EXPECT_TRUE(view.Enabled(1005));
  });
}

TEST_F(ModuleDialog, EachRadioPairKeepsOneCheckedAndLeavesTheOtherPairAlone) {
  // Seeded so the dialog opens with IfAny and all copies checked, which is the state the first
  // step starts from.
  WriteBytes(ini_, kQuickSettings);
  Configure([](DialogView& view) {
    // Each row is the state after its click. The repeated IfPicture click shows that a checked
    // radio stays checked, and the OneCopy row flips only the copy pair, with the account combo
    // enabled exactly when OneCopy is checked.
    const struct {
      int click;
      bool ifPicture, ifAny, allCopies, oneCopy;
    } steps[] = {
        {kIfPicture, true, false, true, false}, {kIfPicture, true, false, true, false},
        {kOneCopy, true, false, false, true},   {kIfAny, false, true, false, true},
        {kAllCopies, false, true, true, false}, {kOneCopy, false, true, false, true},
    };
    for (const auto& step : steps) {
      view.Click(step.click);
      EXPECT_EQ(view.Checked(kIfPicture), step.ifPicture) << step.click;
      EXPECT_EQ(view.Checked(kIfAny), step.ifAny) << step.click;
      EXPECT_EQ(view.Checked(kAllCopies), step.allCopies) << step.click;
      EXPECT_EQ(view.Checked(kOneCopy), step.oneCopy) << step.click;
      EXPECT_EQ(view.Enabled(kAccount), step.oneCopy) << step.click;
    }
    // The last row leaves IfAny and OneCopy checked. With kKeys, 1014 and 1015 are AllQIP and
    // AllQIPNo, which gives the four values expected below.
    view.Click(IDOK);
  });
  std::string ini = ReadBytes(ini_);
  for (const char* key :
       {"IfPicture.Value=0", "IfAny.Value=1", "AllQIP.Value=0", "AllQIPNo.Value=1"}) {
    EXPECT_NE(ini.find(key), std::string::npos) << key;
  }
}

TEST_F(ModuleDialog, OkWritesBothFilesEvenUnchangedAndThePluginRunsOn) {
  WriteBytes(ini_, kQuickSettings);
  // Nothing is changed before OK, yet both files are expected to be rewritten in full.
  Lines log = Configure([](DialogView& view) { view.Click(IDOK); });
  std::string ini = ReadBytes(ini_);
  // Combo captions are saved as items between "||" separators. FormatScript's caption line stays
  // empty because the script text goes to its own file instead.
  for (const char* key :
       {"Enable.Value=1\r\n", "DelayV.Value=1\r\n", "Lang.Caption=||Russian||\r\n",
        "FormatScript.Caption=\r\n", "grSet.Caption=\r\n"}) {
    EXPECT_NE(ini.find(key), std::string::npos) << key;
  }
  EXPECT_EQ(ReadBytes(script_), DefaultScript());
  EXPECT_FALSE(ReportsAfterConfig(log).empty()) << "the plug-in runs again after the dialog";
}

TEST_F(ModuleDialog, OkPutsTheTypedScriptToWork) {
  WriteBytes(ini_, kQuickSettings);
  // Status2 puts "typed " before the artist, and Tray is set to an empty text.
  const std::string typed = "Status2=\"typed \"+TAGArtist\r\nTray=\"\"";
  Lines log = Configure([&](DialogView& view) {
    view.Type(kScript, typed);
    view.Click(IDOK);
  });
  EXPECT_EQ(ReadBytes(script_), typed);
  Lines reports = ReportsAfterConfig(log);
  ASSERT_FALSE(reports.empty());
  // Only a cycle that ran the typed script can produce "typed Кино"; the default script would not.
  EXPECT_NE(reports.back().find("\"typed Кино\""), std::string::npos) << reports.back();
}

TEST_F(ModuleDialog, CancelAndEscapeLeaveBothFilesAsTheyWere) {
  // The extra SetTray.Value=0 line makes the seeded file differ from anything the dialog would
  // write, so any write by Cancel would show.
  const std::string ini = std::string(kQuickSettings) + "SetTray.Value=0\r\n";
  const std::string script = "Status2=\"from the file\"";
  WriteBytes(ini_, ini);
  WriteBytes(script_, script);
  // Two full player runs within one test. The second run opens the dialog on the same files, so it
  // also proves the first run left them alone.
  for (bool escape : {false, true}) {
    Lines log = Configure([escape](DialogView& view) {
      // Edits of three kinds are made before closing: the typed script, Enable, and SetTray.
      view.Type(kScript, "Status2=\"typed\"");
      view.Click(kEnable);
      view.Click(1011);
      if (escape) {
        // The key goes to a check box, which leaves Escape to the dialog.
        PostMessageA(view.Item(1011), WM_KEYDOWN, VK_ESCAPE, 0);
      } else {
        view.Click(IDCANCEL);
      }
      EXPECT_TRUE(WaitUntilGone(view.dialog)) << "escape " << escape;
    });
    EXPECT_EQ(ReadBytes(ini_), ini) << "escape " << escape;
    EXPECT_EQ(ReadBytes(script_), script);
    Lines reports = ReportsAfterConfig(log);
    ASSERT_FALSE(reports.empty()) << "the plug-in runs on with the settings of the files";
    // After closing, the plug-in must run the script from the file, not the one typed in the box.
    EXPECT_NE(reports.back().find("\"from the file\""), std::string::npos) << reports.back();
  }
}

TEST_F(ModuleDialog, TestShowsTheDiagnosticsOrTheNoErrorLineAndTheThreeResults) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"Status=TAGArtist\r\nStatus2=foo(1)",
       " не найдено значение foo\r\n\r\n\r\n=== Status2 ===\r\nError\r\n=== Status ===\r\nКино\r\n"
       "===  Tray  ===\r\n"},
      {"Status=TAGArtist\r\nStatus2=\"first\\nsecond\"\r\nTray=TAGTitle",
       "ошибок синтаксиса не найдено (хотя это не означает что их нет :( )\r\n\r\n=== Status2 "
       "===\r\n"
       "first\r\nsecond\r\n=== Status ===\r\nКино\r\n===  Tray  ===\r\nГруппа крови"},
  };
  WriteBytes(ini_, kQuickSettings);
  Configure([&](DialogView& view) {
    for (const auto& c : cases) {
      view.Type(kScript, c.script);
      // ClickLater is used wherever the click opens a modal box, so this thread stays free to find
      // that box and close it.
      view.ClickLater(kTest);
      // The box is looked for as a window owned by the dialog, with up to 20 seconds allowed.
      HWND box = WaitForDialog(kMessageBoxTitle, 20000, view.dialog);
      ASSERT_NE(box, nullptr) << c.script;
      EXPECT_EQ(MessageBoxText(box), c.message);
      CloseMessageBox(box);
      ASSERT_TRUE(WaitUntilGone(box));
    }
  });
  // No script file was seeded, and Test must not create one.
  EXPECT_EQ(ReadBytes(script_), "") << "Test saves nothing";
}

// The Test message speaks the language in use, and then the language the dialog is switched
// to; the Russian texts are the system's own, byte for byte.
TEST_F(ModuleDialog, TestSpeaksTheLanguageInUse) {
  const std::string languages = "Lang.Caption=||Russian||English||\r\n";
  // The main section names English as the language in use; each language section carries the same
  // list of two languages.
  WriteBytes(ini_,
             "[ICQ client status]\r\nLang=English\r\n[ICQ client status_English]\r\n"
             "DelayV.Value=1\r\n" +
                 languages + "[ICQ client status_Russian]\r\n" + languages);
  // Status and Tray come out empty because the script sets only Status2.
  const std::string results =
      "\r\n\r\n\r\n=== Status2 ===\r\nError\r\n=== Status ===\r\n\r\n"
      "===  Tray  ===\r\n";
  Configure([&](DialogView& view) {
    const struct {
      int language;
      const char* diagnostic;
    } cases[] = {{-1, " no value found for foo"},
                 {0, " не найдено значение foo"},
                 {1, " no value found for foo"}};
    for (const auto& c : cases) {
      if (c.language >= 0) view.Pick(kLang, c.language);
      view.Type(kScript, "Status2=foo(1)");
      view.ClickLater(kTest);
      HWND box = WaitForDialog(kMessageBoxTitle, 20000, view.dialog);
      ASSERT_NE(box, nullptr) << c.language;
      EXPECT_EQ(MessageBoxText(box), c.diagnostic + results) << c.language;
      CloseMessageBox(box);
      ASSERT_TRUE(WaitUntilGone(box));
    }
  });
}

// The lists the user opens show every item without scrolling: the languages the English
// texts bring, and every delay.
TEST_F(ModuleDialog, TheListsOpenTallEnoughForEveryItem) {
  // Three languages are listed, one of them with Cyrillic letters that are not Russian.
  WriteBytes(ini_,
             std::string(kQuickSettings) + "Lang.Caption=||Russian||Українська||English||\r\n");
  Configure([](DialogView& view) {
    for (int id : {kLang, kDelay}) {
      HWND list = view.Item(id);
      const LRESULT items = SendMessageA(list, CB_GETCOUNT, 0, 0);
      ASSERT_GE(items, 3) << id;
      RECT open{};
      SendMessageA(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
      // An index of -1 asks the combo for the height of its selection field rather than of a list
      // item.
      const LRESULT field = SendMessageA(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
      const LRESULT item = SendMessageA(list, CB_GETITEMHEIGHT, 0, 0);
      // For the delay list with 6 items of height h, the dropped rectangle must be at least the
      // field height plus 6h.
      EXPECT_GE(open.bottom - open.top, field + items * item) << id;
    }
  });
}

// Another program (a scanner, an indexer, an editor) holding a file open without sharing.
// With FILE_SHARE_READ the file may still be read, but neither removed nor replaced.
class HeldOpen {
 public:
  // With share 0, no other open of the file succeeds while this handle is held; FILE_SHARE_READ
  // lets others read it but not delete or replace it.
  explicit HeldOpen(const std::string& path, DWORD share = 0)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    // A failed open leaves INVALID_HANDLE_VALUE, which must not be closed.
    if (held()) CloseHandle(file_);
  }
  // Copying is deleted so the handle is closed exactly once.
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

TEST_F(ModuleDialog, AScriptHeldOpenAtStartIsShownAsUnreadableAndNotWrittenOver) {
  const std::string mine = "Status2=\"mine\"";
  WriteBytes(ini_, kQuickSettings);
  WriteBytes(script_, mine);
  {
    // The holder lives only inside this block, so the file is released before the reads at the
    // end.
    HeldOpen scanner(script_);
    ASSERT_TRUE(scanner.held());
    Configure([&](DialogView& view) {
      // The box comes up on its own when the dialog opens, so no click comes before this wait.
      HWND box = WaitForDialog(kMessageBoxTitle, 10000);
      ASSERT_NE(box, nullptr) << "the dialog says that the script could not be read";
      EXPECT_EQ(GetWindow(box, GW_OWNER), view.dialog);
      EXPECT_NE(MessageBoxText(box).find(script_), std::string::npos) << MessageBoxText(box);
      CloseMessageBox(box);
      ASSERT_TRUE(WaitUntilGone(box));
      EXPECT_EQ(view.Text(kScript), DefaultScript()) << "the plug-in runs with the default script";
      // SetTray is changed so that OK has a setting to save, while the unreadable script is left
      // untouched.
      view.Click(1011);
      view.Click(IDOK);
    });
  }
  // Read only after the holder's block has ended, since a file opened with share 0 cannot be read
  // while it is held.
  EXPECT_EQ(ReadBytes(script_), mine) << "the file that could not be read is left as it is";
  EXPECT_NE(ReadBytes(ini_).find("SetTray.Value=0\r\n"), std::string::npos)
      << "OK saved the settings";
}

TEST_F(ModuleDialog, AFailedSaveKeepsTheDialogOpenWithEverythingTyped) {
  WriteBytes(ini_, kQuickSettings);
  WriteBytes(script_, "Status2=\"old\"");
  // Nor can the player's settings folder take a copy: a file stands where its Plugins
  // folder would be made.
  WriteBytes(session_.settings() + "\\Plugins", "not a folder");
  const std::string typed = "Status2=\"typed\"";
  // Held at OK: the script cannot be replaced; or the settings file cannot, after the
  // script has been, which then goes back.
  const struct {
    std::string path;
    DWORD share;
  } holders[] = {{script_, 0}, {ini_, FILE_SHARE_READ}};
  Configure([&](DialogView& view) {
    view.Type(kScript, typed);
    view.Click(1011);
    for (const auto& holder : holders) {
      {
        // The inner block releases the file before the files are read back below.
        HeldOpen scanner(holder.path, holder.share);
        ASSERT_TRUE(scanner.held()) << holder.path;
        view.ClickLater(IDOK);
        HWND box = WaitForDialog(kMessageBoxTitle, 20000);
        ASSERT_NE(box, nullptr) << "the failed save is told";
        const std::string message = MessageBoxText(box);
        EXPECT_NE(message.find("Настройки не сохранены"), std::string::npos) << message;
        // The message must also name the plugins folder the save was aimed at.
        EXPECT_NE(message.find(session_.plugins()), std::string::npos) << message;
        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntilGone(box));
      }
      // In the settings-file case the script had already been replaced, so this check covers its
      // restore.
      EXPECT_EQ(ReadBytes(script_), "Status2=\"old\"") << holder.path << ": neither file changed";
      EXPECT_EQ(ReadBytes(ini_), kQuickSettings) << holder.path;
    }
    // Allows time for any close to happen before the dialog is checked for still being open.
    Sleep(300);
    ASSERT_TRUE(IsWindow(view.dialog)) << "the dialog stays open";
    EXPECT_EQ(view.Text(kScript), typed);
    EXPECT_FALSE(view.Checked(1011));
    view.Click(IDOK);
    // With both files released, the same OK now has to succeed.
    EXPECT_TRUE(WaitUntilGone(view.dialog)) << "released, the files take the save";
  });
  EXPECT_EQ(ReadBytes(script_), typed);
  EXPECT_NE(ReadBytes(ini_).find("SetTray.Value=0\r\n"), std::string::npos);
  // The test expects no file with either suffix left beside the script once the save has gone
  // through.
  for (const char* leftover : {".new", ".old"}) {
    EXPECT_EQ(GetFileAttributesA((script_ + leftover).c_str()), INVALID_FILE_ATTRIBUTES)
        << leftover;
  }
}

// The OK that meets a question, its box, and the answer: the box is gone afterwards.
HWND ClickOkForQuestion(const DialogView& view) {
  // OK is clicked without waiting for it, because it opens a question box; the box must be owned
  // by the dialog.
  view.ClickLater(IDOK);
  return WaitForDialog(kMessageBoxTitle, 20000, view.dialog);
}

void Answer(HWND box, int button) {
  // The box is answered with the given button, and the test expects it to close.
  AnswerMessageBox(box, button);
  EXPECT_TRUE(WaitUntilGone(box));
}

// A No to OK's question keeps the dialog open with the typed script and writes neither file
// (the script on disk stays as another program left it); asked again, a Yes saves as usual.
void ModuleDialog::AnswerNoThenYes(DialogView& view, HWND box, const std::string& onDisk,
                                   const std::string& typed) {
  Answer(box, IDNO);
  // The pause lets a dialog that was wrongly closed disappear before the check below.
  Sleep(300);
  ASSERT_TRUE(IsWindow(view.dialog)) << "No keeps the dialog open";
  EXPECT_EQ(view.Text(kScript), typed);
  // onDisk is what the other program left in the file; a No must not replace it.
  EXPECT_EQ(ReadBytes(script_), onDisk);
  EXPECT_EQ(ReadBytes(ini_), kQuickSettings) << "No writes neither file";
  // Nothing was saved, so the same OK raises the same question again.
  box = ClickOkForQuestion(view);
  ASSERT_NE(box, nullptr) << "asked again";
  Answer(box, IDYES);
  EXPECT_TRUE(WaitUntilGone(view.dialog)) << "Yes saves as usual";
}

// Notepad saved the script file while the dialog was open: OK asks before it writes the
// typed script over that, and a No writes neither file.
TEST_F(ModuleDialog, OkAsksBeforeWritingOverAScriptSavedSinceByAnotherProgram) {
  WriteBytes(ini_, kQuickSettings);
  WriteBytes(script_, "Status2=\"old\"");
  const std::string notepad = "Status2=\"from Notepad\"";
  const std::string typed = "Status2=\"typed\"";
  Configure([&](DialogView& view) {
    // The file changes after the dialog has loaded it, which is the situation OK must detect.
    WriteBytes(script_, notepad);
    view.Type(kScript, typed);
    view.Click(1011);
    HWND box = ClickOkForQuestion(view);
    ASSERT_NE(box, nullptr) << "OK asks";
    EXPECT_NE(MessageBoxText(box).find("изменён другой программой"), std::string::npos)
        << MessageBoxText(box);
    EXPECT_NE(MessageBoxText(box).find(script_), std::string::npos) << MessageBoxText(box);
    AnswerNoThenYes(view, box, notepad, typed);
  });
  EXPECT_EQ(ReadBytes(script_), typed);
  EXPECT_NE(ReadBytes(ini_).find("SetTray.Value=0\r\n"), std::string::npos);
}

std::string Utf16File(const std::wstring& text) {
  // The UTF-16 little-endian byte order mark, followed by the raw 16-bit units of the text;
  // wchar_t is two bytes on Windows, hence size * 2.
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Shown in code page 1251 with "?" where it has no letter; OK without a change to the script
// leaves the file as it is, the note sign included.
TEST_F(ModuleDialog, AScriptSavedByNotepadAsUtf16IsShownAndKeptWhole) {
  // A note sign, which code page 1251 lacks, and Cyrillic, which it has.
  WriteBytes(ini_, kQuickSettings);
  WriteBytes(script_, Utf16File(L"Status2=\"\u266B \u0422\u0435\u0441\u0442 \"+TAGArtist\r\n"));
  // The note sign has no letter in code page 1251, so it shows as "?", while the Cyrillic word
  // comes through as it is.
  const std::string shown = "Status2=\"? Тест \"+TAGArtist\r\n";
  Lines log = Configure([&](DialogView& view) {
    EXPECT_EQ(view.Text(kScript), shown);
    view.ClickLater(kTest);
    HWND box = WaitForDialog(kMessageBoxTitle, 20000, view.dialog);
    ASSERT_NE(box, nullptr);
    const std::string message = MessageBoxText(box);
    EXPECT_NE(message.find("=== Status2 ===\r\n? Тест Кино\r\n"), std::string::npos) << message;
    // The Test report counts how many characters were replaced by "?" when the script was read;
    // here that count is one.
    EXPECT_NE(message.find("\"?\": 1."), std::string::npos)
        << "the report counts the characters put as \"?\"";
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntilGone(box));
    // OK is pressed without any change to the script, so the file must keep the note sign it had.
    view.Click(IDOK);
  });
  EXPECT_EQ(ReadBytes(script_),
            Utf16File(L"Status2=\"\u266B \u0422\u0435\u0441\u0442 \"+TAGArtist\r\n"))
      << "the untouched script keeps every character";
  Lines reports = ReportsAfterConfig(log);
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find("\"? Тест Кино\""), std::string::npos) << reports.back();
}

// Changed in the dialog, that script is written in its own encoding, but the note sign was
// read as "?" and would stay so: OK says it first, and a No writes neither file.
TEST_F(ModuleDialog, OkSaysWhichCharactersAWriteWouldLose) {
  WriteBytes(ini_, kQuickSettings);
  const std::string notepad = Utf16File(L"Status2=\"\u266B \u0422\u0435\u0441\u0442\"\r\n");
  WriteBytes(script_, notepad);
  Configure([&](DialogView& view) {
    // The "?" typed here is the one the dialog showed in place of the note sign; the extra Tray
    // line makes the script count as changed.
    const std::string typed = "Status2=\"? Тест\"\r\nTray=\"\"";
    view.Type(kScript, typed);
    view.Click(1011);
    HWND box = ClickOkForQuestion(view);
    ASSERT_NE(box, nullptr) << "OK asks";
    // The question names the code page and how many characters would be lost, here one.
    EXPECT_NE(MessageBoxText(box).find("Windows-1251 (1)"), std::string::npos)
        << MessageBoxText(box);
    AnswerNoThenYes(view, box, notepad, typed);
  });
  // The written file keeps the UTF-16 encoding it was read in, but now holds "?" where the note
  // sign used to be.
  EXPECT_EQ(ReadBytes(script_), Utf16File(L"Status2=\"? \u0422\u0435\u0441\u0442\"\r\nTray=\"\""));
  EXPECT_NE(ReadBytes(ini_).find("SetTray.Value=0\r\n"), std::string::npos);
}

// Every setting's key name, in id order from 1000.
const char* const kKeys[] = {
    "Enable",        "IfStatus",      "IfPicture",   "IfAny",     "SetPicture",   "SetStatus",
    "SetLongStatus", "LongStatus",    "SaveRestore", "Picture",   "Status",       "SetTray",
    "About",         "CustomQIP",     "AllQIP",      "AllQIPNo",  "Tray",         "AllowOpen",
    "DelayV",        "DelayT",        "grQIP",       "grIf",      "grSet",        "grMain",
    "Lang",          "VirtPlayState", "Compatible",  "AddInMenu", "FormatScript", "lblChangeIf",
    "lblChangeWhere"};
// The ids whose captions are lists of items, written between "||" separators rather than as plain
// text.
const int kComboIds[] = {1007, 1009, 1010, 1013, 1016, 1018, 1024, 1025};

bool IsCombo(int id) {
  for (int combo : kComboIds) {
    if (combo == id) return true;
  }
  return false;
}

TEST_F(ModuleDialog, AnotherLanguageTranslatesEveryCaptionAndBringsItsValues) {
  std::string english = "[ICQ client status_English]\r\n";
  // For each id this builds a caption line. For example, 1018 gives DelayV.Caption=||en DelayV||en
  // 2||, and 1011 gives SetTray.Caption=en SetTray. Lang is skipped here and given its own
  // two-item list afterwards.
  for (int id = 1000; id <= 1030; ++id) {
    std::string key = kKeys[id - 1000];
    if (id == kLang) continue;
    english +=
        key + ".Caption=" + (IsCombo(id) ? "||en " + key + "||en 2||" : "en " + key) + "\r\n";
  }
  // The English section also carries its own values: Enable is off, and the second delay item is
  // selected.
  english += "Enable.Value=0\r\nDelayV.Value=en 2\r\nLang.Caption=||Russian||English||\r\n";
  WriteBytes(ini_, std::string(kQuickSettings) + "Lang.Caption=||Russian||English||\r\n" + english);
  Configure([](DialogView& view) {
    // The script is typed before the switch so the test can show that switching language discards
    // it.
    view.Type(kScript, "Status=\"typed, then dropped\"");
    ASSERT_EQ(view.Items(kLang), Lines({"Russian", "English"}));
    view.Pick(kLang, 1);
    for (int id = 1000; id <= 1030; ++id) {
      std::string key = kKeys[id - 1000];
      // The script box is skipped because its text is the script, not a caption.
      if (!HasControl(view, id) || id == kScript) continue;
      if (IsCombo(id)) {
        EXPECT_EQ(view.Items(id),
                  Lines({id == kLang ? "Russian" : "en " + key, id == kLang ? "English" : "en 2"}))
            << key;
      } else if (id == kAbout) {
        // The About caption written to the file is ignored; the label keeps the module's own
        // version text.
        EXPECT_EQ(view.Text(id), "v1.54 / Tunepost Open")
            << "the version label is the module's own";
      } else {
        EXPECT_EQ(view.Text(id), "en " + key) << key;
      }
    }
    EXPECT_FALSE(view.Checked(kEnable)) << "the values are the new language's too";
    EXPECT_EQ(view.Text(kDelay), "en 2");
    EXPECT_EQ(view.Text(kLang), "English");
    EXPECT_EQ(view.Text(kScript), DefaultScript()) << "the typed script is dropped";
  });
}

// A running QIP with a custom status file, which one update cycle before the dialog finds.
class ModuleDialogReset : public ModuleDialog {
 protected:
  // The base setup runs first so ini_ exists before it is seeded; then the client is started with
  // an account and picture 2.
  void SetUp() override {
    ModuleDialog::SetUp();
    WriteBytes(ini_, kQuickSettings);
    qip_.reset(new ClientProcess(QIP_EXE, TestFolder(), "qip.exe", "--account 123456 --picture 2"));
    // The client's main window must be up before its executable path is read.
    ASSERT_NE(qip_->Window("TMainForm"), nullptr);
    std::string exe = SnapshotExePath(qip_->pid());
    // The Users folder sits beside the client's executable. CreateDirectoryA simply fails if the
    // folder already exists, and that result is not checked.
    std::string users = exe.substr(0, exe.rfind('\\') + 1) + "Users";
    CreateDirectoryA(users.c_str(), nullptr);
    CreateDirectoryA((users + "\\123456").c_str(), nullptr);
    file_ = users + "\\123456\\_st_cust.txt";
    // The backup file the Reset button makes beside the status file.
    backup_ = file_ + ".Tunepost";
    WriteBytes(file_, kOwnTexts);
  }
  // The client process is stopped at teardown.
  void TearDown() override { qip_.reset(); }

  static constexpr const char* kOwnTexts =
      "#custom_status_descr#\r\nЗлой#custom_status_descr#Не беспокоить\r\n"
      "#custom_status_descr#\r\n#custom_status_descr#\r\nДома#CUSTOM_STATUS_DESCR#Вернусь к вечеру";
  std::unique_ptr<ClientProcess> qip_;
  std::string file_, backup_;
};

TEST_F(ModuleDialogReset, TheBackupIsMadeAtTheFirstPressAndKeptAfterwards) {
  // An empty after-part and a longer before-part: a full cycle runs before the dialog, so the
  // plug-in has already found the client by the time Reset is pressed.
  Configure(
      [&](DialogView& view) {
        // The cycle and the stop before the dialog have been at the file too.
        const std::string atFirstPress = ReadBytes(file_);
        ASSERT_FALSE(atFirstPress.empty());
        view.Click(kReset);
        EXPECT_EQ(ReadBytes(backup_), atFirstPress);
        // The file is replaced before the second press, so any Пиво reaching the client would show
        // that the second press read the file instead of the backup.
        WriteBytes(file_, "Пиво#custom_status_descr#Пятница\r\n");
        view.Click(kReset);
        EXPECT_EQ(ReadBytes(backup_), atFirstPress) << "a backup that exists is never replaced";
      },
      "", "play\nwait 1600\n");
  Lines log = qip_->Log();
  size_t angry = 0, pictures = 0;
  std::string lastConfirm;
  for (const std::string& line : log) {
    // Each comparison adds 1 or 0, counting exact confirm lines.
    angry += line == "confirm picture=1 status=\"Злой\" status2=\"Не беспокоить\"";
    pictures += line == "confirm picture=4 status=\"Дома\" status2=\"Вернусь к вечеру\"";
    if (StartsWith(line, "confirm ")) lastConfirm = line;
    EXPECT_EQ(line.find("Пиво"), std::string::npos)
        << "the second press reads the backup, not the file";
  }
  EXPECT_EQ(angry, 2u) << "each press writes every line of the backup";
  EXPECT_EQ(pictures, 2u) << "the separator is found in any letter case";
  // After writing the lines, Reset puts back the picture the client had at the start, here 2.
  EXPECT_TRUE(StartsWith(lastConfirm, "confirm picture=2 "))
      << "the picture selected at the start comes last";
}

TEST_F(ModuleDialogReset, AfterDefaultTheResetHasNoClientToWorkOn) {
  Configure(
      [&](DialogView& view) {
        // Default is pressed before Reset, so Reset runs against the default settings.
        view.Click(kDefault);
        view.Click(kReset);
        EXPECT_EQ(ReadBytes(backup_), "") << "the default settings hold no client";
      },
      "", "play\nwait 1600\n");
  for (const std::string& line : qip_->Log()) {
    EXPECT_EQ(line.find("Злой"), std::string::npos) << "nothing of the file reaches QIP";
  }
}

// The shipped module's resources, read as the system reads them.
class ModuleResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading the module as a data file maps its resources without running any of its code.
    module_ = LoadLibraryExA(SystemPath(MODULE_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // An empty string on any failure: resource not found, not loaded, or not locked.
  std::string Resource(const char* type, const char* name) const {
    HRSRC found = FindResourceA(module_, name, type);
    HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module_, found)) : std::string();
  }
  HMODULE module_ = nullptr;
};

TEST_F(ModuleResources, DialogScriptIconAndVersion) {
  // Type 5 is RT_DIALOG, and "#101" names the resource with the integer id 101.
  std::string dialog = Resource(MAKEINTRESOURCEA(5), "#101");
  ASSERT_GE(dialog.size(), sizeof(DLGTEMPLATE));
  DLGTEMPLATE header;
  memcpy(&header, dialog.data(), sizeof header);
  EXPECT_EQ(header.style, 0x90C00954u);
  // cdit is the number of controls in the template.
  EXPECT_EQ(header.cdit, 38);
  EXPECT_EQ(header.cx, 373);
  EXPECT_EQ(header.cy, 284);

  EXPECT_EQ(Resource("SCRIPT", "#101"), DefaultScript());

  // Type 14 is RT_GROUP_ICON, the directory that lists the individual icon images.
  std::string icons = Resource(MAKEINTRESOURCEA(14), "MAINICON");
  ASSERT_FALSE(icons.empty());
  for (int size : {16, 32}) {
    // The directory picks the image id that best fits each size, and that image is then read as an
    // RT_ICON resource, type 3.
    int id = LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(&icons[0]), TRUE, size, size,
                                         LR_DEFAULTCOLOR);
    std::string image = Resource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(id));
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << size;
    BITMAPINFOHEADER info;
    memcpy(&info, image.data(), sizeof info);
    EXPECT_EQ(info.biWidth, size);
  }

  std::string version = Resource(MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1));
  const std::string key = "VS_VERSION_INFO";
  // Widening each byte on its own is enough here because the key is plain ASCII.
  std::wstring wideKey(key.begin(), key.end());
  size_t at =
      version.find(std::string(reinterpret_cast<const char*>(wideKey.c_str()), wideKey.size() * 2));
  ASSERT_NE(at, std::string::npos);
  // The fixed record follows the key, on a 32-bit boundary.
  size_t fixedAt = (at + (wideKey.size() + 1) * 2 + 3) & ~static_cast<size_t>(3);
  ASSERT_GE(version.size(), fixedAt + sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  memcpy(&fixed, version.data() + fixedAt, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The dialog's version label reads "v1.54 / Tunepost Open".
  EXPECT_EQ(fixed.dwFileVersionMS, (1u << 16) | 54u);
  // The high word is the major version and the low word the minor version, so 1 and 54.
  EXPECT_EQ(fixed.dwProductVersionMS, (1u << 16) | 54u);
}

}  // namespace
