// The configuration dialog's procedure: what each button and setting control does when
// the user works it. The dialog edits DialogSettings only; OK alone copies them back and
// saves them.
#include "plugin/config_dialog_win.h"

#include <shellapi.h>

#include "settings/notices.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"
#include "support/file.h"

// The user's guide, which the installer puts beside the module, in the dialog's language:
// a web page, and the same guide as text for where the page is missing (a copy by hand) or
// no program opens web pages.
const char kGuideRussian[] = "gen_tunepost-guide-ru";
const char kGuideEnglish[] = "gen_tunepost-guide-en";

namespace {

// What "?" says when no program opened the guide, in the guide's language: where the guide
// is, so that the user can open it, or where it belongs when it is not there (%1: the paths).
// Russian first, then English.
struct GuideTexts {
  const char* notOpened;
  const char* missing;
};
const GuideTexts kGuideTexts[] = {
    {"Не удалось открыть руководство пользователя: нет программы, которая открыла бы его. "
     "Откройте файл сами:\r\n%1",
     "Руководство пользователя не найдено. Установщик кладёт его рядом с модулем:\r\n%1"},
    {"The user's guide could not be opened: no program opened it. Open the file "
     "yourself:\r\n%1",
     "The user's guide is not there. The installer puts it beside the plug-in:\r\n%1"},
};

// Posted when the dialog opens, so that a notice shows over the dialog, not before it.
constexpr UINT kShowNoticeMessage = WM_APP + 1;

void Tell(HWND dialog, const Text& message) {
  MessageBoxA(dialog, message.c_str(), kNoticeTitle, MB_OK | MB_ICONWARNING);
}

// No is the default button: a hurried Enter keeps the file, and the dialog its edits.
bool Ask(HWND dialog, const Text& question) {
  return MessageBoxA(dialog, question.c_str(), kNoticeTitle,
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Asked before anything is written, so that a No leaves both files as they are.
bool UserLetsTheScriptBeWritten(HWND dialog) {
  const ScriptWriteRisks risks = RisksOfWritingScript(DialogSettings.Script);
  if (risks.changedOnDisk &&
      !Ask(dialog, NoticeText(Notice::ScriptChangedOnDisk, LastScriptRead.path))) {
    return false;
  }
  return risks.lostCharacters == 0 || Ask(dialog, NoticeText(Notice::ScriptCharactersLost,
                                                             std::to_string(risks.lostCharacters)));
}

// A save that fails, or that the user holds back, leaves the dialog open with everything
// typed, so that nothing is lost while the user sees to the cause.
void AcceptDialog(HWND dialog) {
  ReadDialogControls(dialog);
  if (!UserLetsTheScriptBeWritten(dialog)) return;
  CopySettings(DialogSettings, CurrentSettings);
  if (!SaveSettings()) {
    Tell(dialog, SaveFailure);
    return;
  }
  LoadSettings();
  EndDialog(dialog, IDOK);
}

void RestoreDefaults(HWND dialog) {
  CopySettings(DefaultSettings, DialogSettings);
  InitDialogControls(dialog);
}

bool IsRussianDialog() {
  return SameText(DialogSettings.Values[Lang], "Russian");
}

Text GuidePath(const char* extension) {
  return DirectoryOfPath(ModulePath) + (IsRussianDialog() ? kGuideRussian : kGuideEnglish) +
         extension;
}

// The guide's own language, as GuidePath picks it.
const GuideTexts& GuideTextsOfDialog() {
  return kGuideTexts[IsRussianDialog() ? 0 : 1];
}

// ShellExecute answers more than 32 when it started a program.
bool Started(HINSTANCE result) {
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool OpenWithItsProgram(HWND dialog, const Text& path) {
  return FileExists(path) &&
         Started(ShellExecuteA(dialog, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

// Notepad is on every Windows, and reads the text guide (UTF-8 with its mark) as it is.
bool OpenInNotepad(HWND dialog, const Text& path) {
  const Text argument = "\"" + path + "\"";
  return FileExists(path) && Started(ShellExecuteA(dialog, "open", "notepad.exe", argument.c_str(),
                                                   nullptr, SW_SHOWNORMAL));
}

// The paths the user can open by hand, or where the guide belongs when neither is there.
Text GuideNotOpenedText(const Text& page, const Text& text) {
  const GuideTexts& texts = GuideTextsOfDialog();
  Text paths;
  for (const Text& path : {page, text}) {
    if (FileExists(path)) paths += (paths.empty() ? "" : "\r\n") + path;
  }
  if (paths.empty()) return ReplaceText(texts.missing, "%1", page, kReplaceAll);
  return ReplaceText(texts.notOpened, "%1", paths, kReplaceAll);
}

// "?" never does nothing: the web page, else the text guide with the program registered for
// text, else in Notepad (a Windows without a browser, or with the page's file type taken by
// nothing), else a message that says where the guide is.
void OpenHelpPage(HWND dialog) {
  const Text page = GuidePath(".html"), text = GuidePath(".txt");
  if (OpenWithItsProgram(dialog, page) || OpenWithItsProgram(dialog, text) ||
      OpenInNotepad(dialog, text)) {
    return;
  }
  MessageBoxA(dialog, GuideNotOpenedText(page, text).c_str(), kNoticeTitle,
              MB_OK | MB_ICONINFORMATION);
}

// The template puts all four radio buttons in one group, so a click on one of them
// unchecks the other pair as well; that pair is shown again as DialogSettings hold it,
// or OK would save both of its values as cleared.
void ShowPairAgain(HWND dialog, int32_t first, int32_t second) {
  ShowControlValue(dialog, first, DialogSettings.Values[first]);
  ShowControlValue(dialog, second, DialogSettings.Values[second]);
}

// The account switch: one of the two, stored at once since the account combo's enabled
// state follows it.
void ChooseAccounts(HWND dialog, int32_t id) {
  CheckRadioButton(dialog, AllQIP, AllQIPNo, id);
  DialogSettings.Values[AllQIP] = FlagText(false);
  DialogSettings.Values[AllQIPNo] = FlagText(false);
  ReadControlValue(dialog, id);
  ShowPairAgain(dialog, IfPicture, IfAny);
  UpdateEnabledState(dialog);
}

// The condition switch: whatever state the click left, exactly one of the two stays
// checked, the clicked one. It is stored at once too, for the account switch to show it
// again.
void ChooseCondition(HWND dialog, int32_t id) {
  bool any = id == IfPicture ? IsDlgButtonChecked(dialog, IfPicture) == 0
                             : IsDlgButtonChecked(dialog, IfAny) == 1;
  CheckDlgButton(dialog, IfPicture, static_cast<UINT>(ChooseInt(any, BST_UNCHECKED, BST_CHECKED)));
  CheckDlgButton(dialog, IfAny, static_cast<UINT>(ChooseInt(any, BST_CHECKED, BST_UNCHECKED)));
  ReadControlValue(dialog, IfPicture);
  ReadControlValue(dialog, IfAny);
  ShowPairAgain(dialog, AllQIP, AllQIPNo);
  UpdateEnabledState(dialog);
}

void OnCommand(HWND dialog, int32_t id, int32_t notification) {
  if (id == kOkButton) AcceptDialog(dialog);
  if (id == kCancelButton) EndDialog(dialog, IDCANCEL);
  if (id == kDefaultButton) RestoreDefaults(dialog);
  if (id == kHelpButton) OpenHelpPage(dialog);
  if (id == kTestButton) RunScriptTest(dialog);
  if (id == kResetButton) ResetStatusTexts();
  if (id == Lang && notification == CBN_SELCHANGE) ChangeLanguage(dialog);
  if (id == AllQIP || id == AllQIPNo) ChooseAccounts(dialog, id);
  if (id == IfPicture || id == IfAny) ChooseCondition(dialog, id);
  if (id == Enable) {
    ReadControlValue(dialog, Enable);
    UpdateEnabledState(dialog);
  }
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The host is not C++: nothing may be thrown out of the dialog.
  try {
    if (message == WM_INITDIALOG) {
      InitDialogControls(dialog);
      SetFocus(GetDlgItem(dialog, Enable));
      if (!UnreadFilesNotice().empty()) PostMessageA(dialog, kShowNoticeMessage, 0, 0);
    }
    if (message == kShowNoticeMessage) Tell(dialog, UnreadFilesNotice());
    if (message == WM_COMMAND) {
      OnCommand(dialog, static_cast<int32_t>(LOWORD(wParam)), static_cast<int32_t>(HIWORD(wParam)));
    }
  } catch (...) {
  }
  return FALSE;
}
