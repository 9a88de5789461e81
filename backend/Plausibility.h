#pragma once

#include <gmpxx.h>
#include <cstdint>
#include <vector>

#include "wire/BalanceResponse.h"

namespace quenvale::backend {

// What a player's next upload may grow by beyond the rate over its own time: what is left of the
// allowance, and the offline earnings the server's answers have offered and the player has not yet
// shown, twice over for the doubled claim. A negative allowance stands for a full one.
struct GrowthBudget {
  mpz_class allowance;
  mpz_class offline;
};

// How much paper a player can earn at most, from the levels the player uploaded: taps at the cap of 60 a
// second at the tap power 2^level(0), the automatic production of every item and the helper hands, all
// under an x3 booster, plus one bonus drop per shortest drop interval at the largest drop factor (of every
// balance served). Between
// two uploads the total may grow by that rate over the server time between them plus a budget: an
// allowance of kSlack times five minutes at that rate, which refills with the rate the player leaves
// unused (so extra uploads earn nothing extra), and the offline earnings offered on a return, which
// arrive in the uploads after it.
class PlausibilityBound {
 public:
  static constexpr int kSlack = 2;

  explicit PlausibilityBound(const BalanceResponse& balance);
  // Over every balance served, at the highest production and drops of any: a client still on the balance
  // before a change earns at its rates until it fetches the new one, and no change flags a veteran.
  explicit PlausibilityBound(const std::vector<BalanceResponse>& served);

  // Most a player with these levels can add in the given milliseconds of server time with a full
  // allowance and no offline earnings pending.
  mpz_class GrowthWithin(const std::vector<std::int32_t>& levels, std::int64_t elapsedMillis) const;
  // Whether an upload may add growth after elapsedMillis of server time since the last accepted one,
  // spending budget; when it may, budget becomes what the next upload may spend.
  bool Admit(const std::vector<std::int32_t>& levels, std::int64_t elapsedMillis, const mpz_class& growth,
             GrowthBudget& budget) const;
  // Most a player's first upload can hold, over its reported play time (seconds) and the closed time
  // that its second play-time count (milliseconds) adds beyond it, with the allowance that play time
  // would have filled (at least half a minute at the cap).
  mpz_class FirstTotal(const std::vector<std::int32_t>& levels, double playSeconds,
                       std::int64_t playMillis2) const;
  // Whether a first upload may hold total; when it may, budget becomes the allowance it left unspent.
  bool AdmitFirst(const std::vector<std::int32_t>& levels, double playSeconds, std::int64_t playMillis2,
                  const mpz_class& total, GrowthBudget& budget) const;
  // Most a player can have earned from nothing in elapsedMillis, ending with these levels: the rate over
  // that time and the allowance of a new player, whose levels are all 0.
  mpz_class AfreshWithin(const std::vector<std::int32_t>& levels, std::int64_t elapsedMillis) const;

 private:
  // Paper a second at the cap, in thousandths, and the automatic production a second.
  void Rates(const std::vector<std::int32_t>& levels, mpz_class& capMilli, mpz_class& production) const;
  mpz_class Allowance(const mpz_class& capMilli) const;
  mpz_class FirstAllowance(const mpz_class& capMilli, const mpz_class& playedMillis) const;
  // The most a closed game's offline earnings can come to over elapsedMillis, doubled.
  mpz_class OfflineOffer(const mpz_class& production, std::int64_t elapsedMillis) const;

  std::vector<mpz_class> production_;  // Production[k]
  mpz_class dropFactorMilli_;          // largest drop factor, in thousandths, rounded up
  mpz_class clickFactor_;
  mpz_class offlineMilli_;         // offline share, in thousandths, rounded up
  std::int64_t dropSeconds_ = 60;  // the shortest time between two drops
  std::int64_t boosterMillis_ = 0;
};

}  // namespace quenvale::backend
