#pragma once

#include <array>
#include <cstdint>

#include "wire/Records.h"

namespace quenvale {

// The seven whole-number constants of the upload's integrity code; client and server are built with the
// same ones.
using IntegrityConstants = std::array<std::int32_t, 7>;

// The integrity code of a state (the packet's AuthorizationCode): the sum, wrapping in 32 bits, of
// c1 x length of TotalToiletPaperCount, LeaderboardToiletPaperCount squared (64 bits) / c2 in its low
// 32 bits, c3 x length of CountryCode, c4 x low 32 bits of TotalPlayTime2, c5 x length of UniquePlayerID,
// TotalPlayTime x c6 truncated to 32 bits, and c7 x length of UniqueDeviceID. Lengths are UTF-16 units.
// Defined for every input: a product that does not fit 32 bits gives INT32_MIN, as the phone's float
// conversion does, and c2 = 0 drops its term.
std::int32_t AuthorizationCodeOf(const GameState& state, const IntegrityConstants& c);

}  // namespace quenvale
