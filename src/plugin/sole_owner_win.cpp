// The claim on the clients: a named mutex per settings' place, which only its owner keeps
// open. The system closes it when the owner's process ends in any way, a crash included, so
// a player that crashed never keeps the clients from the next one.
#include "plugin/sole_owner_win.h"

#include <windows.h>

#include <cstdint>
#include <memory>

#include "support/handles_win.h"

namespace {

// Kernel object names are local to the user's session and may not hold a backslash; a path
// may be longer than a name can be, so the name carries a hash of the path.
constexpr char kClaimPrefix[] = "Local\\TunepostOpen.";

// The owner's open handle of the mutex (FileHandle closes any kernel handle), from the claim
// to LetGoOfClients or the module's unload; none in a copy that leaves the clients to another.
std::unique_ptr<FileHandle> gClaim;
Text gClaimName;
// A copy that could not tell whether another owns the clients (no mutex could be made for a
// reason other than one existing) posts as a copy alone always did.
bool gOwnsUnclaimed = false;

Text FullPath(const Text& path) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return length > 0 && length < sizeof buffer ? Text(buffer, length) : path;
}

// FNV-1a, 64 bits: the path's bytes are few, and a collision would merely make two places
// share one owner.
uint64_t PathHash(const Text& path) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : path) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The same for every spelling of the place's path that differs only in letter case or in a
// relative part.
Text ClaimName(const Text& settingsBase) {
  Text path = FullPath(settingsBase);
  if (!path.empty()) CharLowerBuffA(&path[0], static_cast<DWORD>(path.size()));
  Text name = kClaimPrefix;
  const uint64_t hash = PathHash(path);
  for (int shift = 60; shift >= 0; shift -= 4) name += "0123456789abcdef"[(hash >> shift) & 15];
  return name;
}

}  // namespace

bool ClaimClients(const Text& settingsBase) {
  const Text name = ClaimName(settingsBase);
  if (gClaim && name == gClaimName) return true;
  LetGoOfClients();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  const DWORD error = GetLastError();
  if (!mutex) {
    // Refused access, the mutex exists: a copy running with other rights made it.
    gOwnsUnclaimed = error != ERROR_ACCESS_DENIED;
    return gOwnsUnclaimed;
  }
  // Another copy's: this one's handle goes at once, or the name would outlive the owner.
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  gClaim.reset(new FileHandle(mutex));
  gClaimName = name;
  return true;
}

bool OwnsClients() {
  return gClaim != nullptr || gOwnsUnclaimed;
}

void LetGoOfClients() {
  gClaim.reset();
  gClaimName.clear();
  gOwnsUnclaimed = false;
}
