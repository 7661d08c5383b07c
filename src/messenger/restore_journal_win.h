// The restore journal at work: kept beside the settings files while any client shows what
// the plug-in wrote, and read at the next start when the last run did not end in order.
#pragma once

#include "support/text.h"

// At init, before the first discovery: the journal's path is taken for the run, and a
// journal left behind is acted on. Each entry whose client runs under the same account and
// still shows exactly the texts last written gets its saved status back; a QIP that no
// longer runs, or runs under another account, gets the file edit for its profile folder;
// a client that shows anything else is left alone. What must be tried again is kept; a
// journal that cannot be read whole is set aside.
void RecoverFromRestoreJournal(const Text& journalPath);
// After every cycle and restore: the journal rewritten when what is to be given back has
// changed (never merely because a cycle ran), deleted when nothing is left.
void KeepRestoreJournal();
