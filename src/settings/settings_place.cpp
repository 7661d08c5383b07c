// The choice between the two places the settings may live in, and the write probe of the
// module's folder behind it.
#include "settings/settings_place.h"

#include "support/file.h"

Text ModulePath;
Text PlayerSettingsFolder;

namespace {

const char kSettingsExtension[] = ".ini";
const char kScriptExtension[] = ".script";

// The module folder's write probe: its answer and the folder it was made for, from the
// first question after a load to the next load.
struct WriteProbe {
  Text folder;
  bool made = false;
  bool writable = false;
};
WriteProbe gProbe;

Text Separator() {
  return ModulePath.find('\\') == Text::npos && ModulePath.find('/') != Text::npos ? "/" : "\\";
}

size_t NameStart(const Text& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == Text::npos ? 0 : separator + 1;
}

Text PlayerPluginsFolder() {
  if (PlayerSettingsFolder.empty()) return Text();
  Text folder = PlayerSettingsFolder;
  if (folder.back() != '\\' && folder.back() != '/') folder += Separator();
  return folder + "Plugins";
}

bool ModuleFolderWritable() {
  const Text folder = ModulePath.substr(0, NameStart(ModulePath));
  if (!gProbe.made || gProbe.folder != folder) {
    gProbe.folder = folder;
    gProbe.writable = FolderWritable(folder);
    gProbe.made = true;
  }
  return gProbe.writable;
}

bool HasFiles(const Text& base) {
  return !base.empty() && (FileExists(SettingsFileOf(base)) || FileExists(ScriptFileOf(base)));
}

// Some file of the place exists and opens: files that other programs hold open only for a
// moment count, and what cannot be read at all (no rights) does not.
bool HasReadableFiles(const Text& base) {
  if (base.empty()) return false;
  for (const char* extension : {kSettingsExtension, kScriptExtension}) {
    if (FileExists(base + extension) && SharedFileReadable(base + extension)) return true;
  }
  return false;
}

// The player's copy is read first whenever its settings file is there, also while another
// program holds it; a script alone does not make it win. Saves always write the settings
// file, so a script alone is only what a removal cut short leaves.
bool PlayerCopyWins(const Text& player) {
  return !player.empty() && FileExists(SettingsFileOf(player));
}

// The settings file first, since it alone makes a place win: a removal cut short leaves
// either the whole copy or a script that no load reads.
bool RemoveFiles(const Text& base) {
  for (const char* extension : {kSettingsExtension, kScriptExtension}) {
    const Text path = base + extension;
    if (FileExists(path) && !RemoveFile(path)) return false;
  }
  return true;
}

}  // namespace

Text SettingsFileOf(const Text& base) {
  return base + kSettingsExtension;
}

Text ScriptFileOf(const Text& base) {
  return base + kScriptExtension;
}

Text ScriptFileBeside(const Text& settingsFile) {
  const size_t extension = sizeof kSettingsExtension - 1;
  return ScriptFileOf(settingsFile.substr(0, settingsFile.size() - extension));
}

Text BesideModuleBase() {
  return ModulePath;
}

Text PlayerFolderBase() {
  Text folder = PlayerPluginsFolder();
  return folder.empty() ? Text() : folder + Separator() + ModulePath.substr(NameStart(ModulePath));
}

Text SettingsReadBase() {
  // The player's copy is the newer whenever it exists, also while another program holds it:
  // passing over it for an older copy would lose it at the next save.
  const Text player = PlayerFolderBase();
  if (PlayerCopyWins(player)) return player;
  if (HasReadableFiles(BesideModuleBase())) return BesideModuleBase();
  return SettingsWriteBase();
}

Text SettingsFilePath() {
  return SettingsFileOf(SettingsReadBase());
}

Text ScriptFilePath() {
  return ScriptFileOf(SettingsReadBase());
}

Text PauseBase() {
  return SettingsReadBase();
}

Text SaveBase(bool scriptKept) {
  return scriptKept ? SettingsReadBase() : SettingsWriteBase();
}

Text SettingsKeepBase() {
  const Text read = SettingsReadBase();
  return read == BesideModuleBase() && !ModuleFolderWritable() ? SettingsWriteBase() : read;
}

Text SettingsWriteBase() {
  const Text player = PlayerFolderBase();
  return player.empty() || ModuleFolderWritable() ? BesideModuleBase() : player;
}

Text OtherSettingsBase(const Text& base) {
  return base == BesideModuleBase() ? PlayerFolderBase() : BesideModuleBase();
}

bool MakeSettingsFolder(const Text& base) {
  return base != PlayerFolderBase() || MakeFolder(PlayerPluginsFolder());
}

bool RemoveOlderCopy(const Text& base) {
  // Only the player's copy is ever read before the files beside the module.
  const Text player = PlayerFolderBase();
  if (base == player || !HasFiles(player)) return true;
  // A script left alone is harmless and goes at the next save.
  return RemoveFiles(player) || !PlayerCopyWins(player);
}

void ForgetSettingsPlace() {
  gProbe = WriteProbe();
}
