// Exact conversions between doubles and decimal digits, done with whole-number arithmetic on
// the exact binary value. The Windows build answers the system seam's decimal functions with
// these: the C runtime's own conversions brought about 25 KB into the module, and these give
// the same results (correct rounding, ties to even) in a small part of that.
#pragma once

#include "support/system.h"

// The number rounded to at most significantDigits (1..17) significant digits, to nearest
// with ties to even, as "%.*e" shows it (SysDecimalDigits).
SysDecimal ExactDecimalDigits(double number, int significantDigits);

// A whole text in the C form (a minus, digits, a full stop, digits, an exponent) rounded to
// the nearest double, ties to even; false when the text is not of that form or its value
// lies beyond the doubles (SysReadDecimal). No locale is involved: the point is a full stop.
bool ReadExactDecimal(const char* first, const char* last, double& number);
