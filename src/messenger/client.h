// The operations every messenger part uses on a client slot.
#pragma once

#include "records/client_slot.h"

void ClearSlot(TClient& slot);
// A QIP slot, told from an R&Q slot by its main window's class.
bool IsQipSlot(const TClient& slot);
