// The texts of the plug-in's own messages.
#include "settings/notices.h"

#include "script/messages.h"

// The caption of every message box that shows a notice. It is one text for both languages, unlike
// the table's entries.
const char kNoticeTitle[] = "ICQ client status";

namespace {

// The Russian texts are the system's own; English is for every other language in use.
const struct {
  // The key that NoticeText matches. Each of the sixteen Notice values has one entry, and the
  // lookup stops at the first match in table order, so a second entry for the same notice would
  // never be shown.
  Notice notice;
  // The Russian text, used when the message language is Russian. Each "%1" in it marks where the
  // caller's detail goes. Entries without "%1", such as the menu entries and tray tips, ignore the
  // detail.
  const char* text;
  // The text for every other message language. It needs the same "%1" markers as the Russian text,
  // or the detail would appear in only one of the two languages.
  const char* english;
} kNotices[] = {
    {Notice::SaveFailed,
     "Настройки не сохранены: не удалось записать файлы настроек и скрипта в\r\n%1\r\n\r\n"
     "Окно настроек остаётся открытым со всеми изменениями: устраните причину и нажмите OK "
     "ещё раз или нажмите Cancel.",
     "Settings not saved: the settings and script files could not be written to\r\n%1\r\n\r\n"
     "The settings window stays open with all your changes: remove the cause and press OK "
     "again, or press Cancel."},
    {Notice::OlderCopyKept,
     "Настройки сохранены, но не удалось удалить их старую копию, которая была бы прочитана "
     "при следующем запуске:\r\n%1\r\n\r\nУдалите её и нажмите OK ещё раз.",
     "Settings saved, but their older copy, which the next start would read instead, could not "
     "be removed:\r\n%1\r\n\r\nRemove it and press OK again."},
    {Notice::SettingsUnreadable,
     "Файл настроек не удалось прочитать (возможно, его держит открытым другая программа):\r\n"
     "%1\r\n\r\nМодуль работает с настройками по умолчанию. Этот файл не будет перезаписан, "
     "поэтому OK не сохранит изменения: закройте окно кнопкой Cancel, и при следующем запуске "
     "модуль прочитает файл снова.",
     "The settings file could not be read (another program may hold it open):\r\n"
     "%1\r\n\r\nThe plug-in works with the default settings. This file will not be written "
     "over, so OK will not save your changes: close the window with Cancel, and at the next start "
     "the plug-in reads the file again."},
    {Notice::ScriptUnreadable,
     "Файл скрипта не удалось прочитать (возможно, его держит открытым другая программа):\r\n"
     "%1\r\n\r\nМодуль работает со скриптом по умолчанию. Этот файл не будет перезаписан: OK "
     "сохранит настройки, но не скрипт.",
     "The script file could not be read (another program may hold it open):\r\n"
     "%1\r\n\r\nThe plug-in works with the default script. This file will not be written "
     "over: OK saves the settings, but not the script."},
    {Notice::ScriptCutAtNul,
     "В файле скрипта есть нулевой байт, прочитана только часть до него:\r\n%1\r\n\r\n"
     "Этот файл не будет перезаписан: OK сохранит настройки, но не скрипт.",
     "The script file holds a zero byte; only the part before it was read:\r\n%1\r\n\r\n"
     "This file will not be written over: OK saves the settings, but not the script."},
    {Notice::ScriptUnmapped,
     "Символов файла скрипта, которых нет в кодировке Windows-1251 и которые заменены знаком "
     "\"?\": %1.",
     "Characters of the script file that code page Windows-1251 lacks and that were replaced "
     "by \"?\": %1."},
    {Notice::ScriptChangedOnDisk,
     "Файл скрипта изменён другой программой после того, как модуль его прочитал:\r\n%1\r\n\r\n"
     "Записать поверх него скрипт из окна настроек? Нет: файл останется как есть, окно "
     "настроек останется открытым.",
     "Another program changed the script file after the plug-in read it:\r\n%1\r\n\r\n"
     "Write the script of the settings window over it? No: the file stays as it is, and the "
     "settings window stays open."},
    {Notice::ScriptCharactersLost,
     "В файле скрипта есть символы, которых нет в кодировке Windows-1251 (%1). После "
     "сохранения на их месте останется знак \"?\".\r\n\r\nСохранить скрипт?",
     "The script file holds characters that code page Windows-1251 lacks (%1). Once saved, "
     "each of them is \"?\".\r\n\r\nSave the script?"},
    {Notice::ScriptSavedSettingsNot,
     "Скрипт сохранён, а файл настроек записать не удалось:\r\n%1\r\n\r\nОкно настроек "
     "остаётся открытым: устраните причину и нажмите OK ещё раз или нажмите Cancel.",
     "The script was saved, but the settings file could not be written:\r\n%1\r\n\r\n"
     "The settings window stays open: remove the cause and press OK again, or press Cancel."},
    {Notice::AnotherPlayerPosts, "Tunepost Open: статусы ведёт другой запущенный проигрыватель",
     "Tunepost Open: another running player keeps the statuses"},
    {Notice::PauseEntry, "Приостановить запись в статус (Tunepost Open)",
     "Pause posting to the status (Tunepost Open)"},
    {Notice::ResumeEntry, "Возобновить запись в статус (Tunepost Open)",
     "Resume posting to the status (Tunepost Open)"},
    {Notice::PausedTip, "Tunepost Open: запись в статус приостановлена",
     "Tunepost Open: posting is paused"},
    {Notice::JournalHeldTip,
     "Tunepost Open: статус не изменён, журнал прошлого запуска занят другой программой",
     "Tunepost Open: status not changed, another program holds the last run's journal"},
    {Notice::JournalFailedTip,
     "Tunepost Open: статус не изменён, не удалось записать журнал восстановления",
     "Tunepost Open: status not changed, the restore journal could not be written"},
    {Notice::RnqTextsRefusedTip,
     "Tunepost Open: статус R&Q оставлен как есть — в тексте символы вне кодировки или нет "
     "картинки",
     "Tunepost Open: R&Q status left as it is - its text has characters outside the code "
     "page, or no picture"},
};

}  // namespace

// A linear scan of a table of sixteen entries, so each call costs at most sixteen comparisons and
// needs no index.
Text NoticeText(Notice notice, const Text& detail) {
  for (const auto& entry : kNotices) {
    if (entry.notice != notice) continue;
    // The language is asked at each call and not kept, so the text follows whatever
    // CurrentMessageLanguage reports at the moment the notice is built.
    const bool russian = CurrentMessageLanguage() == MessageLanguage::kRussian;
    // Every "%1" is replaced, not just the first. For example, ScriptUnmapped with the detail "3"
    // ends in "replaced by "?": 3.". An empty detail removes the marker, and a text without a
    // marker comes back unchanged.
    return ReplaceText(russian ? entry.text : entry.english, "%1", detail, kReplaceAll);
  }
  // A Notice with no entry in the table gives an empty text.
  return Text();
}
