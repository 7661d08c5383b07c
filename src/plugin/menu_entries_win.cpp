// The plug-in's entries in the player's main menu: their ids, their Unicode texts, and the
// picks that reach the host window from either place the menu shows.
#include "plugin/menu_entries_win.h"

#include <vector>

#include "plugin/gen_tunepost.h"
#include "settings/settings_model.h"

const char kMenuEntryText[] = "ICQ client status (Tunepost Open)";

namespace {

// The code page of the plug-in's own texts, whatever the system's ANSI code page is: an
// entry added with the ANSI functions would be read in the latter and turn into other letters.
constexpr UINT kTextCodePage = 1251;

struct EntryIds {
  UINT settings = 0;
  UINT pause = 0;
};
// 0 until settled; module-wide from the first init to the module's unload.
EntryIds Ids;

// A command id is a menu item's 16-bit identifier: anything else is no id the player handed
// out, and the fixed one serves.
UINT HandedOutId(UINT fallback) {
  const LRESULT id = HostQuery(IPC_REGISTER_LOWORD_COMMAND, 0);
  return id > 0 && id <= 0xFFFF ? static_cast<UINT>(id) : fallback;
}

// The entry's text in UTF-16 with its closing NUL. A vector, not std::wstring: the module
// links no wide string of the runtime.
std::vector<wchar_t> WideText(const Text& text) {
  const int length = static_cast<int>(text.size());
  const int count =
      length == 0 ? 0 : MultiByteToWideChar(kTextCodePage, 0, text.data(), length, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<size_t>(count > 0 ? count : 0) + 1, L'\0');
  if (count > 0) MultiByteToWideChar(kTextCodePage, 0, text.data(), length, wide.data(), count);
  return wide;
}

UINT PauseFlags(bool paused) {
  return MF_STRING | (paused ? MF_CHECKED : MF_UNCHECKED);
}

bool EntriesWanted(HMENU menu) {
  return menu && SettingChecked(AddInMenu);
}

}  // namespace

void SettleMenuEntryIds() {
  if (Ids.settings != 0) return;
  Ids.settings = HandedOutId(kMenuCommandId);
  Ids.pause = HandedOutId(kPauseCommandId);
}

void AddMenuEntries(HMENU menu, const Text& pauseText, bool paused) {
  if (!EntriesWanted(menu) || Ids.settings == 0) return;
  AppendMenuW(menu, MF_STRING, Ids.settings, WideText(kMenuEntryText).data());
  AppendMenuW(menu, PauseFlags(paused), Ids.pause, WideText(pauseText).data());
}

void RemoveMenuEntries(HMENU menu) {
  if (!EntriesWanted(menu) || Ids.settings == 0) return;
  DeleteMenu(menu, Ids.settings, MF_BYCOMMAND);
  DeleteMenu(menu, Ids.pause, MF_BYCOMMAND);
}

void ShowPauseEntry(HMENU menu, const Text& pauseText, bool paused) {
  if (!EntriesWanted(menu) || Ids.pause == 0) return;
  ModifyMenuW(menu, Ids.pause, MF_BYCOMMAND | PauseFlags(paused), Ids.pause,
              WideText(pauseText).data());
}

MenuPick PickedEntry(UINT message, WPARAM wParam) {
  UINT id = 0;
  if (message == WM_COMMAND && HIWORD(wParam) == 0) id = LOWORD(wParam);
  if (message == WM_SYSCOMMAND) id = static_cast<UINT>(wParam);
  if (id == 0) return MenuPick::None;
  if (id == Ids.settings) return MenuPick::Settings;
  if (id == Ids.pause) return MenuPick::Pause;
  return MenuPick::None;
}
