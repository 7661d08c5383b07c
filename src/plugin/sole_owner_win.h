// Which copy of the plug-in keeps the clients' statuses when several players run it with one
// settings folder (one INI, one script, one restore journal): the first to init there, from
// that init to its quit. Every other copy leaves the clients, QIP's files and the journal
// alone for its whole run, and takes the clients only at an init of its own after the owner
// has gone (the dialog's quit and init, or its next start).
#pragma once

#include "support/text.h"

// The claim on the clients of the settings' place named by base: taken when no other copy
// holds it, kept when this copy holds it already (the dialog's quit and init keep it, so that
// no other copy takes the clients while the dialog is open). True when this copy owns them.
bool ClaimClients(const Text& settingsBase);
// Whether this copy owns the clients: from a claim taken until LetGoOfClients.
bool OwnsClients();
// At quit: another copy's next init may take the clients.
void LetGoOfClients();
