// Loading and saving the settings and the script.
#include "settings/settings_file.h"

#include <memory>

#include "script/math_parser.h"
#include "script/messages.h"
#include "script/script_cycle.h"
#include "settings/notices.h"
#include "settings/profile.h"
#include "settings/profile_text.h"
#include "support/file.h"

ScriptFileRead LastScriptRead;
SettingsFileRead LastSettingsRead;
Text SaveFailure;

const char kMainSection[] = "ICQ client status";
const char kLanguageSectionPrefix[] = "ICQ client status_";
const char kPausedKey[] = "Paused";

namespace {

// Enough for a flag.
constexpr size_t kPausedBuffer = 16;

const char kValueSuffix[] = ".Value";
const char kCaptionSuffix[] = ".Caption";
// Beside the script while a save replaces it, until the settings file has taken its place.
const char kBackupSuffix[] = ".old";

std::vector<Text> PlayStateLabels(const Text& caption) {
  std::vector<Text> labels = ReadItemList(caption);
  labels.resize(3);
  return labels;
}

// Earlier versions kept three templates instead of a script; they become script lines.
Text ConvertOldTemplates(TPS& target) {
  const struct {
    SettingId id;
    const char* variable;
  } templates[] = {{Status, "Status"}, {LongStatus, "Status2"}, {Tray, "Tray"}};
  Text conversion;
  for (const auto& t : templates) {
    if (target.Values[t.id].empty()) continue;
    conversion += Text("\r\n") + t.variable + "=" + ConvertTemplate(target.Values[t.id]);
    target.Values[t.id].clear();
  }
  return conversion;
}

// The script file into the target; a file that cannot be read leaves the target's script
// as it was (the default script after a load).
void ReadScriptFile(TPS& target, const Text& path) {
  LastScriptRead = ScriptFileRead();
  LastScriptRead.path = path;
  LastScriptRead.found = FileExists(path);
  if (!LastScriptRead.found) return;
  LastScriptRead.readable = ReadSharedFile(path, LastScriptRead.bytes);
  if (!LastScriptRead.readable) return;
  LastScriptRead.decoded = DecodeScriptFile(LastScriptRead.bytes);
  target.Script = LastScriptRead.decoded.text;
}

// The file the last read found is the script file of the place read from: what that read
// found holds for it only.
bool ScriptReadFromPlace(const Text& readBase) {
  return LastScriptRead.path == ScriptFileOf(readBase);
}

// The script is the one the last read gave, from the file of the place read from: a save
// leaves that file as it is, or takes it along byte for byte.
bool ScriptUntouched(const Text& script, const Text& readBase) {
  return ScriptReadFromPlace(readBase) && LastScriptRead.readable &&
         TextBeforeNul(script) == LastScriptRead.decoded.text;
}

// A settings file that could not be read is not written over, so such a save writes
// nothing at all.
bool SettingsFileRefused(const Text& readBase) {
  return LastSettingsRead.path == SettingsFileOf(readBase) && !LastSettingsRead.readable;
}

// A file gone since is not asked about: there is nothing left of it to lose. One that
// cannot be read now cannot be compared, and the write meets whatever holds it.
bool ScriptFileChangedSinceRead() {
  if (!FileExists(LastScriptRead.path)) return false;
  if (!LastScriptRead.found) return true;
  Text bytes;
  return ReadSharedFile(LastScriptRead.path, bytes) && bytes != LastScriptRead.bytes;
}

bool Fail(Notice notice, const Text& where) {
  SaveFailure = NoticeText(notice, where);
  return false;
}

Text FolderOf(const Text& base) {
  size_t separator = base.find_last_of("\\/");
  return separator == Text::npos ? base : base.substr(0, separator);
}

// What a save's files became: both replaced, neither, or the script alone when the
// settings file failed after it and the old script could not be put back.
enum class Replaced { Both, Neither, ScriptOnly };

// The script file as it is, kept beside it until the save is whole; with no script file
// there, no copy, and a stale one from an earlier save cut short is gone. The copy is
// replaced whole too: a load that finds it puts it back, so it is never a part.
bool KeepScriptBackup(const Text& scriptPath, const Text& backup, bool& hadScript) {
  hadScript = FileExists(scriptPath);
  if (!hadScript) return RemoveFile(backup);
  Text bytes;
  return ReadSharedFile(scriptPath, bytes) && ReplaceFileBytes(backup, bytes);
}

// Takes back the script a save put in place: the old one from its copy, or none when there
// was none.
bool PutScriptBack(const Text& scriptPath, const Text& backup, bool hadScript) {
  return hadScript ? MoveFileReplacing(backup, scriptPath) : RemoveFile(scriptPath);
}

// Both files' new content is written beside them first, and the old script copied beside
// it; only then does each file take its place, the script first. A failure before the
// script's move changes nothing; a failure of the settings file's move puts the old script
// back, so the save is whole or none at all, unless even that fails.
Replaced ReplaceBoth(const Text& iniPath, const Text& ini, const Text& scriptPath,
                     const Text* script) {
  const Text scriptBackup = scriptPath + kBackupSuffix;
  TFileReplacement iniReplacement(iniPath);
  std::unique_ptr<TFileReplacement> scriptReplacement;
  if (script) scriptReplacement.reset(new TFileReplacement(scriptPath));
  bool hadScript = false;
  bool ready = iniReplacement.Write(ini);
  if (ready && script) {
    ready =
        scriptReplacement->Write(*script) && KeepScriptBackup(scriptPath, scriptBackup, hadScript);
  }
  const bool scriptMoved = ready && script && scriptReplacement->PutInPlace();
  Replaced replaced = Replaced::Neither;
  if (ready && (!script || scriptMoved)) {
    if (iniReplacement.PutInPlace()) {
      replaced = Replaced::Both;
    } else if (scriptMoved && !PutScriptBack(scriptPath, scriptBackup, hadScript)) {
      replaced = Replaced::ScriptOnly;
    }
  }
  // Where the old script could not go back, its copy is all that is left of it.
  if (script && replaced != Replaced::ScriptOnly) RemoveFile(scriptBackup);
  return replaced;
}

// A save cut short (the player ended between its steps) left the old script's copy beside
// the files: the copy is the save's journal. While the settings file's new content still
// waits beside it, the settings file never took its place, so the old script goes back and
// the old pair is whole (the script may or may not have moved yet). Once the settings file
// has taken its place, the script had before it: the new pair is whole and the copy goes.
void SettleCutShortSave(const Text& base) {
  const Text scriptPath = ScriptFileOf(base);
  const Text backup = scriptPath + kBackupSuffix;
  if (!FileExists(backup)) return;
  if (ReplacementPending(SettingsFileOf(base))) {
    MoveFileReplacing(backup, scriptPath);
  } else {
    RemoveFile(backup);
  }
}

// After a save that wrote the script but not the settings file, the file holds the script
// written: that is what OK again compares with, and leaves alone when the dialog's script
// is still the same.
void RememberScriptWritten(const Text& path, const Text& bytes) {
  LastScriptRead = ScriptFileRead();
  LastScriptRead.path = path;
  LastScriptRead.found = true;
  LastScriptRead.bytes = bytes;
  LastScriptRead.decoded = DecodeScriptFile(bytes);
}

}  // namespace

