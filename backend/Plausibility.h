#pragma once

#include <gmpxx.h>
#include <cstdint>
#include <vector>

#include "wire/BalanceResponse.h"

namespace quenvale::backend {

// How much paper a player can earn at most, from the levels the player uploaded: taps at the cap of 60 a
// second at the tap power 2^level(0), the automatic production of every item and the helper hands, all
// under an x3 booster, plus one bonus drop a minute at the largest drop factor, and offline earnings at
// the balance's share of the production. The bound is that times kSlack plus a small allowance, so that a
// game played at the cap is never refused; a total beyond it is not trusted.
class PlausibilityBound {
 public:
  static constexpr int kSlack = 2;

  explicit PlausibilityBound(const BalanceResponse& balance);

  // Most a player with these levels can add in the given milliseconds of server time between two
  // accepted uploads (offline time included: the closed game earns less than the open one).
  mpz_class GrowthWithin(const std::vector<std::int32_t>& levels, std::int64_t elapsedMillis) const;
  // Most a player's first upload can hold, over its reported play time (seconds) and the closed time
  // that its second play-time count (milliseconds) adds beyond it.
  mpz_class FirstTotal(const std::vector<std::int32_t>& levels, double playSeconds,
                       std::int64_t playMillis2) const;

 private:
  // Paper a second at the cap, in thousandths, and the automatic production a second.
  void Rates(const std::vector<std::int32_t>& levels, mpz_class& capMilli, mpz_class& production) const;
  mpz_class Allowance(const mpz_class& capMilli) const;

  std::vector<mpz_class> production_;  // Production[k]
  mpz_class dropFactorMilli_;          // largest drop factor, in thousandths, rounded up
  mpz_class clickFactor_;
  mpz_class offlineMilli_;  // offline share, in thousandths, rounded up
};

}  // namespace quenvale::backend
