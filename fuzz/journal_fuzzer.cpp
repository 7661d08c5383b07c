// Fuzz target: the restore journal a crashed run left behind, possibly cut off anywhere or
// damaged. The input is the journal's bytes. A journal is read whole or not at all: a
// refused one leaves no entries; an accepted one is the journal its entries write, and no
// part of it cut off before its end is accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "messenger/restore_journal.h"

namespace {

const std::string kFirstVersionHeader = "Tunepost Open restore journal\t1\r\n";

// Cut-off points tried per accepted journal besides its line ends: a few spread over it.
constexpr size_t kSpreadCuts = 16;

bool SameStatus(const TStatus& a, const TStatus& b) {
  return a.Picture == b.Picture && a.Status == b.Status && a.Status2 == b.Status2 &&
         a.Tray == b.Tray;
}

bool SameEntries(const std::vector<TJournalEntry>& a, const std::vector<TJournalEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); ++n) {
    if (a[n].Kind != b[n].Kind || a[n].Account != b[n].Account ||
        a[n].ProfileFolder != b[n].ProfileFolder || a[n].ExecutablePath != b[n].ExecutablePath ||
        !SameStatus(a[n].Saved, b[n].Saved) || !SameStatus(a[n].LastSet, b[n].LastSet) ||
        a[n].PendingFileEdit != b[n].PendingFileEdit || a[n].Writing != b[n].Writing ||
        !SameStatus(a[n].AlsoWritten, b[n].AlsoWritten)) {
      return false;
    }
  }
  return true;
}

void CheckCut(const std::string& journal, size_t length) {
  std::vector<TJournalEntry> entries;
  if (ParseJournal(journal.substr(0, length), entries) || !entries.empty()) {
    fuzzing::PropertyBroken("a journal cut off was trusted",
                            "cut at " + std::to_string(length) + " of " + fuzzing::Shown(journal));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string journal(reinterpret_cast<const char*>(data), size);
  std::vector<TJournalEntry> entries;
  if (!ParseJournal(journal, entries)) {
    if (!entries.empty())
      fuzzing::PropertyBroken("a refused journal left entries", fuzzing::Shown(journal));
    return 0;
  }
  if (entries.size() > static_cast<size_t>(kJournalEntryLimit)) {
    fuzzing::PropertyBroken("more entries than a journal holds", fuzzing::Shown(journal));
  }
  // What was read is what the plug-in would have written for it, byte for byte; a journal
  // of the first version comes back in the version written today, with the same entries.
  const std::string written = JournalText(entries);
  const bool firstVersion =
      journal.compare(0, kFirstVersionHeader.size(), kFirstVersionHeader) == 0;
  std::vector<TJournalEntry> again;
  if (!ParseJournal(written, again) || !SameEntries(entries, again)) {
    fuzzing::PropertyBroken("the entries read do not come back", fuzzing::Shown(written));
  }
  if (!firstVersion && written != journal) {
    fuzzing::PropertyBroken("an accepted journal is not the one its entries write",
                            fuzzing::Shown(journal) + "\nwrites\n" + fuzzing::Shown(written));
  }
  // Cut off at every line end (both sides of its CR LF) and at a few places between.
  for (size_t at = journal.find('\n'); at != std::string::npos; at = journal.find('\n', at + 1)) {
    if (at + 1 < journal.size()) CheckCut(journal, at + 1);
    CheckCut(journal, at);
  }
  for (size_t n = 0; n < kSpreadCuts; ++n) CheckCut(journal, journal.size() * n / kSpreadCuts);
  return 0;
}
