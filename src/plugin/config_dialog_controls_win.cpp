// The dialog's controls and DialogSettings: showing captions and values by control kind,
// reading them back, the enabled state, and a language change that rebuilds them all.
#include <vector>

#include "plugin/config_dialog_win.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"
#include "support/window_win.h"

namespace {

// The combos are emptied before captions refill them, because ShowControlCaption only adds items:
// without the reset, a second init (defaults, language change) would list every item twice.
const int32_t kCombos[] = {Lang, CustomQIP, Picture, Status, LongStatus, Tray, DelayV, VirtPlayState};
// The combos whose items are longer than the combo is wide.
const int32_t kWideCombos[] = {Lang, Picture, Status, LongStatus, Tray};
// The width in pixels of the open list of the wide combos, so that their long items show in full.
constexpr WPARAM kDroppedWidth = 300;

HWND Control(HWND dialog, int32_t id) {
  return GetDlgItem(dialog, id);
}

LRESULT SendControl(HWND dialog, int32_t id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

// CB_SELECTSTRING with wParam -1 searches from the first item for one that starts with the value.
// When nothing matches, the value goes into the combo's edit text instead, so a value absent from
// the list still shows.
void ShowComboValue(HWND dialog, int32_t id, const Text& value) {
  // An empty value selects nothing: as a prefix it would match the first item.
  LRESULT found = value.empty() ? CB_ERR
                                : SendControl(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(value.c_str()));
  if (found == CB_ERR) SendControl(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
}

// Items "A" and "B" give "||A||B||": each item is preceded by "||", and one more closes the list.
Text ComboItems(HWND dialog, int32_t id) {
  Text list;
  LRESULT count = SendControl(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count; ++item) {
    LRESULT length = SendControl(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
    // A failed length query (negative CB_ERR) gives a one-byte zeroed buffer, so that item reads
    // as empty. The extra byte holds the terminating zero.
    std::vector<char> buffer = AllocZeroed(static_cast<size_t>(length < 0 ? 0 : length) + 1);
    SendControl(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(buffer.data()));
    list += "||" + TextFromBuffer(buffer.data());
  }
  return list + "||";
}

}  // namespace

// Captions come first because for combos they add the items that values then select among. The
// enabled state comes last, from the freshly shown Enable value.
void InitDialogControls(HWND dialog) {
  for (int32_t id : kCombos) SendControl(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int32_t id : kWideCombos) SendControl(dialog, id, CB_SETDROPPEDWIDTH, kDroppedWidth, 0);
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    ShowControlCaption(dialog, id, DialogSettings.Captions[id]);
  }
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) {
    ShowControlValue(dialog, id, DialogSettings.Values[id]);
  }
  UpdateEnabledState(dialog);
}

// Combo captions are read back as their item lists, so the items loaded for the current language
// go into DialogSettings too.
void ReadDialogControls(HWND dialog) {
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) ReadControlValue(dialog, id);
  for (int32_t id = kFirstSettingId; id <= kLastSettingId; ++id) ReadControlCaption(dialog, id);
}

void ShowControlCaption(HWND dialog, int32_t id, const Text& caption) {
  if (ControlKinds(id) == KindCombo) {
    for (const Text& item : ReadItemList(caption)) {
      SendControl(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    return;
  }
  HWND control = Control(dialog, id);
  if (control) SetWindowTextA(control, ExpandLineBreaks(caption).c_str());
}

void ShowControlValue(HWND dialog, int32_t id, const Text& value) {
  switch (ControlKinds(id)) {
    case KindCheck:
    case KindRadio:
      CheckDlgButton(dialog, id, ValueChecked(id, value) ? BST_CHECKED : BST_UNCHECKED);
      break;
    case KindCombo:
      ShowComboValue(dialog, id, ValueText(id, value));
      break;
    case KindScript:
      SendControl(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(DialogSettings.Script.c_str()));
      break;
    case KindLabel:
    case KindGroup:
      break;
  }
}

void ReadControlValue(HWND dialog, int32_t id) {
  switch (ControlKinds(id)) {
    case KindCheck:
    case KindRadio:
      DialogSettings.Values[id] = FlagText(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      break;
    case KindCombo:
      // The combo's edit text is kept, not the selected index, so a typed value that is not in the
      // list survives.
      DialogSettings.Values[id] = EscapeLineBreaks(WindowText(Control(dialog, id)));
      break;
    case KindScript:
      DialogSettings.Script = WindowText(Control(dialog, id));
      break;
    case KindLabel:
    case KindGroup:
      break;
  }
}

void ReadControlCaption(HWND dialog, int32_t id) {
  switch (ControlKinds(id)) {
    case KindCombo:
      DialogSettings.Captions[id] = ComboItems(dialog, id);
      break;
    case KindScript:
      // The script edit has no caption of its own; its text lives in DialogSettings.Script.
      DialogSettings.Captions[id] = Text();
      break;
    default:
      DialogSettings.Captions[id] = EscapeLineBreaks(WindowCaption(Control(dialog, id)));
      break;
  }
}

void UpdateEnabledState(HWND dialog) {
  bool enabled = ValueChecked(Enable, DialogSettings.Values[Enable]);
  // The loop starts past Enable so that the user can always switch the plug-in back on.
  for (int32_t id = kFirstSettingId + 1; id <= kLastSettingId; ++id) EnableControl(dialog, id, enabled);
  // CustomQIP follows AllQIPNo alone and overrides what the loop set, even while Enable is off.
  EnableControl(dialog, CustomQIP, ValueChecked(AllQIPNo, DialogSettings.Values[AllQIPNo]));
}

void EnableControl(HWND dialog, int32_t id, bool enabled) {
  HWND control = Control(dialog, id);
  // Ids with no live control in the template are skipped.
  if (IsLiveWindow(control)) EnableWindow(control, enabled);
}

// Defaults are laid down first, so settings the language's file lacks keep their defaults. Values
// edited in the dialog but not yet read back are replaced as well.
void ChangeLanguage(HWND dialog) {
  CopySettings(DefaultSettings, DialogSettings);
  const Text language = EscapeLineBreaks(WindowText(Control(dialog, Lang)));
  ReadSettingsFile(DialogSettings, SettingsFilePath(), language);
  InitDialogControls(dialog);
}
