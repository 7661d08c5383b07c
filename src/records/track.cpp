// The tag table: every row's name and where its value comes from.
#include "records/track.h"

// Three rows to a line, in columns.
// clang-format off
const TTrackInfo TrackTable[kTagCount] = {
    {"Artist", SourceMetadata},  {"Title", SourceMetadata},  {"Album", SourceMetadata},
    {"Track", SourceMetadata},   {"Year", SourceMetadata},   {"Genre", SourceMetadata},
    {"Comment", SourceMetadata}, {"Copy", SourceHost},       {"File", SourceHost},
    {"PlayState", SourceHost},   {"ListPos", SourceHost},    {"Lenght", SourceHost},
    {"Bitrate", SourceHost},     {"SysTime", SourceClock},   {"Status2", SourcePlaceholder},
    {"Status", SourcePlaceholder}, {"Samplerate", SourceHost}, {"Channels", SourceHost},
    {"Dir1", SourceHost},        {"Dir2", SourceHost},       {"Path", SourceHost},
};
// clang-format on
