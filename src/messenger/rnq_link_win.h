// R&Q through our plug-in in its process (tunepost_rnq.dll): the slot's main window and
// status form are both the plug-in's window, and every reading and writing is one request
// to it (messenger/rnq_link.h).
#pragma once

#include <windows.h>

#include <vector>

#include "messenger/client.h"

bool IsRnqLinkSlot(const TClient& slot);
// The processes whose R&Q runs our plug-in now: each has the plug-in's window. One search
// serves a whole discovery, so that the other clients' windows cost nothing more.
std::vector<DWORD> RnqLinkProcesses();
// True when the plug-in answers and this R&Q build has an extended status at all: an R&Q
// without one is never filled.
bool FindRnqLink(TClient& slot);
// What R&Q shows: its current picture and that picture's saved texts. Only what was read
// while ClientAnswers() holds is what R&Q shows.
TStatus ReadThroughRnqLink(const TClient& slot);
bool WriteThroughRnqLink(TClient& slot, const TStatus& request);
// True when our plug-in in some R&Q refused the slot's last set because it cannot read the
// texts the set would write over exactly: nothing was written there, and the next cycle tries
// again.
bool AnyRnqTextsRefused();
