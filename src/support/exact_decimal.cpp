// Both directions work the same way: the value is written as a fraction of two whole numbers
// (a power of two on one side, a power of ten on the other), and one division gives the
// digits or the mantissa wanted, the remainder deciding the rounding exactly. Nothing is
// estimated in floating point, so no case needs a slower second path.
#include "support/exact_decimal.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A whole number of any size, 32 bits a limb, the lowest limb first, no zero limb on top.
class BigNumber {
 public:
  explicit BigNumber(uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<uint32_t>(value));
  }

  bool IsZero() const { return limbs_.empty(); }

  int BitLength() const {
    if (limbs_.empty()) return 0;
    int bits = static_cast<int>(limbs_.size() - 1) * 32;
    for (uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  void MultiplyAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (uint32_t& limb : limbs_) {
      carry += static_cast<uint64_t>(limb) * factor;
      limb = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfTen(int exponent) {
    // 10^9 is the largest power of ten a limb holds.
    for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000u, 0);
    uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 10;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(int bits) {
    if (limbs_.empty() || bits <= 0) return;
    limbs_.insert(limbs_.begin(), static_cast<size_t>(bits / 32), 0u);
    const int within = bits % 32;
    if (within == 0) return;
    uint32_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint32_t next = limb >> (32 - within);
      limb = (limb << within) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }

  void ShiftRightOne() {
    for (size_t i = 0; i < limbs_.size(); ++i) {
      const uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
      limbs_[i] = (limbs_[i] >> 1) | high;
    }
    Trim();
  }

  // Only ever called with a smaller or equal number.
  void Subtract(const BigNumber& other) {
    int64_t borrow = 0;
    for (size_t i = 0; i < limbs_.size(); ++i) {
      int64_t difference = static_cast<int64_t>(limbs_[i]) - borrow -
                           (i < other.limbs_.size() ? other.limbs_[i] : 0);
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  friend int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<uint32_t> limbs_;
};

// The quotient of dividend / divisor, which the caller knows to be below 2^64; the dividend
// keeps the remainder.
uint64_t Divide(BigNumber& dividend, BigNumber divisor) {
  constexpr int kQuotientBits = 64;
  divisor.ShiftLeft(kQuotientBits);
  uint64_t quotient = 0;
  for (int i = 0; i < kQuotientBits; ++i) {
    divisor.ShiftRightOne();
    quotient <<= 1;
    if (Compare(dividend, divisor) >= 0) {
      dividend.Subtract(divisor);
      quotient |= 1;
    }
  }
  return quotient;
}

// Rounding to nearest, ties to even, from the remainder of a division by divisor.
bool RoundsUp(const BigNumber& remainder, const BigNumber& divisor, uint64_t quotient) {
  BigNumber twice = remainder;
  twice.ShiftLeft(1);
  const int side = Compare(twice, divisor);
  return side > 0 || (side == 0 && (quotient & 1) != 0);
}

// The fields of a double.
constexpr int kMantissaBits = 52;
constexpr int kExponentMask = 0x7FF;
constexpr int kExponentBias = 1075;  // 1023, and the mantissa read as a whole number
constexpr int kLeastExponent = -1074;
constexpr uint64_t kHiddenBit = uint64_t{1} << kMantissaBits;

uint64_t PowerOfTen(int exponent) {
  uint64_t power = 1;
  for (; exponent > 0; --exponent) power *= 10;
  return power;
}

// floor(log10(2^exponent)) or one off it: 78913 / 2^18 is log10(2) to six places.
int DecimalExponentNear(int binaryExponent) {
  const int scaled = binaryExponent * 78913;
  return scaled >= 0 ? scaled >> 18 : -((-scaled + (1 << 18) - 1) >> 18);
}

// floor(mantissa * 2^exponent / 10^scale), with its remainder and the divisor.
uint64_t ScaledDigits(uint64_t mantissa, int exponent, int scale, BigNumber& remainder,
                      BigNumber& divisor) {
  remainder = BigNumber(mantissa);
  divisor = BigNumber(1);
  if (exponent > 0) remainder.ShiftLeft(exponent);
  if (exponent < 0) divisor.ShiftLeft(-exponent);
  if (scale > 0) divisor.MultiplyByPowerOfTen(scale);
  if (scale < 0) remainder.MultiplyByPowerOfTen(-scale);
  return Divide(remainder, divisor);
}

}  // namespace

SysDecimal ExactDecimalDigits(double number, int significantDigits) {
  const int wanted = significantDigits < 1 ? 1 : significantDigits > 17 ? 17 : significantDigits;
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  const bool signBit = (bits >> 63) != 0;
  const int biased = static_cast<int>(bits >> kMantissaBits) & kExponentMask;
  const uint64_t fraction = bits & (kHiddenBit - 1);
  SysDecimal decimal;
  // The formatted form shows no sign for not-a-number, and no digits for either.
  if (biased == kExponentMask) {
    decimal.negative = signBit && fraction == 0;
    return decimal;
  }
  decimal.negative = signBit;
  if (biased == 0 && fraction == 0) {
    decimal.digits = "0";
    return decimal;
  }
  const uint64_t mantissa = biased == 0 ? fraction : fraction | kHiddenBit;
  const int exponent = biased == 0 ? kLeastExponent : biased - kExponentBias;
  const int topBit = BigNumber(mantissa).BitLength() - 1 + exponent;
  int decimalExponent = DecimalExponentNear(topBit);
  const uint64_t lowest = PowerOfTen(wanted - 1), limit = PowerOfTen(wanted);
  BigNumber remainder(0), divisor(1);
  uint64_t digits = 0;
  // The estimate is the right exponent or one beside it: the digits' count says which.
  for (;;) {
    digits = ScaledDigits(mantissa, exponent, decimalExponent - wanted + 1, remainder, divisor);
    if (digits >= limit) {
      ++decimalExponent;
    } else if (digits < lowest) {
      --decimalExponent;
    } else {
      break;
    }
  }
  if (RoundsUp(remainder, divisor, digits) && ++digits == limit) {
    digits = lowest;
    ++decimalExponent;
  }
  decimal.digits = std::to_string(digits);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  decimal.exponent = decimalExponent;
  return decimal;
}

namespace {

// A double's halfway points have at most 767 significant digits: keeping more than that,
// with a 1 standing for any non-zero digit dropped, rounds as the whole text would.
constexpr size_t kKeptDigits = 780;
// Exponents beyond this are far past the doubles either way; the count stops there.
constexpr int64_t kExponentCap = 100000000;
// Beyond these decimal magnitudes a text is above the largest double, or below half the
// smallest one, whatever its digits.
constexpr int64_t kAboveAll = 310;
constexpr int64_t kBelowAll = -325;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text's digits without leading zeros, and the power of ten they are multiplied by.
struct DecimalText {
  bool negative = false;
  std::string digits;
  int64_t scale = 0;
};

void TakeDigit(DecimalText& text, char digit, bool afterPoint, bool& droppedNonZero) {
  if (afterPoint) --text.scale;
  if (text.digits.empty() && digit == '0') return;
  if (text.digits.size() < kKeptDigits) {
    text.digits += digit;
    return;
  }
  ++text.scale;
  droppedNonZero = droppedNonZero || digit != '0';
}

bool ParseDecimalText(const char* p, const char* last, DecimalText& text) {
  if (p != last && *p == '-') {
    text.negative = true;
    ++p;
  }
  bool droppedNonZero = false, afterPoint = false, anyDigit = false;
  for (; p != last && (IsDigit(*p) || (*p == '.' && !afterPoint)); ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    anyDigit = true;
    TakeDigit(text, *p, afterPoint, droppedNonZero);
  }
  if (!anyDigit) return false;
  if (droppedNonZero) {
    text.digits += '1';
    --text.scale;
  }
  if (p == last) return true;
  if (*p != 'e' && *p != 'E') return false;
  ++p;
  bool negativeExponent = false;
  if (p != last && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
  if (p == last) return false;
  int64_t exponent = 0;
  for (; p != last && IsDigit(*p); ++p) {
    if (exponent < kExponentCap) exponent = exponent * 10 + (*p - '0');
  }
  text.scale += negativeExponent ? -exponent : exponent;
  return p == last;
}

BigNumber WholeNumberOf(const std::string& digits) {
  BigNumber number(0);
  for (char digit : digits) number.MultiplyAdd(10, static_cast<uint32_t>(digit - '0'));
  return number;
}

// The double nearest to digits * 10^scale; false beyond the doubles.
bool NearestDouble(const DecimalText& text, uint64_t& bits) {
  const int64_t magnitude = static_cast<int64_t>(text.digits.size()) + text.scale;
  if (magnitude > kAboveAll || magnitude < kBelowAll) return false;
  const int scale = static_cast<int>(text.scale);
  BigNumber dividend = WholeNumberOf(text.digits), divisor(1);
  if (scale > 0) dividend.MultiplyByPowerOfTen(scale);
  if (scale < 0) divisor.MultiplyByPowerOfTen(-scale);
  // The quotient gets 54 or 55 bits: at least one below the mantissa's last.
  int exponent = dividend.BitLength() - divisor.BitLength() - 54;
  if (exponent < 0) dividend.ShiftLeft(-exponent);
  if (exponent > 0) divisor.ShiftLeft(exponent);
  const uint64_t quotient = Divide(dividend, divisor);
  const bool sticky = !dividend.IsZero();
  // Bits dropped to fit the mantissa, more of them below the normal range.
  int dropped = 1;
  while ((quotient >> dropped) >= 2 * kHiddenBit) ++dropped;
  if (exponent + dropped < kLeastExponent) dropped = kLeastExponent - exponent;
  if (dropped >= 63) return false;
  uint64_t mantissa = quotient >> dropped;
  const uint64_t below = quotient & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  if (below > half || (below == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
  exponent += dropped;
  if (mantissa == 2 * kHiddenBit) {
    mantissa = kHiddenBit;
    ++exponent;
  }
  if (mantissa == 0) return false;
  if (mantissa < kHiddenBit) {
    bits = mantissa;
    return true;
  }
  const int64_t biased = exponent + kExponentBias;
  if (biased >= kExponentMask) return false;
  bits = (static_cast<uint64_t>(biased) << kMantissaBits) | (mantissa - kHiddenBit);
  return true;
}

}  // namespace

bool ReadExactDecimal(const char* first, const char* last, double& number) {
  DecimalText text;
  if (!ParseDecimalText(first, last, text)) return false;
  uint64_t bits = 0;
  if (!text.digits.empty() && !NearestDouble(text, bits)) return false;
  if (text.negative) bits |= uint64_t{1} << 63;
  std::memcpy(&number, &bits, sizeof number);
  return true;
}
