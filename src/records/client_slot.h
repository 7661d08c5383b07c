// The client records: one extended status, one client slot or client descriptor, and the
// built-in descriptors every messenger part and the module share.
#pragma once

#include <cstdint>

#include "records/text_type.h"
#include "records/window_identity.h"

// One extended status. Picture is the index in the client's picture list: 0 none, -1 when
// the list has no selection.
struct TStatus {
  int32_t Picture = 0;
  ::Text Status;
  ::Text Status2;
  ::Text Tray;
};

// Roles of TClient::Controls.
constexpr int kControlOk = 1;
constexpr int kControlShortText = 3;
constexpr int kControlLongText = 4;
constexpr int kControlPictures = 5;
constexpr int kControlOpenPanel = 6;

// As many client windows as one window list holds.
constexpr int32_t kClientSlotCount = 21;

// One client slot (ProcessId 0: free) or a client descriptor (only class names and the two
// routines set). Copies never share texts.
struct TClient {
  uint32_t ProcessId = 0;
  ::Text ProfileFolder;
  ::Text ProcessName;
  TWindowEx MainWindow;
  TWindowEx StatusForm;
  // Indexed 1 to 6; entry 0 is unused.
  TWindowEx Controls[7];
  int32_t SavedIndex = 0;
  TStatus Saved[2];
  TStatus LastSet;
  bool (*FindControls)(TClient& slot) = nullptr;
  bool (*WriteStatus)(TClient& slot, const TStatus& status) = nullptr;
  // Set after a write of which the client left a message unanswered: what it shows may or
  // may not be what was written, so LastSet is not known. The next reading takes what the
  // client then shows as LastSet, never as a change made by hand.
  bool LastSetUnknown = false;
  // Set when our R&Q plug-in refused the cycle's set because it cannot read the texts the set
  // would write over exactly (R&Q answered; nothing was written): the tray tip says so.
  bool TextsRefused = false;
  // The client's executable, as the slot was filled: a client found again after a crash is
  // the same program under the same account.
  ::Text ExecutablePath;
};

// QIP's descriptor first, then R&Q's worked through its status form, then R&Q's worked
// through our plug-in in its process; built at module load, never changed afterwards.
constexpr int kKnownClientCount = 3;
extern TClient KnownClients[kKnownClientCount];
