// What R&Q saved of the extended status in the account's profile (db5): the one place where a
// picture's texts can be read exactly, in Unicode, and the only one for picture 0, whose texts
// R&Q's interface hides. R&Q writes the profile about 5 seconds after a change: it can lag
// what R&Q shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// A picture's saved texts, UTF-8, line breaks as CR LF.
struct RnqSavedTexts {
  std::string Short;
  std::string Long;
};

struct RnqProfile {
  // rnq.ini's current picture; -1 when it names none.
  int32_t Current = -1;
  // Pictures without a block have no texts.
  std::map<int32_t, RnqSavedTexts> Texts;
};

// db5's bytes read: false when they are no archive, the entry of the texts cannot be read
// (encrypted with the account's password, broken) or is not there.
bool ReadRnqProfile(const std::string& db5, RnqProfile& profile);

// R&Q keeps at most this many bytes of each value when it reads the profile.
constexpr size_t kRnqProfileValueLimit = 250;
// A value as R&Q reads it back: its first bytes, not cutting a UTF-8 character in two.
std::string CutAsRnqReads(const std::string& value);
