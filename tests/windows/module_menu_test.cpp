// The plug-in's entries in the player's menus read whole whatever the system's code page: the
// player's menus are Unicode, the entries' texts code page 1251. This suite runs under code
// page 1252 too, where a text handed over in the system's code page would turn Latin.
#include <gtest/gtest.h>

#include <string>

#include "module_fixture.h"
#include "standin_session.h"

namespace {

// The text of the entry at index in the taskbar's "Winamp" submenu, each time the player
// logged that submenu.
Lines SystemMenuTexts(const Lines& log, int index) {
  const std::string prefix = "sysmenu index=" + std::to_string(index) + " ";
  Lines texts;
  for (const std::string& line : log) {
    if (StartsWith(line, prefix)) texts.push_back(line.substr(line.find(" text=") + 1));
  }
  return texts;
}

// Both entries, and the pause entry's text as picking it changes it, in the main menu that is
// also the taskbar's "Winamp" submenu (the player logs the latter's texts in UTF-8).
TEST(ModuleMenuTexts, TheEntriesKeepTheirLettersWhateverTheCodePage) {
  StandinSession session;
  InstallObservedModule(session);
  ASSERT_EQ(session.Run(kKinoPlaylist, "system-menu\npick 8\nsystem-menu\n"), 0u);
  const Lines log = session.Log();
  EXPECT_EQ(SystemMenuTexts(log, 7), (Lines{"text=\"ICQ client status (Tunepost Open)\"",
                                            "text=\"ICQ client status (Tunepost Open)\""}));
  EXPECT_EQ(SystemMenuTexts(log, 8),
            (Lines{u8"text=\"Приостановить запись в статус (Tunepost Open)\"",
                   u8"text=\"Возобновить запись в статус (Tunepost Open)\""}));
}

}  // namespace