bool ScriptFileKept() {
  return LastScriptRead.found && (!LastScriptRead.readable || LastScriptRead.decoded.cutAtNul);
}

ScriptWriteRisks RisksOfWritingScript(const Text& script) {
  ScriptWriteRisks risks;
  const Text readBase = SettingsReadBase();
  const bool fromPlace = ScriptReadFromPlace(readBase);
  if (SettingsFileRefused(readBase) || (fromPlace && ScriptFileKept()) ||
      ScriptUntouched(script, readBase)) {
    return risks;
  }
  risks.changedOnDisk = fromPlace && ScriptFileChangedSinceRead();
  risks.lostCharacters = LastScriptRead.decoded.unmapped;
  return risks;
}

Text UnreadFilesNotice() {
  Text notice;
  if (!LastSettingsRead.readable)
    notice = NoticeText(Notice::SettingsUnreadable, LastSettingsRead.path);
  if (ScriptFileKept()) {
    if (!notice.empty()) notice += "\r\n\r\n";
    notice +=
        NoticeText(LastScriptRead.readable ? Notice::ScriptCutAtNul : Notice::ScriptUnreadable,
                   LastScriptRead.path);
  }
  return notice;
}

Text ReadSettingKey(const Text& iniPath, const Text& section, const Text& key,
                    const Text& fallback) {
  int32_t size = MinInt(FileSize(iniPath), kSettingKeyLimit);
  if (size < 1) return fallback;
  // An absent key gives its default whole, however small the file and so the buffer.
  if (!ProfileHasKey(section, key, iniPath)) return fallback;
  return ProfileString(section, key, fallback, static_cast<size_t>(size), iniPath);
}

