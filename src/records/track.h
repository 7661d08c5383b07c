// The track's values: the fixed table of the 21 tag rows the script sees as TAG variables,
// where each row's value comes from, and the rows and path parts referred to by number.
#pragma once

#include <cstdint>

// Where a row's value comes from.
enum TrackSourceKind : int32_t {
  SourceMetadata = 0,
  SourceHost = 1,
  SourceClock = 2,
  SourcePlaceholder = 3,
};

struct TTrackInfo {
  const char* Name;
  TrackSourceKind Kind;
};

constexpr int32_t kTagCount = 21;
extern const TTrackInfo TrackTable[kTagCount];

// Rows the cycle and the dialog refer to by number.
constexpr int32_t kRowStatus2 = 14;
constexpr int32_t kRowStatus = 15;
