#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quenvale {

// floor(amount / 10^exponent) lies in [low, high], numbers of 7 or 8 digits; it is exact when they agree.
struct ScaledAmount {
  std::uint64_t low;
  std::uint64_t high;
  std::size_t exponent;
};

// The first digits of the integer nearest to |numerator / denominator| (whichever way a half goes), found
// from the top 64 bits of numerator and denominator alone, in a time that does not grow with their size:
// the digits are bracketed between a lower and an upper bound, which agree unless the value lies within
// about 10^-16 of a change of the leading digits (every round amount such as 10^40 does); the caller then
// decides on the exact value. Empty when the magnitude is below 2^129. The denominator is positive.
std::optional<ScaledAmount> BracketLeadingDigits(mpz_srcptr numerator, mpz_srcptr denominator);

}  // namespace quenvale