bool WriteSettingKey(const Text& iniPath, const Text& section, const Text& key, const Text& text) {
  Text previous;
  if (FileExists(iniPath) && !ReadSharedFile(iniPath, previous)) return false;
  return ReplaceFileBytes(iniPath, WithProfileKeys(previous, section, {{key, text}}));
}

Text ReadLanguage(const Text& iniPath) {
  Text language = ProfileString(kMainSection, ControlKeyNames(Lang), DefaultSettings.Values[Lang],
                                kLanguageBuffer, iniPath);
  return language.empty() ? "Default" : language;
}

bool ReadPostingPaused() {
  return TextToIntDef(
             ProfileString(kMainSection, kPausedKey, "0", kPausedBuffer, SettingsFilePath()), 0) !=
         0;
}

bool WritePostingPaused(bool paused) {
  const Text base = PauseBase();
  MakeSettingsFolder(base);
  return WriteSettingKey(SettingsFileOf(base), kMainSection, kPausedKey, FlagText(paused));
}

void ReadSettingsFile(TPS& target, const Text& iniPath, const Text& language) {
  // The system's reader gives the defaults for a file it cannot open; whether it could is
  // asked first, with the same patience as for the script.
  Text bytes;
  LastSettingsRead.path = iniPath;
  LastSettingsRead.readable = !FileExists(iniPath) || ReadSharedFile(iniPath, bytes);
  const Text section = kLanguageSectionPrefix + language;
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    target.Captions[id] = ReadSettingKey(
        iniPath, section, ControlKeyNames(id) + Text(kCaptionSuffix), DefaultSettings.Captions[id]);
  }
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    target.Values[id] = ReadSettingKey(iniPath, section, ControlKeyNames(id) + Text(kValueSuffix),
                                       DefaultSettings.Values[id]);
  }
  target.Values[Lang] = language;
  // The plug-in's own texts follow the language read: the Test of a dialog switched to
  // another language speaks it, and the load after the dialog settles it for the run.
  SetMessageLanguage(MessageLanguageFor(language));
  std::vector<Text> labels = PlayStateLabels(target.Captions[VirtPlayState]);
  for (int i = 0; i < 3; ++i) target.PlayStateTexts[i] = labels[static_cast<size_t>(i)];
  target.Captions[About] = kVersionLabel;
  ReadScriptFile(target, ScriptFileBeside(iniPath));
  Text conversion = ConvertOldTemplates(target);
  if (!conversion.empty()) target.Script = conversion;
  // The engine exists between init and quit only; the dialog reads files without one.
  if (ScriptEngine) LoadScriptEngine(*ScriptEngine, target.Script);
}

