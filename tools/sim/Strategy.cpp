// What a simulated player buys next, by the strategy it plays.

#include "sim/Strategy.h"

#include <cmath>

#include "core/GameManager.h"

namespace quenvale::sim {

std::optional<Strategy> ParseStrategy(std::string_view name) {
  if (name == "cheapest")
    return Strategy::Cheapest;
  if (name == "payback")
    return Strategy::Payback;
  return std::nullopt;
}

// Anything but Cheapest is named "payback", so a new strategy needs a case here as well as in
// ParseStrategy.
std::string_view StrategyName(Strategy strategy) {
  return strategy == Strategy::Cheapest ? "cheapest" : "payback";
}

// One pass keeps the lowest score. An offer at 100 adding 2 scores 50 under payback and one at 30
// adding 0.5 scores 60, so payback takes the first and cheapest the second.
std::optional<int> ChooseNextPurchase(Strategy strategy, std::span<const ShopOffer> offers) {
  std::optional<int> best;
  double bestScore = 0.0;
  for (const ShopOffer& offer : offers) {
    // A NaN score taken first would never be replaced, since every comparison with it is false.
    if (!std::isfinite(offer.price))
      continue;
    double score = offer.price;
    if (strategy == Strategy::Payback) {
      // Written as a negation so that NaN is skipped along with zero and negatives, before the
      // division.
      if (!(offer.addedProduction > 0.0))
        continue;
      score = offer.price / offer.addedProduction;
    }
    // The strict comparison keeps the earlier offer on a tie.
    if (!best || score < bestScore) {
      best = offer.item;
      bestScore = score;
    }
  }
  return best;
}

double AddedProduction(const Shop& shop, int item, const std::array<int, Shop::SHOP_ITEM_COUNT>& levels,
                       const Tapping& tapping) {
  // A level doubles the tap, so it adds as much as the tap already gives: at level 3 with 5 taps a
  // second, 5 * 8 = 40.
  if (item == 0)
    return tapping.tapsPerSecond * std::ldexp(1.0, levels[0]);
  // Hands past the most the game makes are counted but do not tap.
  if (item == 1)
    return levels[1] < GameManager::MAX_HAND_OBJECTS
               ? shop.ItemProduction(1).ToDouble() / tapping.handCycleSeconds
               : 0.0;
  return shop.ItemProduction(item).ToDouble();
}

ShopOffers OffersAt(const Shop& shop, const std::array<int, Shop::SHOP_ITEM_COUNT>& levels, int lastItemBuyed,
                    const Tapping& tapping) {
  ShopOffers result;
  // With lastItemBuyed at 3, items 0 to 5 are offered, in the rising order that ChooseNextPurchase
  // relies on for ties.
  for (int item = 0; item < Shop::SHOP_ITEM_COUNT && item <= lastItemBuyed + 2; ++item) {
    result.offers[result.count++] = {item, shop.ItemPrice(item, levels[item]).ToDouble(),
                                     AddedProduction(shop, item, levels, tapping)};
  }
  return result;
}

}  // namespace quenvale::sim
