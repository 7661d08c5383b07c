// R&Q's extended status as the account keeps it: the current picture and, for each of the
// 44 pictures, the short and long text the user last saved with it, in Unicode; and the
// profile that keeps them between sessions, <account folder>\db5, a ZIP archive (its entries
// "extstatuses" with the texts in UTF-8 and "rnq.ini" with the current picture).
#pragma once

#include <string>
#include <vector>

namespace rnq {

constexpr int kPictures = 44;
// The form's short box and its memo hold no more UTF-16 characters; longer texts are cut
// when they are set.
constexpr std::size_t kShortLimit = 100;
constexpr std::size_t kLongLimit = 255;

struct XStatus {
  int current = 0;
  std::wstring shortText[kPictures];
  std::wstring longText[kPictures];
};

bool IsPicture(long picture);
std::wstring CutTo(const std::wstring& text, std::size_t limit);

// "extstatuses": for each picture a line "N=<its English name>", then "caption=<short>" and
// "desc=<long>", UTF-8, line breaks written "\n" (a backslash itself as it is); CR LF ends.
std::string ExtStatusesText(const XStatus& status);
// "rnq.ini": "xstatus=N".
std::string RnqIniText(const XStatus& status);
// The texts of extstatuses and the current picture of rnq.ini, as R&Q reads them at a
// session's start: each value cut to its first 250 bytes. Lines it cannot read are passed
// over; a picture it does not name keeps no text.
XStatus ParseProfile(const std::string& extStatuses, const std::string& rnqIni);

// The whole db5 archive; its entries scrambled when password is not empty.
std::string Db5Bytes(const XStatus& status, const std::string& password);
// False when the bytes are no db5 the password opens (or one without "extstatuses").
bool ParseDb5(const std::string& bytes, const std::string& password, XStatus& status);

// For reading a profile back in the log's form: "current=N", then "N<TAB>short<TAB>long" for
// each picture with a text, the texts escaped as the log writes them (EscapedWide).
std::vector<std::string> ProfileLines(const XStatus& status);

enum class ProfileRead { kOk, kNone, kDamaged };
// Whole file or nothing: written to "<path>.new", which then replaces the old one.
bool WriteProfile(const std::wstring& path, const XStatus& status, const std::string& password);
ProfileRead ReadProfile(const std::wstring& path, const std::string& password, XStatus& status);

}  // namespace rnq
