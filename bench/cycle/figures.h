// Figures of the cycle benchmark: medians and percentiles of samples, message names, and
// message counts per client per cycle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cyclebench {

// The value below which the given share of the samples lies (nearest rank); 0 for none.
double Percentile(std::vector<double> samples, double share);
double Median(const std::vector<double>& samples);

// The message's name as the system headers spell it, or its number in hex.
std::string MessageName(std::uint32_t message);

// Messages received, keyed by window name (as the stand-in clients call their windows) and
// message.
using MessageCounts = std::map<std::pair<std::string, std::uint32_t>, long>;

MessageCounts Difference(const MessageCounts& after, const MessageCounts& before);
void Add(MessageCounts& total, const MessageCounts& more);

// "14: WM_NULL 7 (main 3, form 4), WM_GETTEXT 3 (...)" per client per cycle, the messages
// in the order of their numbers.
std::string DescribePerCycle(const MessageCounts& counts, int clients, int cycles);
// "3: PG_STATUS 1, PC_SET_XSTATUS 1, send 1" per client per cycle: counts of log lines by
// kind (their message number 0), in the order of the kinds' names.
std::string DescribeLinesPerCycle(const MessageCounts& counts, int clients, int cycles);
// The total per client per cycle.
double PerClientPerCycle(const MessageCounts& counts, int clients, int cycles);

}  // namespace cyclebench
