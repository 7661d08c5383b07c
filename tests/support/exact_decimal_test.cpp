// The exact conversions held against the C library's own (glibc natively, the MinGW runtime
// under Wine): "%.*e" for the digits and std::from_chars for reading, on the cases where a
// conversion of one's own goes wrong first: ties, texts longer than any double needs, the
// ends of the range and the subnormals.
#include "support/exact_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

SysDecimal FormattedDigits(double number, int significantDigits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, number);
  SysDecimal decimal;
  const char* p = buffer;
  if (*p == '-') {
    decimal.negative = number == number;  // "%e" writes "-nan"; the seam shows no sign there
    ++p;
  }
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits += *p;
  }
  if (*p != '\0') decimal.exponent = std::atoi(p + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

::testing::AssertionResult DigitsAsFormatted(double number, int significantDigits) {
  const SysDecimal expected = FormattedDigits(number, significantDigits);
  const SysDecimal actual = ExactDecimalDigits(number, significantDigits);
  if (actual.negative == expected.negative && actual.digits == expected.digits &&
      actual.exponent == expected.exponent) {
    return ::testing::AssertionSuccess();
  }
  char shown[40];
  std::snprintf(shown, sizeof shown, "%.17g", number);
  return ::testing::AssertionFailure()
         << shown << " to " << significantDigits << " digits: formatted " << expected.negative
         << " " << expected.digits << "e" << expected.exponent << ", got " << actual.negative << " "
         << actual.digits << "e" << actual.exponent;
}

::testing::AssertionResult ReadAsFromChars(const std::string& text) {
  double expected = 0;
  const auto outcome = std::from_chars(text.data(), text.data() + text.size(), expected);
  const bool expectedOk = outcome.ec == std::errc() && outcome.ptr == text.data() + text.size();
  double actual = 0;
  const bool actualOk = ReadExactDecimal(text.data(), text.data() + text.size(), actual);
  if (actualOk == expectedOk &&
      (!actualOk || std::memcmp(&actual, &expected, sizeof actual) == 0)) {
    return ::testing::AssertionSuccess();
  }
  char shown[40], wanted[40];
  std::snprintf(shown, sizeof shown, "%.17g", actual);
  std::snprintf(wanted, sizeof wanted, "%.17g", expected);
  return ::testing::AssertionFailure() << text << ": from_chars " << expectedOk << " " << wanted
                                       << ", read " << actualOk << " " << shown;
}

double FromBits(uint64_t bits) {
  double number;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

TEST(ExactDecimalDigits, TiesAndEndsAtEveryPrecision) {
  const double cases[] = {0.5, 2.5, 0.125, 1e23, 9.5, 0.0, -0.0, 5e-324, 1.5e-323,
                          // Exactly representable, one digit past 15 or 16 ending in 5.
                          1234567890123445.0, 1234567890123455.0, 12345678901234565.0,
                          // A carry through every digit into the next power of ten.
                          9999999999999999.0, 99999999999999.95, 0.99999999999999994,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                          FromBits(0x000FFFFFFFFFFFFFu), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (int digits = 1; digits <= 17; ++digits) {
    for (double number : cases) EXPECT_TRUE(DigitsAsFormatted(number, digits));
  }
}

TEST(ExactDecimalDigits, AnyBitPatternAtAnyPrecision) {
  std::mt19937_64 random(20261213);
  int failures = 0;
  for (int i = 0; i < 30000 && failures < 10; ++i) {
    const double number = FromBits(random());
    const int digits = static_cast<int>(random() % 17) + 1;
    if (!DigitsAsFormatted(number, digits)) {
      ADD_FAILURE() << DigitsAsFormatted(number, digits).message();
      ++failures;
    }
  }
}

TEST(ExactDecimalReading, HardCasesAsFromChars) {
  const std::string exactHalf = "9007199254740993";  // 2^53 + 1: halfway, goes to even
  const std::string cases[] = {
      exactHalf, exactHalf + ".000000000000000000000000000000000000000000000000001",
      exactHalf + "0000000000000000000000e-22", "9007199254740995", "9007199254740994.9999999",
      // The smallest subnormal, half of it (a tie that goes to zero) and just above half.
      "4.9406564584124654e-324",
      "2.4703282292062327208828439643411068618252990130716238221279"
      "2841250337753635104375932649918180817996189898282347722858865463328355177969898199387398"
      "0054789e-324",
      "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649"
      "918180817996189898282347722858865463328355177969898199387398005479e-324",
      // The largest subnormal and the smallest normal, and the tie between them.
      "2.2250738585072009e-308", "2.2250738585072014e-308", "2.2250738585072011e-308",
      // The largest double, and the tie above it that rounds away to infinity.
      "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807937289714053e308",
      "179769313486231580793728971405301e276",
      // Exponents far out of range, with zeros or digits before them.
      "0e999999999999999999999", "0.0000e-99999999999999999", "1e-99999999999999999999",
      "1e99999999999999999999", "0.000000000000000000000000000001e330", "100000e-330",
      // More digits than any double needs, the deciding one far behind.
      std::string("0.") + std::string(400, '0') + "1e400", std::string(900, '9'),
      std::string("1.") + std::string(800, '0') + "1", std::string("1") + std::string(799, '0'),
      // What the grammar refuses.
      "-", ".", "1e", "1e+", "+1", " 1", "1 ", "0x10", "1.2.3", "--1", "1e5.0"};
  for (const std::string& text : cases) EXPECT_TRUE(ReadAsFromChars(text));
  // from_chars takes the words for the infinities and not-a-number; the C form has none.
  for (const std::string text : {"inf", "nan", "-inf", "infinity"}) {
    double number = 0;
    EXPECT_FALSE(ReadExactDecimal(text.data(), text.data() + text.size(), number)) << text;
  }
}

TEST(ExactDecimalReading, RandomDigitsAndExponentsAsFromChars) {
  std::mt19937_64 random(20261214);
  int failures = 0;
  for (int i = 0; i < 30000 && failures < 10; ++i) {
    // Up to 25 significant digits, a point anywhere, exponents over the whole range.
    std::string text = (random() & 1) ? "-" : "";
    const int count = static_cast<int>(random() % 25) + 1;
    const int point = static_cast<int>(random() % (count + 1));
    for (int d = 0; d < count; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    text += "e" + std::to_string(static_cast<int>(random() % 660) - 340);
    // And the shortest round trip of a random double, whose neighbours are ties.
    char shortest[40];
    std::snprintf(shortest, sizeof shortest, "%.17g", FromBits(random() & ~(uint64_t{1} << 63)));
    for (const std::string& one : {text, std::string(shortest)}) {
      if (one.find_first_of("in") != std::string::npos) continue;
      if (!ReadAsFromChars(one)) {
        ADD_FAILURE() << ReadAsFromChars(one).message();
        ++failures;
      }
    }
  }
}

}  // namespace
