// The texts the plug-in wrote into the clients, remembered for the module's life: what a
// client shows that equals one of them is the plug-in's own, never the user's status, when
// a slot is filled for the client afresh.
#pragma once

#include "messenger/client.h"

// A status the plug-in writes (or wrote, as a journal left behind says), unless its texts are
// the user's own (users) or both empty: those the user may well have had before.
void RememberOwnStatus(const TStatus& written, const TStatus& users);
// Whether the status's two texts are those of a status remembered, whatever its picture.
bool IsOwnStatus(const TStatus& shown);
// What the module forgets at unload (and the tests between cases).
void ForgetOwnStatuses();
