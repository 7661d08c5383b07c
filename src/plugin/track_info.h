// The texts derived from a track's path, length and the clock (the tag table is a shared
// record; the host queries that fill it are in track_info_win.h).
#pragma once

#include <cstdint>

#include "records/track.h"
#include "support/system.h"
#include "support/text.h"

// Modes of TrackPathPart.
constexpr int32_t kPartFileTitle = 0;
constexpr int32_t kPartFolder = 1;
constexpr int32_t kPartFolderAbove = 2;

Text TrackPathPart(int32_t mode, const Text& path);
// The text of a length in seconds: a clock text, or "N/A" when the host cannot tell.
Text LengthText(int32_t seconds);
// The time of day as hours and minutes.
Text TimeOfDayText(const SystemTime& now);
