// Whether the plug-in knows a picture's saved texts exactly, so that a set may write over
// them and give them back later. R&Q's interface answers its texts through the ANSI code page
// (a character the code page lacks comes back as "?" or a best-fit letter) and hides picture
// 0's altogether; setting such a copy would write it over the user's texts for good. The
// profile R&Q saved holds them in Unicode, but lags R&Q by a few seconds.
#pragma once

#include <functional>
#include <string>

#include "messenger/rnq_link.h"
#include "rnq_plugin/rnq_profile.h"

// UTF-8 to the ANSI code page; false when a character has no place there (ansi then holds
// the lossy form).
using AnsiConversion = std::function<bool(const std::string& utf8, std::string& ansi)>;

enum class TextsVerdict {
  kExact,
  // The saved texts hold characters the code page lacks: no set can write them back.
  kBeyondCodePage,
  // The profile differs from what R&Q answered: not saved since the user's last change.
  kNotSavedYet,
  // Neither R&Q nor a readable profile tells them (picture 0, or a "?" that may be a lost
  // character).
  kUnknown,
};

// picture's saved texts, judged from what R&Q's interface answered for it (read; null when it
// cannot be read there: a picture that is not current) and the profile (null when it is
// missing, encrypted or unreadable). When kExact, exact holds the texts to set to keep them.
TextsVerdict JudgeSavedTexts(int32_t picture, const RnqXStatus* read, const RnqProfile* profile,
                             const AnsiConversion& toAnsi, RnqXStatus& exact);