void LoadSettings() {
  // Loading never fails: what was read up to an error is kept.
  try {
    ForgetSettingsPlace();
    for (const Text& base : {BesideModuleBase(), PlayerFolderBase()}) {
      if (!base.empty()) SettleCutShortSave(base);
    }
    CopySettings(DefaultSettings, CurrentSettings);
    const Text iniPath = SettingsFilePath();
    ReadSettingsFile(CurrentSettings, iniPath, ReadLanguage(iniPath));
  } catch (...) {
  }
}

Text SettingsFileText(const TPS& source, const Text& language, const Text& previous) {
  ProfileKeys keys;
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    keys.emplace_back(ControlKeyNames(id) + Text(kValueSuffix), source.Values[id]);
  }
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    keys.emplace_back(ControlKeyNames(id) + Text(kCaptionSuffix), source.Captions[id]);
  }
  Text text = WithProfileKeys(previous, kMainSection, {{ControlKeyNames(Lang), language}});
  return WithProfileKeys(text, kLanguageSectionPrefix + language, keys);
}

bool SaveSettings() {
  SaveFailure.clear();
  // A script file that could not be read whole stays where it is, and the INI file joins it.
  const Text readBase = SettingsReadBase();
  if (SettingsFileRefused(readBase)) {
    SaveFailure = NoticeText(Notice::SettingsUnreadable, LastSettingsRead.path);
    return false;
  }
  // What the last read found holds for the script file of the place read from only.
  const bool sameFile = ScriptReadFromPlace(readBase);
  const bool keepScript = sameFile && ScriptFileKept();
  const Text base = SaveBase(keepScript);
  // The file read is the one rebuilt, so what it holds besides this save's keys (other
  // languages, keys of newer versions) goes along, wherever the save puts it.
  Text previous;
  if (FileExists(SettingsFileOf(readBase)) && !ReadSharedFile(SettingsFileOf(readBase), previous)) {
    return Fail(Notice::SaveFailed, SettingsFileOf(readBase));
  }
  if (!MakeSettingsFolder(base)) return Fail(Notice::SaveFailed, FolderOf(base));
  const Text ini = SettingsFileText(CurrentSettings, SettingText(Lang), previous);
  // A script the dialog left as it was read stays as its file has it: every character of
  // its own encoding, and whatever was edited in the file since it was read. Moved to
  // another place, it goes there byte for byte.
  const bool untouched = ScriptUntouched(CurrentSettings.Script, readBase);
  const bool scriptStays = keepScript || (untouched && base == readBase);
  Text script;
  if (!scriptStays && !(untouched && ReadSharedFile(ScriptFileOf(readBase), script))) {
    const ScriptEncoding encoding =
        sameFile && LastScriptRead.found ? LastScriptRead.decoded.encoding : ScriptEncoding::Cp1251;
    script = EncodeScriptFile(TextBeforeNul(CurrentSettings.Script), encoding);
  }
  const Replaced replaced =
      ReplaceBoth(SettingsFileOf(base), ini, ScriptFileOf(base), scriptStays ? nullptr : &script);
  if (replaced == Replaced::ScriptOnly) {
    RememberScriptWritten(ScriptFileOf(base), script);
    return Fail(Notice::ScriptSavedSettingsNot, FolderOf(base));
  }
  if (replaced == Replaced::Neither) return Fail(Notice::SaveFailed, FolderOf(base));
  if (!RemoveOlderCopy(base)) {
    const Text other = OtherSettingsBase(base);
    return Fail(Notice::OlderCopyKept, SettingsFileOf(other) + ", " + ScriptFileOf(other));
  }
  return true;
}

Text ConvertTemplate(const Text& templateText) {
  Text result = QuoteLiteral(templateText);
  // In table order, so "%Status2" is replaced before "%Status".
  for (int32_t row = 0; row < kTagCount; ++row) {
    const Text name = TrackTable[row].Name;
    result =
        ReplaceText(result, "%" + name, "\"+TAG" + name + "+\"", kReplaceAll | kReplaceIgnoreCase);
  }
  return result;
}
