// The Windows build's decimal digits of a number held against the C library's "%.*e",
// which the native build (and the module before) reads them from: the same digits,
// exponent and sign for every kind of double, ties at the last digit above all.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/system.h"

namespace {

// 15 significant digits, so "%.*e" gets precision 14, the digits after the point.
constexpr int kDigits = 15;

// Turns the C library's "%.*e" output into a SysDecimal. For example, 2.5 prints as
// "2.50000000000000e+00", which gives digits "25" and exponent 0. Infinities and NaNs print no
// digits and no 'e', so only their sign is set.
SysDecimal FromFormatted(double number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, number);
  SysDecimal decimal;
  const char* p = buffer;
  if (*p == '-') {
    decimal.negative = true;
    ++p;
  }
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits += *p;
  }
  // atoi accepts the signed exponent text, such as "+15" or "-05".
  if (*p != '\0') decimal.exponent = std::atoi(p + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

::testing::AssertionResult SameAsFormatted(double number) {
  // Compares sign, digits and exponent field by field. The failure message shows the number with
  // %.17g, enough digits to tell any two doubles apart.
  const SysDecimal expected = FromFormatted(number);
  const SysDecimal actual = SysDecimalDigits(number, kDigits);
  if (actual.negative == expected.negative && actual.digits == expected.digits &&
      actual.exponent == expected.exponent) {
    return ::testing::AssertionSuccess();
  }
  char shown[40];
  std::snprintf(shown, sizeof shown, "%.17g", number);
  return ::testing::AssertionFailure()
         << shown << ": formatted " << expected.negative << " " << expected.digits << "e"
         << expected.exponent << ", got " << actual.negative << " " << actual.digits << "e"
         << actual.exponent;
}

// For cases such as 1234567890123445, the 16th digit is an exact 5 with nothing after it, so the
// test checks that both sides round such ties alike.
TEST(DecimalDigits, EdgesMatchTheFormattedForm) {
  const double cases[] = {
      1.0, -1.0, 0.1, 2.5, 1e15, 1e-5, 99999999999999.95, 123456789012345678.0,
      // 16 significant digits ending in 5, exactly representable: ties to even.
      1234567890123445.0, 1234567890123455.0, -1234567890123465.0,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN()};
  for (double number : cases) EXPECT_TRUE(SameAsFormatted(number));
}

// Random 64-bit patterns reach subnormals, NaN payloads and both signs. The fixed seed gives the
// same sequence every run. Reporting stops after 10 failures, and the message is recomputed for
// the report.
TEST(DecimalDigits, AnyBitPatternMatchesTheFormattedForm) {
  std::mt19937_64 random(20261212);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const std::uint64_t bits = random();
    double number;
    std::memcpy(&number, &bits, sizeof number);
    if (!SameAsFormatted(number)) {
      ADD_FAILURE() << SameAsFormatted(number).message();
      ++failures;
    }
  }
}

// i/7.0 gives repeating fractions. 1e15+i has 16 digits, so its last digit must be rounded away.
TEST(DecimalDigits, EverydayNumbersMatchTheFormattedForm) {
  int failures = 0;
  for (int i = 1; i < 100000 && failures < 10; ++i) {
    // Money, shares and times as scripts compute them, and integers around 10^15.
    for (double number : {i / 100.0, i * 1.1, i / 7.0, 1e15 + i, 1234567890123000.0 + 5.0 * i}) {
      if (!SameAsFormatted(number)) {
        ADD_FAILURE() << SameAsFormatted(number).message();
        ++failures;
      }
    }
  }
}

// Reading a number back: the Windows build reads with its own exact conversion, held
// here against std::from_chars, which the native build uses, for the same results and the
// same refusals.
::testing::AssertionResult ReadsAsFromChars(const std::string& text) {
  // A text counts as accepted only if from_chars succeeds and consumes all of it, so "1.5x" is a
  // refusal. An out-of-range result is also a refusal. memcmp compares bits, so -0 and 0 differ.
  // When both sides refuse, the values are not compared.
  double expected = 0;
  auto outcome = std::from_chars(text.data(), text.data() + text.size(), expected);
  const bool expectedOk = outcome.ec == std::errc() && outcome.ptr == text.data() + text.size();
  double actual = 0;
  const bool actualOk = SysReadDecimal(text.data(), text.data() + text.size(), actual);
  if (actualOk == expectedOk &&
      (!actualOk || std::memcmp(&actual, &expected, sizeof actual) == 0)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << text << ": from_chars " << expectedOk << " " << expected
                                       << ", read " << actualOk << " " << actual;
}

TEST(DecimalReading, AgreesWithFromChars) {
  const char* cases[] = {"0",
                         "1",
                         "-1",
                         "1.5",
                         "0.1",
                         "12.",
                         ".5",
                         "1e308",
                         "1.8e308",
                         "-1e309",
                         "1e-320",
                         "4.9e-324",
                         "2e-324",
                         "1e-400",
                         "0e999",
                         "0.000",
                         "-0",
                         "9007199254740993",
                         "2.2250738585072011e-308",
                         "1.7976931348623157e308",
                         "123456789012345678901234567890",
                         "1.5x",
                         "1..5",
                         "",
                         "e5"};
  for (const char* text : cases) EXPECT_TRUE(ReadsAsFromChars(text));
  std::mt19937_64 random(20261213);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 10; ++i) {
    char text[40];
    // Random texts with 1 to 18 significant digits of values below 10^8, scaled down by up to
    // 10^11.
    std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 18) + 1,
                  static_cast<double>(random() % 100000000) / std::pow(10.0, random() % 12));
    if (!ReadsAsFromChars(text)) {
      ADD_FAILURE() << ReadsAsFromChars(text).message();
      ++failures;
    }
  }
}

TEST(DecimalReading, AFullStopIsReadWhateverTheLibrarysLocale) {
  // The locale name is copied into a std::string because the next setlocale call may overwrite the
  // returned text. If the ASSERT below stops the test, the locale was never changed, so there is
  // nothing to restore.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = before ? before : "C";
  ASSERT_NE(std::setlocale(LC_NUMERIC, "Russian"), nullptr);
  double number = 0;
  const std::string text = "2.5";
  EXPECT_TRUE(SysReadDecimal(text.data(), text.data() + text.size(), number));
  EXPECT_EQ(number, 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}
}  // namespace
