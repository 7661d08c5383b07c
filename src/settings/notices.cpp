// The texts of the plug-in's own messages.
#include "settings/notices.h"

const char kNoticeTitle[] = "ICQ client status";

namespace {

const struct {
  Notice notice;
  const char* text;
} kNotices[] = {
    {Notice::SaveFailed,
     "Настройки не сохранены: не удалось записать файлы настроек и скрипта в\r\n%1\r\n\r\n"
     "Окно настроек остаётся открытым со всеми изменениями: устраните причину и нажмите OK "
     "ещё раз или нажмите Cancel."},
    {Notice::OlderCopyKept,
     "Настройки сохранены, но не удалось удалить их старую копию, которая была бы прочитана "
     "при следующем запуске:\r\n%1\r\n\r\nУдалите её и нажмите OK ещё раз."},
    {Notice::SettingsUnreadable,
     "Файл настроек не удалось прочитать (возможно, его держит открытым другая программа):\r\n"
     "%1\r\n\r\nМодуль работает с настройками по умолчанию. Этот файл не будет перезаписан, "
     "поэтому OK не сохранит изменения: закройте окно кнопкой Cancel, и при следующем запуске "
     "модуль прочитает файл снова."},
    {Notice::ScriptUnreadable,
     "Файл скрипта не удалось прочитать (возможно, его держит открытым другая программа):\r\n"
     "%1\r\n\r\nМодуль работает со скриптом по умолчанию. Этот файл не будет перезаписан: OK "
     "сохранит настройки, но не скрипт."},
    {Notice::ScriptCutAtNul,
     "В файле скрипта есть нулевой байт, прочитана только часть до него:\r\n%1\r\n\r\n"
     "Этот файл не будет перезаписан: OK сохранит настройки, но не скрипт."},
    {Notice::ScriptUnmapped,
     "Символов файла скрипта, которых нет в кодировке Windows-1251 и которые заменены знаком "
     "\"?\": %1."},
};

}  // namespace

Text NoticeText(Notice notice, const Text& detail) {
  for (const auto& entry : kNotices) {
    if (entry.notice == notice) return ReplaceText(entry.text, "%1", detail, kReplaceAll);
  }
  return Text();
}
