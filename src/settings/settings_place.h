// Where the settings file and the script file live. Each place is named by its base path, to
// which ".ini" and ".script" are added: beside the module (the module's own path), or, for a
// module whose folder cannot be written (Program Files), the same name in the Plugins
// subfolder of the player's settings folder. A save puts both files in one place.
#pragma once

#include "support/text.h"

// The full path of the module file; both files are named after it.
extern Text ModulePath;
// The player's own settings folder, as the player tells it; empty when it does not.
extern Text PlayerSettingsFolder;

// The two files of a place.
Text SettingsFileOf(const Text& base);
Text ScriptFileOf(const Text& base);
// The script file that goes with a settings file: beside it, of the same name.
Text ScriptFileBeside(const Text& settingsFile);

Text BesideModuleBase();
// Empty when the player names no settings folder.
Text PlayerFolderBase();

// Where the files are read from: the player's folder copy when its settings file is there
// (a save beside the module removes it, so it is always the newer); else the files beside
// the module when they exist and can be read; else where a save would put them.
Text SettingsReadBase();
// The two files read from.
Text SettingsFilePath();
Text ScriptFilePath();
// Where the pause is written: into the settings file read from, so that the key stays with
// the settings; a file of its own elsewhere would be preferred at the next load and hide them.
Text PauseBase();
// Where a save puts both files: where they were read from while the script file there is to
// be kept as it is (the settings file joins it), else SettingsWriteBase().
Text SaveBase(bool scriptKept);
// Where the plug-in keeps files of its own beside the settings (the restore journal): where
// the settings are read from, unless that is the module's folder and it cannot be written
// (files an installer put there); then where a save would put them. The same from load to
// load: a save into the player's folder makes that the place read from.
Text SettingsKeepBase();
// Where a save puts both files: beside the module while its folder can be written, else the
// player's folder.
Text SettingsWriteBase();
// The other place than base; empty when there is none.
Text OtherSettingsBase(const Text& base);

// Makes the folder of the place when it is the player's (its Plugins subfolder may be new).
bool MakeSettingsFolder(const Text& base);
// After a save into base: the copy in the other place that a later load would prefer is
// removed, its settings file first. False when that file stays, and with it the copy a load
// prefers.
bool RemoveOlderCopy(const Text& base);
// A new load asks the module's folder again whether it can be written; until then the
// answer is kept (one write probe per load, however often a place is asked for).
void ForgetSettingsPlace();
