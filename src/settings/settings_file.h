// The settings file (an INI file, one section per language) and the script file beside it:
// loading them into the live record and the script engine, saving the live record, and
// turning old-format status templates into script lines. Where the two files live is
// settings_place.h's to say.
#pragma once

#include <memory>

#include "settings/script_file_format.h"
#include "settings/settings_model.h"
#include "settings/settings_place.h"
#include "support/text.h"

// The main section holds the language, the pause once the user has paused posting, and
// whatever else the file keeps there; each language has a section of its own.
extern const char kMainSection[];
extern const char kLanguageSectionPrefix[];
extern const char kPausedKey[];
// A key of a language section is read through a buffer at most this large, so a value
// yields at most one character less.
constexpr int32_t kSettingKeyLimit = 10240;
constexpr size_t kLanguageBuffer = 1024;

// What the last read of the script file found, kept until the next read: the save writes
// the script back in the encoding it came in, and never over a file it could not read
// whole; the dialog tells the user about such a file, the Test report about "?" put in.
struct ScriptFileRead {
  Text path;
  bool found = false;     // the file existed
  bool readable = true;   // it could be opened and read
  Text bytes;             // all of them, to tell whether another program saved it since
  DecodedScript decoded;  // what its bytes gave
};
extern ScriptFileRead LastScriptRead;
// Whether a save must leave the script file as it is.
bool ScriptFileKept();
// What a save of this script (the dialog's) would lose, asked before anything is written.
// Empty when the save would write no script of its own: the script is the one read, or
// its file is kept.
struct ScriptWriteRisks {
  // Another program saved the file since it was read, or made it where there was none:
  // the save would write over that.
  bool changedOnDisk = false;
  // Characters of the file as read that code page 1251 lacks: "?" from the save on.
  int32_t lostCharacters = 0;
};
ScriptWriteRisks RisksOfWritingScript(const Text& script);
// What the last read of the settings file found, kept until the next read: a file that
// existed but could not be read gave the defaults, and is not written over.
struct SettingsFileRead {
  Text path;
  bool readable = true;
};
extern SettingsFileRead LastSettingsRead;
// The notices for the files that could not be read whole; empty when both were.
Text UnreadFilesNotice();

// The message of the last save that failed, naming where it could not write; empty after
// one that worked.
extern Text SaveFailure;

void LoadSettings();
// False when the files could not be written in one place; SaveFailure says why.
bool SaveSettings();
void ReadSettingsFile(TPS& target, const Text& iniPath, const Text& language);
// The INI text with the main section's language and the language section's keys set from
// the source; every other line of the previous text stays as it was.
Text SettingsFileText(const TPS& source, const Text& language, const Text& previous);
Text ReadSettingKey(const Text& iniPath, const Text& section, const Text& key,
                    const Text& fallback);
// One key set in the file, which is rebuilt and replaced whole like a save's; false when it
// could not be read or written.
bool WriteSettingKey(const Text& iniPath, const Text& section, const Text& key, const Text& text);
Text ConvertTemplate(const Text& templateText);
// The language named in the file's main section: "Default" when the key is there but empty.
Text ReadLanguage(const Text& iniPath);
// Whether the user paused posting from the player's menu; files that never were paused have
// no such key and read as not paused.
bool ReadPostingPaused();
// Written at once, where the settings are saved, so the pause outlives the player.
bool WritePostingPaused(bool paused);
