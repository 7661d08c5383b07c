// R&Q's extended status as the account keeps it: the current picture and, for each of the
// 44 pictures, the short and long text the user last saved with it; and the profile file
// that keeps them between sessions (<account folder>\xstatus.txt).
#pragma once

#include <string>

namespace rnq {

constexpr int kPictures = 44;
// The form's short box and its memo hold no more; longer texts are cut when they are set.
constexpr std::size_t kShortLimit = 100;
constexpr std::size_t kLongLimit = 255;

struct XStatus {
  int current = 0;
  std::string shortText[kPictures];
  std::string longText[kPictures];
};

bool IsPicture(long picture);
std::string CutTo(const std::string& text, std::size_t limit);

// "current=N", then "N<TAB>short<TAB>long" for each picture with a text; texts escaped as
// the log escapes them (control bytes, '"', '%' as %XX); CR LF line ends.
std::string ProfileText(const XStatus& status);
// Lines it cannot read are passed over.
XStatus ParseProfile(const std::string& text);

// Whole file or nothing: written to a new file that then replaces the old one.
bool WriteProfile(const std::string& path, const XStatus& status);
// False when there is no such file.
bool ReadProfile(const std::string& path, XStatus& status);

}  // namespace rnq
