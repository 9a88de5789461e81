#include "backend/Plausibility.h"

#include <gtest/gtest.h>

#include "wire/BuiltInBalance.h"

namespace quenvale::backend {
namespace {

// A game driven at the cap for a minute: 60 taps a second at tap power 2^5 under x3, ten helper hands,
// production items bought, one drop at the largest factor.
TEST(Plausibility, AGameAtTheCapStaysWithinAndAJumpDoesNot) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  const PlausibilityBound bound(balance);
  std::vector<std::int32_t> levels(41, 0);
  levels[0] = 5;
  levels[1] = 10;
  levels[2] = 20;
  levels[5] = 3;
  const mpz_class tap = 32;
  const mpz_class production = 10 * 1 + 20 * 6 + 3 * 172;
  const mpz_class minute = 3 * 60 * (60 * tap + production) + (60 * production + 900 * tap) * 1875 / 1000;
  EXPECT_LE(minute, bound.GrowthWithin(levels, 60'000));
  EXPECT_GT(100 * minute, bound.GrowthWithin(levels, 60'000));
  EXPECT_LE(minute * 10, bound.FirstTotal(levels, 600.0, 600'000));
  // Closed time counts at the offline share only.
  EXPECT_LT(bound.FirstTotal(levels, 0.0, 3'600'000), bound.FirstTotal(levels, 3600.0, 3'600'000));
}

TEST(Plausibility, HostileLevelsAndTimesGiveAFiniteBound) {
  const PlausibilityBound bound(*ReadBalanceResponse(BuiltInBalanceText()));
  std::vector<std::int32_t> levels(41, std::numeric_limits<std::int32_t>::max());
  levels[3] = -5;
  EXPECT_GT(bound.GrowthWithin(levels, std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_GT(bound.FirstTotal({}, std::numeric_limits<double>::infinity(), -1), 0);
  EXPECT_EQ(bound.GrowthWithin({}, -5000), bound.GrowthWithin({}, 0));
}

}  // namespace
}  // namespace quenvale::backend
