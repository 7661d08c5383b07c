// The player's whole texts in the plug-in's code page: a wide answer of the player (UTF-16)
// becomes code page 1251, each character the code page lacks replaced by its nearest form.
#pragma once

#include <cstddef>

#include "support/text.h"

// Characters of code page 1251 keep their bytes; a Latin letter with a mark loses the mark
// (U+00E9 to e), ligatures and a few letters are spelt out (U+00DF to ss, U+00E6 to ae), dashes,
// quotes and spaces the code page lacks become their plain forms, combining marks and invisible
// characters are dropped, and any other character becomes "?" (one for a surrogate pair).
Text WideToNearest1251(const char16_t* text, size_t length);
