// Text and position rules of the drivers.
#include "messenger/driver_rules.h"

#include "settings/settings_model.h"

const char kEllipsis[] = "\x85";

// "%Status2" goes first because "%Status" also matches its start and would leave a stray "2" after
// the short text.
Text SubstituteSavedStatus(const TClient& slot, const Text& text) {
  const TStatus& saved = slot.Saved[slot.SavedIndex];
  const int flags = kReplaceAll | kReplaceIgnoreCase;
  return ReplaceText(ReplaceText(text, "%Status2", saved.Status2, flags), "%Status", saved.Status,
                     flags);
}

Text ShortStatusText(const Text& text) {
  if (text.size() <= kShortStatusLimit) return text;
  // A 25-character text becomes its first 19 characters and the ellipsis, 20 in all.
  return text.substr(0, kShortStatusLimit - 1) + kEllipsis;
}

TPoint StatusCellPosition(int32_t cell) {
  // A negative cell is taken as cell 0; cell 9, for example, is column 2 of row 1, at (80, 75).
  if (cell < 0) cell = 0;
  return MakePoint(20 + 30 * (cell % 7), 50 + 25 * (cell / 7));
}

Text IfStatusReference() {
  const Text& caption = CurrentSettings.Captions[IfStatus];
  size_t open = caption.find('[');
  // Without a '[', close stays npos too, so the reference is empty; "[]" also yields an empty
  // reference.
  size_t close = open == Text::npos ? Text::npos : caption.find(']', open + 1);
  if (close == Text::npos) return Text();
  return caption.substr(open + 1, close - open - 1);
}

bool ShowsReferenceStatus(const Text& shownStatus) {
  Text reference = IfStatusReference();
  return !reference.empty() && SameText(shownStatus, reference);
}

bool ConditionsAllowTrack(int32_t shownPicture, const Text& shownStatus) {
  return (SettingChecked(IfAny) && shownPicture > 0) ||
         (SettingChecked(IfPicture) && shownPicture == kMusicPicture) ||
         (SettingChecked(IfStatus) && ShowsReferenceStatus(shownStatus));
}

bool GivingUsersStatusBack() {
  return CurrentSettings.RestoreDepth > 0 || !CurrentSettings.Playing;
}

bool StatusesDiffer(const TStatus& a, const TStatus& b) {
  return a.Picture != b.Picture || a.Status != b.Status || a.Status2 != b.Status2;
}

bool TextsWouldChange(const TStatus& shown, const TStatus& want) {
  // Texts that differ only in letter case count as unchanged, so they cause no write.
  return (SettingChecked(SetStatus) && !SameText(shown.Status, want.Status)) ||
         (SettingChecked(SetLongStatus) && !SameText(shown.Status2, want.Status2));
}

void SettleUnansweredWrite(TClient& slot, const TStatus& shown) {
  // Clearing the flag makes later calls change nothing until LastSetUnknown is set again.
  if (!slot.LastSetUnknown) return;
  slot.LastSet = shown;
  slot.LastSetUnknown = false;
}

void TakeAsUsersStatus(TClient& slot, const TStatus& shown) {
  // SavedIndex goes back to 0, so SubstituteSavedStatus fills the placeholders from this hand-set
  // status.
  slot.SavedIndex = 0;
  slot.Saved[0] = shown;
  slot.LastSet = shown;
}
