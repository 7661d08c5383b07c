// The tag table and the texts derived from a track's path, length and the clock.
#include "plugin/track_info.h"

#include <cstring>

#include "support/clock.h"

namespace {

// The part of a path before its last backslash, and the part after it.
TRLSResult SplitAtLastBackslash(const Text& path) {
  TRLSResult split;
  SplitText(path, "\\", 1, split, true);
  return split;
}

}  // namespace

Text TrackPathPart(int32_t mode, const Text& path) {
  // Stream addresses have no folders: every part is the address itself.
  if (LowerText(path).find("://") != Text::npos) return path;
  if (mode != kPartFolder && mode != kPartFolderAbove) return FileTitle(path);
  TRLSResult folder = SplitAtLastBackslash(SplitAtLastBackslash(path).LeftPart);
  if (mode == kPartFolder) return folder.RightPart;
  return SplitAtLastBackslash(folder.LeftPart).RightPart;
}

Text LengthText(int32_t seconds) {
  if (seconds < 0) return "N/A";
  // The host's length enters as a 16-bit number of seconds.
  return ClockText(MakeClockTime(0, 0, static_cast<uint16_t>(seconds)));
}

Text TimeOfDayText(const SystemTime& now) {
  // Hours in the minutes' place and minutes in the seconds' place: hours and minutes.
  return ClockText(MakeClockTime(0, now.wHour, now.wMinute));
}
