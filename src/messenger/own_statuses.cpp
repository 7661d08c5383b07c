// The plug-in's own texts, as many of the last ones as any client can still show.
#include "messenger/own_statuses.h"

#include <deque>

namespace {

// A client shows one status at a time, and a slot is filled afresh within a few cycles of
// a write: the last statuses written, some tracks back, are all a fill can meet. Older ones
// are dropped first.
constexpr size_t kRemembered = 64;

struct Texts {
  Text status;
  Text status2;
};

std::deque<Texts> gOwn;

bool SameTexts(const Texts& own, const TStatus& status) {
  return own.status == status.Status && own.status2 == status.Status2;
}

}  // namespace

void RememberOwnStatus(const TStatus& written, const TStatus& users) {
  if (written.Status.empty() && written.Status2.empty()) return;
  if (written.Status == users.Status && written.Status2 == users.Status2) return;
  if (IsOwnStatus(written)) return;
  if (gOwn.size() == kRemembered) gOwn.pop_front();
  gOwn.push_back({written.Status, written.Status2});
}

bool IsOwnStatus(const TStatus& shown) {
  for (const Texts& own : gOwn) {
    if (SameTexts(own, shown)) return true;
  }
  return false;
}

void ForgetOwnStatuses() {
  gOwn.clear();
}
