// Portable arithmetic and wording of the cycle benchmark's figures.
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cyclebench {
namespace {

// One row of kNames; MessageName scans the table in order and returns the first row whose number
// matches.
struct NamedMessage {
  std::uint32_t number;
  const char* name;
};

// The messages a cycle may send a client, and what the system adds around them.
const NamedMessage kNames[] = {
    {0x0000, "WM_NULL"},
    {0x000C, "WM_SETTEXT"},
    {0x000D, "WM_GETTEXT"},
    {0x000E, "WM_GETTEXTLENGTH"},
    {0x0010, "WM_CLOSE"},
    {0x0018, "WM_SHOWWINDOW"},
    {0x001C, "WM_ACTIVATEAPP"},
    {0x0046, "WM_WINDOWPOSCHANGING"},
    {0x0047, "WM_WINDOWPOSCHANGED"},
    {0x007F, "WM_GETICON"},
    {0x0100, "WM_KEYDOWN"},
    {0x0101, "WM_KEYUP"},
    {0x0102, "WM_CHAR"},
    {0x0112, "WM_SYSCOMMAND"},
    {0x0147, "CB_GETCURSEL"},
    {0x014E, "CB_SETCURSEL"},
    {0x0201, "WM_LBUTTONDOWN"},
    {0x0202, "WM_LBUTTONUP"},
};

// Values within 0.005 of a whole number print with no decimals, others with two: 7.003 gives "7"
// and 2.5 gives "2.50", so whole counts read as plain integers.
std::string Number(double value) {
  char text[32];
  if (std::fabs(value - std::round(value)) < 0.005) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.2f", value);
  }
  return text;
}

}  // namespace

// Takes the samples by value, so sorting leaves the caller's vector alone. Uses the nearest rank:
// with 8 samples and share 0.25, rank is ceil(2) = 2, so the result is the 2nd smallest, at index
// 1.
double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const double rank = std::ceil(share * static_cast<double>(samples.size()));
  // A share of 0 or less gives a rank below 1, which maps to the smallest sample instead of
  // underflowing the index.
  const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  // The clamp keeps a share above 1 on the largest sample.
  return samples[std::min(index, samples.size() - 1)];
}

// Sorts a copy. An odd count takes the middle value, and an even count averages the two middle
// ones: {4, 1, 3, 2} sorts to 1 2 3 4, middle is 2, result (2 + 3) / 2 = 2.5.
double Median(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

std::string MessageName(std::uint32_t message) {
  for (const NamedMessage& named : kNames) {
    if (named.number == message) return named.name;
  }
  char text[16];
  // A number missing from kNames prints as uppercase hex with at least four digits, so 0x401 gives
  // "0x0401". The 16 bytes hold "0x", eight digits and the NUL.
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(message));
  return text;
}

// Only keys in after are visited, so a key found only in before is dropped rather than reported as
// negative. Zero differences are left out, and a count of 10 after with 7 before gives 3.
MessageCounts Difference(const MessageCounts& after, const MessageCounts& before) {
  MessageCounts difference;
  for (const auto& entry : after) {
    const auto earlier = before.find(entry.first);
    const long count = entry.second - (earlier == before.end() ? 0 : earlier->second);
    if (count != 0) difference[entry.first] = count;
  }
  return difference;
}

void Add(MessageCounts& total, const MessageCounts& more) {
  // operator[] creates a missing key at 0 before adding, so every key of more ends up in total,
  // even one whose count is 0.
  for (const auto& entry : more) total[entry.first] += entry.second;
}

// Sums every window's and message's count, then divides by clients and by cycles: 42 messages for
// 3 clients over 2 cycles give 7. A client or cycle count of zero or less returns 0 instead of
// dividing by it.
double PerClientPerCycle(const MessageCounts& counts, int clients, int cycles) {
  if (clients <= 0 || cycles <= 0) return 0;
  long sum = 0;
  for (const auto& entry : counts) sum += entry.second;
  return static_cast<double>(sum) / clients / cycles;
}

std::string DescribePerCycle(const MessageCounts& counts, int clients, int cycles) {
  if (clients <= 0 || cycles <= 0) return "-";
  const double scale = 1.0 / clients / cycles;
  // By message first, then by window within it.
  std::map<std::uint32_t, std::vector<std::pair<std::string, long>>> byMessage;
  // Regroups the (window, message) keys under each message number. The source map is ordered by
  // window first, so each message's windows stay in name order, and the outer map orders the
  // messages by number.
  for (const auto& entry : counts)
    byMessage[entry.first.second].push_back({entry.first.first, entry.second});
  std::string text = Number(PerClientPerCycle(counts, clients, cycles)) + ":";
  const char* separator = " ";
  for (const auto& message : byMessage) {
    long sum = 0;
    for (const auto& window : message.second) sum += window.second;
    // A message's figure is its windows' sum times scale. WM_NULL with main 6 and form 8 for 1
    // client over 2 cycles gives "WM_NULL 7 (main 3, form 4)".
    text += separator + MessageName(message.first) + " " + Number(sum * scale);
    separator = ", ";
    std::string windows;
    for (const auto& window : message.second) {
      windows += (windows.empty() ? "" : ", ") + window.first + " " + Number(window.second * scale);
    }
    text += " (" + windows + ")";
  }
  return text;
}

std::string DescribeLinesPerCycle(const MessageCounts& counts, int clients, int cycles) {
  if (clients <= 0 || cycles <= 0) return "-";
  const double scale = 1.0 / clients / cycles;
  std::string text = Number(PerClientPerCycle(counts, clients, cycles)) + ":";
  const char* separator = " ";
  // Entries appear in the map's key order, by window text and then by number, and the message
  // number itself is not printed.
  for (const auto& entry : counts) {
    text += separator + entry.first.first + " " + Number(entry.second * scale);
    separator = ", ";
  }
  return text;
}

}  // namespace cyclebench
