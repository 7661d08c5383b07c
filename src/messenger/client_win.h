// Reading what a client slot's status form shows.
#pragma once

#include "messenger/client.h"

// The picture selected in the slot's picture list (0 without one, -1 with no selection)
// and the texts of its two text boxes; for R&Q through our plug-in, what R&Q shows. Only what was
// read while ClientAnswers() holds is what the client shows.
TStatus ReadClientStatus(const TClient& slot);
