#include "numbers/LeadingDigits.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace quenvale {
namespace {

using Wide = unsigned __int128;

// mantissa * 2^exponent, the mantissa's top bit set.
struct Binary {
  std::uint64_t mantissa;
  std::int64_t exponent;
};

// A real number lies between these two.
struct Bracket {
  Binary low;
  Binary high;
};

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

constexpr Binary MultiplyDown(Binary a, Binary b) {
  const Wide product = static_cast<Wide>(a.mantissa) * b.mantissa;
  const int shift = (product >> 127) != 0 ? 64 : 63;
  return {static_cast<std::uint64_t>(product >> shift), a.exponent + b.exponent + shift};
}

constexpr Binary MultiplyUp(Binary a, Binary b) {
  const Wide product = static_cast<Wide>(a.mantissa) * b.mantissa;
  const int shift = (product >> 127) != 0 ? 64 : 63;
  std::uint64_t mantissa = static_cast<std::uint64_t>(product >> shift);
  std::int64_t exponent = a.exponent + b.exponent + shift;
  const Wide dropped = product & ((Wide{1} << shift) - 1);
  if (dropped != 0 && ++mantissa == 0) {
    mantissa = kTopBit;
    ++exponent;
  }
  return {mantissa, exponent};
}

constexpr Bracket Multiply(const Bracket& a, const Bracket& b) {
  return {MultiplyDown(a.low, b.low), MultiplyUp(a.high, b.high)};
}

constexpr Bracket kOne = {{kTopBit, -63}, {kTopBit, -63}};
constexpr Bracket kTen = {{0xA000'0000'0000'0000, -60}, {0xA000'0000'0000'0000, -60}};

constexpr Bracket PowerBySquaring(Bracket base, std::uint64_t exponent) {
  Bracket result = kOne;
  while (exponent != 0) {
    if ((exponent & 1) != 0) {
      result = Multiply(result, base);
    }
    base = Multiply(base, base);
    exponent >>= 1;
  }
  return result;
}

// 10^e for e below 4096 is one product of two table entries; larger exponents take the rest from
// 10^(4096 * 2^i). Each entry is a few units of the last place wide.
constexpr std::size_t kTableSize = 64;
template <std::uint64_t Step, std::size_t Size>
constexpr std::array<Bracket, Size> PowerTable() {
  std::array<Bracket, Size> table{};
  for (std::size_t i = 0; i < Size; ++i) {
    table[i] = PowerBySquaring(kTen, Step * i);
  }
  return table;
}
constexpr auto kPowersBelow64 = PowerTable<1, kTableSize>();
constexpr auto kPowersOf64 = PowerTable<kTableSize, kTableSize>();
constexpr std::uint64_t kLargeStep = kTableSize * kTableSize;
constexpr std::array<Bracket, 48> kLargePowers = [] {
  std::array<Bracket, 48> table{};
  table[0] = PowerBySquaring(kTen, kLargeStep);
  for (std::size_t i = 1; i < table.size(); ++i) {
    table[i] = Multiply(table[i - 1], table[i - 1]);
  }
  return table;
}();

Bracket PowerOfTen(std::uint64_t exponent) {
  Bracket result =
      Multiply(kPowersBelow64[exponent % kTableSize], kPowersOf64[exponent / kTableSize % kTableSize]);
  std::uint64_t large = exponent / kLargeStep;
  for (std::size_t i = 0; large != 0; ++i, large >>= 1) {
    if ((large & 1) != 0) {
      result = Multiply(result, kLargePowers[i]);
    }
  }
  return result;
}

// The magnitude of a nonzero integer from its top 64 bits; the rest only widens the upper bound by one.
Bracket TopBits(const mpz_t value, std::size_t bits) {
  const mp_limb_t* limbs = mpz_limbs_read(value);
  if (bits <= 64) {
    const Binary exact = {static_cast<std::uint64_t>(limbs[0]) << (64 - bits),
                          static_cast<std::int64_t>(bits) - 64};
    return {exact, exact};
  }
  const std::size_t shift = bits - 64;
  const std::size_t limb = shift / 64;
  const unsigned offset = shift % 64;
  std::uint64_t top = static_cast<std::uint64_t>(limbs[limb]) >> offset;
  if (offset != 0) {
    top |= static_cast<std::uint64_t>(limbs[limb + 1]) << (64 - offset);
  }
  const auto exponent = static_cast<std::int64_t>(shift);
  Binary high = {top + 1, exponent};
  if (high.mantissa == 0) {
    high = {kTopBit, exponent + 1};
  }
  return {{top, exponent}, high};
}

// floor(a / b) when it is below 2^64 and a / b >= 1; empty when it does not fit.
std::optional<std::uint64_t> Quotient(Binary a, Binary b) {
  const std::int64_t shift = a.exponent - b.exponent;
  if (shift < 0 || shift > 63) {
    return std::nullopt;
  }
  const Wide quotient = (static_cast<Wide>(a.mantissa) << shift) / b.mantissa;
  if ((quotient >> 64) != 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(quotient);
}

// log10(2) * 2^64, rounded down.
constexpr std::uint64_t kLog10Of2 = 0x4D10'4D42'7DE7'FBCC;

// Amounts from 2^129 on: a half is then far below the bounds' last place.
constexpr std::size_t kSmallestBits = 130;

}  // namespace

std::optional<ScaledAmount> BracketLeadingDigits(mpz_srcptr numerator, mpz_srcptr denominator) {
  if (mpz_sgn(numerator) == 0) {
    return std::nullopt;
  }
  const std::size_t numeratorBits = mpz_sizeinbase(numerator, 2);
  const std::size_t denominatorBits = mpz_sizeinbase(denominator, 2);
  if (numeratorBits < denominatorBits + kSmallestBits) {
    return std::nullopt;
  }
  // The magnitude lies in [2^(b - 1), 2^(b + 1)) with b = numeratorBits - denominatorBits, so 10^exponent
  // with exponent at most (b - 1) log10(2) - 6 and at least one below it leaves a quotient in [10^6, 10^8).
  const std::size_t bits = numeratorBits - denominatorBits;
  const auto belowLog = static_cast<std::size_t>((static_cast<Wide>(bits - 1) * kLog10Of2) >> 64);
  const std::size_t exponent = belowLog - 6;

  Bracket top = TopBits(numerator, numeratorBits);
  const Bracket bottom = TopBits(denominator, denominatorBits);
  // The rounded value is within a half of |value|, less than one unit of the mantissa's last place here.
  top.low.mantissa -= 1;
  top.high = MultiplyUp(top.high, {kTopBit + 1, -63});
  const Bracket divisor = Multiply(bottom, PowerOfTen(exponent));
  const std::optional<std::uint64_t> low = Quotient(top.low, divisor.high);
  const std::optional<std::uint64_t> high = Quotient(top.high, divisor.low);
  if (!low || !high) {
    return std::nullopt;
  }
  return ScaledAmount{*low, *high, exponent};
}

}  // namespace quenvale
