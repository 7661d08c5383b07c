// R&Q keeps its texts in Unicode; these are the conversions at its edges: the plug-in
// interface's ANSI code page (converted as R&Q converts, with best fit and '?'), the UTF-8 of
// its profile and of PE_XSTATUSMSG_SENDING, and the variables it expands in the long text.
#pragma once

#include <string>

namespace rnq {

// CP_ACP with no flags: a character the code page lacks becomes a best-fit letter or '?'.
std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& text);
std::string ToUtf8(const std::wstring& text);
// Invalid sequences become U+FFFD, as without MB_ERR_INVALID_CHARS.
std::wstring FromUtf8(const std::string& text);
// The short text of PE_XSTATUSMSG_SENDING: the UTF-8 bytes taken each as the character of
// that number (U+0000..U+00FF) and encoded once more.
std::string Utf8Twice(const std::wstring& text);

// R&Q's variables in a long text replaced by their values now: %h% %m% %s% (hours, minutes,
// seconds), %hh% %mm% %ss% (two digits), %D% %M% %Y% (day, month, year), %DD% %MM% (two
// digits). Others are left as they are.
std::wstring ExpandVariables(const std::wstring& text);

}  // namespace rnq
