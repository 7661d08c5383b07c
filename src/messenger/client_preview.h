// What the clients make of a script's three results, for the script tester: QIP fills the
// placeholders of the user's own status and cuts the short text, R&Q takes both texts as
// they stand, and the tray balloon shows the first line of Tray as its title and the rest
// as its text, each cut to what the shell's record holds.
#pragma once

#include "messenger/client.h"
#include "support/text.h"

// The shell's record holds a balloon title of 64 and a text of 256 characters, each with
// its terminating NUL.
constexpr size_t kBalloonTitleLimit = 63;
constexpr size_t kBalloonTextLimit = 255;

struct TBalloonText {
  Text Title;
  Text Body;  // empty: the shell opens no balloon
};

// The title and text the plug-in hands the shell for a Tray result.
TBalloonText BalloonText(const Text& tray);

struct TClientPreview {
  Text QipStatus;   // the placeholders filled, then cut to QIP's 20 characters
  Text QipStatus2;  // the placeholders filled, whole
  TBalloonText Balloon;
};

// ownStatus is the user's own status, which QIP keeps as its saved status.
TClientPreview PreviewClients(const Text& status, const Text& status2, const Text& tray,
                              const TStatus& ownStatus);
