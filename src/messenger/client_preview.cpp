// The clients' view of a test run, by the rules their drivers and the tray icon follow.
#include "messenger/client_preview.h"

#include "messenger/driver_rules.h"

namespace {

Text FirstCharacters(const Text& text, size_t limit) {
  return text.size() <= limit ? text : text.substr(0, limit);
}

}  // namespace

TBalloonText BalloonText(const Text& tray) {
  TRLSResult lines;
  SplitText(tray, "\r\n", 1, lines, false);
  return TBalloonText{FirstCharacters(lines.LeftPart, kBalloonTitleLimit),
                      FirstCharacters(lines.RightPart, kBalloonTextLimit)};
}

TClientPreview PreviewClients(const Text& status, const Text& status2, const Text& tray,
                              const TStatus& ownStatus) {
  TClient qip;
  qip.SavedIndex = 0;
  qip.Saved[0] = ownStatus;
  TClientPreview preview;
  preview.QipStatus = ShortStatusText(SubstituteSavedStatus(qip, status));
  preview.QipStatus2 = SubstituteSavedStatus(qip, status2);
  preview.Balloon = BalloonText(tray);
  return preview;
}
