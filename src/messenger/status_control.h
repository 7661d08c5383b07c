// Status control as the update cycle uses it: finding the running clients, writing the
// current texts into a client slot, and giving a slot the user's own status back.
#pragma once

#include <windows.h>

#include "messenger/client.h"
#include "support/window.h"

bool DiscoverClients();
void ConsiderWindow(DWORD processId, HWND window);
bool FillSlot(TClient& slot, DWORD processId, HWND window);
void AdoptDescriptor(TClient& slot);
Text ProcessExePath(DWORD processId);
bool ApplyStatus(TClient& slot, const TStatus& status);
#include <vector>

// Raised for as long as a restore runs, so the drivers further down know it.
class RestoreRun {
 public:
  RestoreRun();
  ~RestoreRun();
  RestoreRun(const RestoreRun&) = delete;
  RestoreRun& operator=(const RestoreRun&) = delete;
};

// Frees the slot once the user's saved status is back (as SaveRestore asks); a client that
// did not answer keeps its slot for another try.
void RestoreStatus(TClient& slot);
// The plug-in lets go of the slot (switched off, or unloading): a restore, and for a client
// that does not answer, QIP's file edit and an entry the journal keeps for the next init;
// the slot is free afterwards in every case.
void ReleaseSlot(TClient& slot);

// QIP's file given the slot's saved texts back; an edit that cannot be made now is kept and
// tried again (RetryPendingFileEdits) until it is made or the file no longer holds the
// plug-in's texts.
void GiveBackByFile(const TClient& slot);
// What a file edit keeps of a QIP client: its account, profile folder and executable and the
// two statuses; nothing of its windows.
TClient FileEditSlot(const Text& account, const Text& profileFolder, const Text& executablePath,
                     const TStatus& saved, const TStatus& lastSet);
void RetryPendingFileEdits();
// The file edits still to be made: copies of the slots they are for.
const std::vector<TClient>& PendingFileEdits();
// Another account now shows in the slot's main window: the old account's file gets its
// saved texts back, never the window; the slot is free afterwards.
void ReleaseForAnotherAccount(TClient& slot);
// The top-level windows of the known clients' main-window classes.
TWindowsAr RunningMainWindows();
Text ProfileFolderOf(const TClient& slot);
