#pragma once

#include <gmpxx.h>
#include <cstdint>
#include <vector>

#include "wire/BalanceResponse.h"

namespace quenvale::backend {

// The least a player can have paid for the shop levels held, at the lowest prices of every balance the
// server has served: each item's cheapest base price and the cheapest growth of any balance, and the tap
// power's cheapest price at every level. Raising prices therefore never makes a veteran's levels look
// unpaid. Sums of prices are geometric series, taken in closed form with exact numbers.
class LevelPrices {
 public:
  // served holds at least one balance that passed the game's checks.
  explicit LevelPrices(const std::vector<BalanceResponse>& served);

  // The exact least price of levels (level i of item i; negative levels count as 0).
  mpq_class PriceOf(const std::vector<std::int32_t>& levels) const;
  // Whether that price is no more than total, to within the one paper the client's rounding of the total
  // can take away. Estimates first, so that levels far beyond or far within the total cost no exact
  // powers; then the items' integer parts, which need no fractions; the fractions only where the levels
  // are low enough for them to be cheap (above that, the fraction of a paper per item goes to the player).
  bool Affordable(const std::vector<std::int32_t>& levels, const mpz_class& total) const;

 private:
  // The price of item item (1 and up) at levels, as an exact fraction, and its log10 bounds.
  mpq_class ItemPrice(std::size_t item, std::int32_t levels) const;
  mpq_class TapPrice(std::int32_t levels) const;
  // The integer parts of the tap power's price and of each item's, summed.
  mpz_class TapWhole(std::int32_t levels) const;
  mpz_class WholePrice(const std::vector<std::int32_t>& levels) const;
  // log10 of a bound above and below the price; lower is -infinity for no levels.
  void Estimate(std::size_t item, std::int32_t levels, double& lower, double& upper) const;

  std::vector<mpz_class> base_;       // base_[k]: the lowest Cost[k], the price of item k+1's level 0
  mpq_class growth_;                  // the lowest Cost_increase
  std::vector<mpq_class> tapPrefix_;  // tapPrefix_[l]: the lowest price of tap levels 0..l-1, summed
  mpq_class tapLast_;                 // the lowest price of the last level of the longest table
  mpq_class tapGrowth_;               // the lowest Double_tap_power_increase
  std::vector<double> logBase_;       // log10 of base_, and of the growths below
  double logGrowth_ = 0.0, logGrowthLess1_ = 0.0, logTapLast_ = 0.0, logTapGrowth_ = 0.0;
  double logTapGrowthOverLess1_ = 0.0;
};

}  // namespace quenvale::backend
