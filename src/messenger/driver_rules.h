// The rules the two client drivers share that need no window: the placeholders of the
// user's own status, QIP's length limit of the short text, R&Q's picture cells, and the
// reference text of the "status is" condition.
#pragma once

#include <cstdint>

#include "messenger/client.h"
#include "support/text.h"

// QIP shows at most this many characters of the short text.
constexpr size_t kShortStatusLimit = 20;
// What stands for the cut-off rest: the ellipsis of code page 1251.
extern const char kEllipsis[];

// "%Status2" and "%Status" (any letter case) replaced by the slot's saved texts, the longer
// placeholder first.
Text SubstituteSavedStatus(const TClient& slot, const Text& text);
// The text, or its first 19 characters and the ellipsis when it is longer than 20.
Text ShortStatusText(const Text& text);
// The position of R&Q's picture cell n: rows of 7, 30 by 25 points, the first at (20, 50).
TPoint StatusCellPosition(int32_t cell);
// The text the shown short status must equal for the "status is" condition: what the
// condition's caption holds between its square brackets ("... = [Слушаю]"); empty, and so
// never matched, when the caption holds no brackets or nothing between them.
Text IfStatusReference();
// Whether the client shows this reference text as its short status, ignoring case.
bool ShowsReferenceStatus(const Text& shownStatus);
// The music picture of the clients' lists, the condition of IfPicture.
constexpr int32_t kMusicPicture = 11;
// Whether the settings' conditions let the plug-in's texts be written over a client showing
// this picture and short text: "any status" needs a picture, for a client with none shows no
// texts (QIP's form leaves them alone, R&Q's interface hides them); "picture Music" needs
// picture 11; "status is" needs the reference text.
bool ConditionsAllowTrack(int32_t shownPicture, const Text& shownStatus);
// Whether the write under way gives the user's own status back: a restore, or the player
// stopped. No condition holds such a write back, for the track it took back made the
// conditions false itself ("status is" no longer matches once the track shows).
bool GivingUsersStatusBack();
// Whether two statuses differ in picture or in either text, exactly.
bool StatusesDiffer(const TStatus& a, const TStatus& b);
// Whether a write of want over shown changes a text the settings let the plug-in write.
bool TextsWouldChange(const TStatus& shown, const TStatus& want);
// What a client shows after a write it did not answer in full is that write's outcome, not a
// change by hand: it becomes the last write, and the slot knows it again.
void SettleUnansweredWrite(TClient& slot, const TStatus& shown);
// A status that differs from the last write was set by hand: it becomes the user's saved
// status and the last write.
void TakeAsUsersStatus(TClient& slot, const TStatus& shown);
