/*
 * Computes the upload's integrity code by adding seven terms as unsigned 32-bit values, where
 * overflow wraps, and turning the sum into a signed number only at the end. The helpers take the
 * conversions and divisions that C++ leaves undefined for some inputs.
 */
#include "wire/Integrity.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "wire/PlayerNameRules.h"

namespace quenvale {

namespace {

std::uint32_t Length(std::string_view text) {
  // Bytes for text that is not UTF-8: the phone would never send it, and it still must not fail here.
  return static_cast<std::uint32_t>(Utf16Length(text).value_or(text.size()));
}

std::uint32_t Bits(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}

std::uint32_t TruncateToInt32(double value) {
  constexpr double kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  // Converting a double outside the target range is undefined, so such values leave here. The
  // negated form also catches NaN, for which both comparisons are false.
  if (!(value > kLow - 1.0 && value < kHigh + 1.0)) {
    return Bits(std::numeric_limits<std::int32_t>::min());
  }
  return Bits(static_cast<std::int32_t>(value));
}

std::uint32_t SquareOver(std::int64_t count, std::int32_t divisor) {
  if (divisor == 0) {
    return 0;
  }
  // Multiplied unsigned so that a large count wraps, then read as signed because the division
  // below is signed.
  const auto square =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(count));
  // Dividing the lowest 64-bit value by -1 would overflow, so the sign is turned in unsigned
  // arithmetic.
  if (divisor == -1) {
    return static_cast<std::uint32_t>(0 - static_cast<std::uint64_t>(square));
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(square / divisor));
}

}  // namespace

std::int32_t AuthorizationCodeOf(const GameState& state, const IntegrityConstants& c) {
  std::uint32_t sum = 0;
  sum += Bits(c[0]) * Length(state.TotalToiletPaperCount);
  sum += SquareOver(state.LeaderboardToiletPaperCount, c[1]);
  sum += Bits(c[2]) * Length(state.CountryCode);
  sum += Bits(c[3]) * static_cast<std::uint32_t>(static_cast<std::uint64_t>(state.TotalPlayTime2));
  sum += Bits(c[4]) * Length(state.UniquePlayerID);
  sum += TruncateToInt32(state.TotalPlayTime * static_cast<double>(c[5]));
  sum += Bits(c[6]) * Length(state.UniqueDeviceID);
  return static_cast<std::int32_t>(sum);
}

}  // namespace quenvale
