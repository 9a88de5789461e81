#include "numbers/MyUtils.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace quenvale {
namespace {

constexpr std::array<NumberUnit, 10> kNamedUnits{{
    {7, "Million", "Mil"},
    {10, "Billion", "Bil"},
    {13, "Trillion", "Tri"},
    {16, "Quadrillion", "Quad"},
    {19, "Quintillion", "Quint"},
    {22, "Sextillion", "Sext"},
    {25, "Septillion", "Sept"},
    {28, "Octillion", "Oct"},
    {31, "Nonillion", "Non"},
    {34, "Decillion", "Dec"},
}};

// Amounts up to this are shown whole, grouped.
constexpr std::uint64_t kLargestGrouped = 999'999;

constexpr std::array<std::uint64_t, 20> kMachinePowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Powers of ten up to this exponent are kept once computed; the display meets only the few near the length
// of the amounts on screen, and keeping every larger one would cost memory quadratic in the length.
constexpr std::size_t kCachedPowers = 1024;

// Per-thread working numbers, so that formatting a large amount allocates nothing once warmed up.
struct Scratch {
  std::vector<mpz_class> powersOfTen = std::vector<mpz_class>(kCachedPowers);  // 0 until computed
  mpz_class uncachedPower;
  mpz_class leading;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

const mpz_class& PowerOfTen(Scratch& scratch, std::size_t exponent) {
  mpz_class& power = exponent < kCachedPowers ? scratch.powersOfTen[exponent] : scratch.uncachedPower;
  if (exponent >= kCachedPowers || sgn(power) == 0) {
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  }
  return power;
}

// Number of decimal digits of |value| (value != 0). mpz_sizeinbase may answer one too many.
std::size_t DecimalLength(Scratch& scratch, const mpz_class& value) {
  std::size_t length = mpz_sizeinbase(value.get_mpz_t(), 10);
  if (length > 1 && mpz_cmpabs(value.get_mpz_t(), PowerOfTen(scratch, length - 1).get_mpz_t()) < 0) {
    --length;
  }
  return length;
}

std::size_t MachineDecimalLength(std::uint64_t value) {
  std::size_t length = 1;
  while (length < kMachinePowersOfTen.size() && value >= kMachinePowersOfTen[length]) {
    ++length;
  }
  return length;
}

void AppendNumber(std::string& text, std::uint64_t value) {
  std::array<char, 20> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  text.append(digits.data(), written.ptr);
}

// Exactly `count` digits of value, with leading zeros.
void AppendPadded(std::string& text, std::uint64_t value, int count) {
  const std::size_t start = text.size();
  text.append(static_cast<std::size_t>(count), '0');
  for (int i = count - 1; i >= 0; --i) {
    text[start + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// 1,000 and 999,999: the US-English grouping, whatever the device's number format is.
void AppendGrouped(std::string& text, std::uint64_t value) {
  if (value < 1000) {
    AppendNumber(text, value);
    return;
  }
  AppendNumber(text, value / 1000);
  text.push_back(',');
  AppendPadded(text, value % 1000, 3);
}

// `leading` holds the first 4 to 6 digits; the last three go after the point.
void AppendMantissa(std::string& text, std::uint64_t leading, bool killZeros) {
  AppendNumber(text, leading / 1000);
  std::uint64_t fraction = leading % 1000;
  int fractionDigits = 3;
  if (killZeros) {
    while (fractionDigits > 0 && fraction % 10 == 0) {
      fraction /= 10;
      --fractionDigits;
    }
  }
  if (fractionDigits > 0) {
    text.push_back('.');
    AppendPadded(text, fraction, fractionDigits);
  }
}

void AppendEnding(std::string& text, std::int64_t pp) {
  // Counted in 64 bits, so every 32-bit index has its code.
  int letters = 1;
  std::int64_t offset = pp;
  std::int64_t power = 26;
  std::int64_t limit = 26;
  while (pp >= limit) {
    offset -= power;
    ++letters;
    power *= 26;
    limit += power;
  }
  text.push_back(' ');
  const std::size_t start = text.size();
  text.append(static_cast<std::size_t>(letters), 'a');
  for (int i = letters - 1; i >= 0; --i) {
    text[start + static_cast<std::size_t>(i)] = static_cast<char>('a' + offset % 26);
    offset /= 26;
  }
}

void AppendUnit(std::string& text, std::size_t length, bool smallUnit, bool withColor) {
  if (length < static_cast<std::size_t>(MyUtils::kLetterCodeDigitsFrom)) {
    const NumberUnit& unit = kNamedUnits[(length - 7) / 3];
    text.push_back(' ');
    text.append(smallUnit ? unit.shortName : unit.longName);
    return;
  }
  if (withColor) {
    text.append(MyUtils::kLetterCodeColorTag);
  }
  AppendEnding(text, static_cast<std::int64_t>((length - MyUtils::kLetterCodeDigitsFrom) / 3));
  text.append(MyUtils::kColorEndTag);
}

}  // namespace

std::string MyUtils::Format(const BigRational& bigNumber, bool smallUnit, bool killZeros, bool withColor) {
  // Whole amounts, the usual case, are read in place without a rounded copy.
  BigRational roundedStorage;
  if (!bigNumber.IsInteger()) {
    roundedStorage = bigNumber.Round();
  }
  const mpz_class& rounded = bigNumber.IsInteger() ? bigNumber.Numerator() : roundedStorage.Numerator();
  const int sign = sgn(rounded);
  if (sign == 0) {
    return "0";
  }
  std::string text;
  if (sign < 0) {
    text.push_back('-');
  }

  // Only the digit count L and the first k digits (k = 4, 5 or 6, three after the point) are shown; the
  // rest are dropped, not rounded, so they are never produced.
  std::size_t length = 0;
  std::uint64_t leading = 0;
  const auto leadingCount = [](std::size_t digits) -> std::size_t {
    return digits % 3 == 0 ? 6 : digits % 3 + 3;
  };
  if (mpz_sizeinbase(rounded.get_mpz_t(), 2) <= 64) {
    const std::uint64_t magnitude = mpz_get_ui(rounded.get_mpz_t());
    if (magnitude <= kLargestGrouped) {
      AppendGrouped(text, magnitude);
      return text;
    }
    length = MachineDecimalLength(magnitude);
    leading = magnitude / kMachinePowersOfTen[length - leadingCount(length)];
  } else {
    Scratch& scratch = ThreadScratch();
    length = DecimalLength(scratch, rounded);
    const mpz_class& divisor = PowerOfTen(scratch, length - leadingCount(length));
    mpz_tdiv_q(scratch.leading.get_mpz_t(), rounded.get_mpz_t(), divisor.get_mpz_t());
    leading = mpz_get_ui(scratch.leading.get_mpz_t());
  }
  AppendMantissa(text, leading, killZeros);
  AppendUnit(text, length, smallUnit, withColor);
  return text;
}

std::string MyUtils::getEnding(int pp) {
  if (pp < 0) {
    throw std::out_of_range("letter code index is negative");
  }
  std::string text;
  AppendEnding(text, pp);
  return text;
}

std::span<const NumberUnit> MyUtils::NamedUnits() {
  return kNamedUnits;
}

}  // namespace quenvale
