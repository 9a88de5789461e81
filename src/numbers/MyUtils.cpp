#include "numbers/MyUtils.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "numbers/LeadingDigits.h"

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

using Wide = unsigned __int128;

// 10^0 to 10^38, every power of ten below 2^128.
constexpr std::array<Wide, 39> kMachinePowersOfTen = [] {
  std::array<Wide, 39> powers{};
  Wide power = 1;
  for (Wide& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Powers of ten up to this exponent are kept once computed; the display meets only the few near the length
// of the amounts on screen, and keeping every larger one would cost memory quadratic in the length.
constexpr std::size_t kCachedPowers = 1024;

// A larger power of ten, kept while it is among the last few asked for.
struct LargePower {
  std::size_t exponent = 0;
  mpz_class value;  // 0 until computed
};

// Per-thread working numbers, so that formatting a large amount allocates nothing once warmed up.
struct Scratch {
  std::vector<mpz_class> powersOfTen = std::vector<mpz_class>(kCachedPowers);  // 0 until computed
  std::array<LargePower, 4> largePowers;
  std::size_t nextLargePower = 0;
  mpz_class leading;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

const mpz_class& PowerOfTen(Scratch& scratch, std::size_t exponent) {
  if (exponent < kCachedPowers) {
    mpz_class& power = scratch.powersOfTen[exponent];
    if (sgn(power) == 0) {
      mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    }
    return power;
  }
  for (LargePower& power : scratch.largePowers) {
    if (power.exponent == exponent && sgn(power.value) != 0) {
      return power.value;
    }
  }
  LargePower& power = scratch.largePowers[scratch.nextLargePower];
  scratch.nextLargePower = (scratch.nextLargePower + 1) % scratch.largePowers.size();
  power.exponent = exponent;
  mpz_ui_pow_ui(power.value.get_mpz_t(), 10, exponent);
  return power.value;
}

// Number of decimal digits of |value| (value != 0). mpz_sizeinbase may answer one too many.
std::size_t DecimalLength(Scratch& scratch, const mpz_class& value) {
  std::size_t length = mpz_sizeinbase(value.get_mpz_t(), 10);
  if (length > 1 && mpz_cmpabs(value.get_mpz_t(), PowerOfTen(scratch, length - 1).get_mpz_t()) < 0) {
    --length;
  }
  return length;
}

std::size_t MachineDecimalLength(Wide value) {
  std::size_t length = 1;
  while (length < kMachinePowersOfTen.size() && value >= kMachinePowersOfTen[length]) {
    ++length;
  }
  return length;
}

Wide MachineMagnitude(const mpz_class& value) {
  const mp_limb_t* limbs = mpz_limbs_read(value.get_mpz_t());
  const std::size_t size = mpz_size(value.get_mpz_t());
  Wide magnitude = size > 0 ? limbs[0] : 0;
  if (size > 1) {
    magnitude |= static_cast<Wide>(limbs[1]) << 64;
  }
  return magnitude;
}

// The rounded magnitude and its sign where numerator and denominator are small enough to round in 128-bit
// arithmetic: any whole amount below 2^128, and a positive fraction below 2^126 over a denominator below
// 2^64 (floor((2n + d) / 2d) then cannot overflow).
std::optional<std::pair<Wide, int>> MachineRounded(const BigRational& value) {
  const mpz_class& numerator = value.Numerator();
  const std::size_t numeratorBits = mpz_sizeinbase(numerator.get_mpz_t(), 2);
  if (value.IsInteger()) {
    if (numeratorBits > 128) {
      return std::nullopt;
    }
    return std::pair{MachineMagnitude(numerator), value.Sign()};
  }
  if (value.Sign() < 0 || numeratorBits > 126 || mpz_sizeinbase(value.Denominator().get_mpz_t(), 2) > 64) {
    return std::nullopt;
  }
  const Wide twiceDenominator = 2 * MachineMagnitude(value.Denominator());
  const Wide rounded = (2 * MachineMagnitude(numerator) + twiceDenominator / 2) / twiceDenominator;
  return std::pair{rounded, rounded != 0 ? 1 : 0};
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

// The number of digits of the amount, and its first (three to six) digits, those the display shows.
struct Shown {
  std::size_t length;
  std::uint64_t leading;
};

std::size_t LeadingCount(std::size_t length) {
  return length % 3 == 0 ? 6 : length % 3 + 3;
}

Shown ShownFromScaled(std::uint64_t quotient, std::size_t exponent) {
  const std::size_t quotientLength = MachineDecimalLength(quotient);
  const std::size_t length = exponent + quotientLength;
  const auto divisor = static_cast<std::uint64_t>(kMachinePowersOfTen[quotientLength - LeadingCount(length)]);
  return {length, quotient / divisor};
}

Shown ShownFromMachine(Wide magnitude) {
  const std::size_t length = MachineDecimalLength(magnitude);
  return {length, static_cast<std::uint64_t>(magnitude / kMachinePowersOfTen[length - LeadingCount(length)])};
}

// The exact way, for what the others leave: round, count the digits, divide by a power of ten.
Shown ShownFromExact(const mpz_class& rounded) {
  Scratch& scratch = ThreadScratch();
  const std::size_t length = DecimalLength(scratch, rounded);
  const mpz_class& divisor = PowerOfTen(scratch, length - LeadingCount(length));
  mpz_tdiv_q(scratch.leading.get_mpz_t(), rounded.get_mpz_t(), divisor.get_mpz_t());
  return {length, mpz_get_ui(scratch.leading.get_mpz_t())};
}

// A whole amount bracketed between neighbouring quotients is the upper one if it reaches it.
std::uint64_t DecideBetweenNeighbours(const mpz_class& whole, const ScaledAmount& scaled) {
  Scratch& scratch = ThreadScratch();
  mpz_mul_ui(scratch.leading.get_mpz_t(), PowerOfTen(scratch, scaled.exponent).get_mpz_t(), scaled.high);
  return mpz_cmpabs(whole.get_mpz_t(), scratch.leading.get_mpz_t()) >= 0 ? scaled.high : scaled.low;
}

}  // namespace

std::string MyUtils::Format(const BigRational& bigNumber, bool smallUnit, bool killZeros, bool withColor) {
  // Only the digit count L and the first k digits (k = 4, 5 or 6, three after the point) of the rounded
  // value are shown; the rest are dropped, not rounded, so they are never produced. Most amounts get them
  // in a time independent of their size: from the top bits of a large one, or in 128-bit arithmetic.
  std::string text;
  Shown shown{};
  const std::optional<ScaledAmount> scaled =
      BracketLeadingDigits(bigNumber.Numerator().get_mpz_t(), bigNumber.Denominator().get_mpz_t());
  const bool decided = scaled && scaled->low == scaled->high;
  if (decided || (scaled && bigNumber.IsInteger() && scaled->high == scaled->low + 1)) {
    if (bigNumber.Sign() < 0) {
      text.push_back('-');
    }
    const std::uint64_t quotient =
        decided ? scaled->low : DecideBetweenNeighbours(bigNumber.Numerator(), *scaled);
    shown = ShownFromScaled(quotient, scaled->exponent);
  } else if (const auto machine = MachineRounded(bigNumber)) {
    const auto [magnitude, sign] = *machine;
    if (sign == 0) {
      return "0";
    }
    if (sign < 0) {
      text.push_back('-');
    }
    if (magnitude <= kLargestGrouped) {
      AppendGrouped(text, static_cast<std::uint64_t>(magnitude));
      return text;
    }
    shown = ShownFromMachine(magnitude);
  } else if (!bigNumber.IsInteger()) {
    return Format(bigNumber.Round(), smallUnit, killZeros, withColor);
  } else {
    // A whole amount of more than 128 bits, read in place.
    if (bigNumber.Sign() < 0) {
      text.push_back('-');
    }
    shown = ShownFromExact(bigNumber.Numerator());
  }
  AppendMantissa(text, shown.leading, killZeros);
  AppendUnit(text, shown.length, smallUnit, withColor);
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
