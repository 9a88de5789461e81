#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "economy/Shop.h"

namespace quenvale::sim {

// How the simulated player chooses what to buy next.
enum class Strategy {
  // The cheapest item on show: the first to become affordable.
  Cheapest,
  // The item whose price buys the most production: the lowest price over the production it adds.
  Payback,
};

std::optional<Strategy> ParseStrategy(std::string_view name);
std::string_view StrategyName(Strategy strategy);

// One item the player could buy next: its price and the paper per second its next level adds (before any
// booster multiplier, which scales every item alike).
struct ShopOffer {
  int item = 0;
  double price = 0.0;
  double addedProduction = 0.0;
};

// The item the strategy buys next among the offers, or none when no offer can be chosen (a payback player
// never buys what adds nothing). Ties go to the lower item index.
std::optional<int> ChooseNextPurchase(Strategy strategy, std::span<const ShopOffer> offers);

// What the paper per second of the player's own taps and hands depends on.
struct Tapping {
  // Counted taps a second (already under the game's cap).
  double tapsPerSecond = 0.0;
  // One helper hand taps once per this many seconds.
  double handCycleSeconds = 1.0;
};

// The items a player can buy now, at the levels given: those the shop shows (up to two past the last item
// ever bought), priced and valued by the shop under its applied balance.
struct ShopOffers {
  std::array<ShopOffer, Shop::SHOP_ITEM_COUNT> offers{};
  int count = 0;
  std::span<const ShopOffer> view() const { return {offers.data(), static_cast<std::size_t>(count)}; }
};
ShopOffers OffersAt(const Shop& shop, const std::array<int, Shop::SHOP_ITEM_COUNT>& levels, int lastItemBuyed,
                    const Tapping& tapping);

// The paper per second one more level of an item adds at the levels given.
double AddedProduction(const Shop& shop, int item, const std::array<int, Shop::SHOP_ITEM_COUNT>& levels,
                       const Tapping& tapping);

}  // namespace quenvale::sim
