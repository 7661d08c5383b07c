// The one text type every floor shares.
#pragma once

#include <string>

// An 8-bit text in the system's ANSI code page; it may hold any byte, NUL included.
using Text = std::string;
