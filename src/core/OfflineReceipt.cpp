// The offline popup's receipt: where the paper of the time away came from.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "economy/ShopDatas.h"

namespace quenvale {
namespace {

// "2d 3h", "3h 25m", "12m 5s", "40s": the two largest units of a duration.
std::string AwayText(double seconds) {
  const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
  const long long days = whole / 86400;
  const long long hours = whole / 3600 % 24;
  const long long minutes = whole / 60 % 60;
  const long long rest = whole % 60;
  if (days > 0)
    return std::to_string(days) + "d " + std::to_string(hours) + "h";
  if (hours > 0)
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
  if (minutes > 0)
    return std::to_string(minutes) + "m " + std::to_string(rest) + "s";
  return std::to_string(rest) + "s";
}

}  // namespace

std::string GameManager::OfflineReceipt(double offSeconds, double plainSeconds, double boostedSeconds) const {
  const BigRational hands = currentHandClickerIncrease * handClickerCount;
  const BigRational& share = boosters_.percentage_not_in_game();
  const BigRational& multiplier = boosters_.adMultiplicator();
  // A producer of `perSecond` earned this much: the plain time at its rate, the boosted time at the
  // booster's, and of that the share credited while closed.
  const BigRational weightedSeconds = BigRational(plainSeconds) + multiplier * BigRational(boostedSeconds);
  auto earned = [&](const BigRational& perSecond) { return (perSecond * weightedSeconds * share).Round(); };

  std::string text = "Away for " + AwayText(offSeconds) + " (by the server's clock)\n";
  text += "Earning " + ShownAmount(additionalBoostersPerSecond + hands, true, true) + "/s, ";
  text +=
      std::to_string(static_cast<long long>(std::lround(share.ToDouble() * 100.0))) + "% of it while closed";
  if (boostedSeconds > 0.0) {
    text +=
        "\nx" + ShownAmount(multiplier, true, true) + " booster for " + AwayText(boostedSeconds) + " of it";
  }

  struct Part {
    std::string_view name;
    BigRational amount;
  };
  std::vector<Part> parts;
  if (hands.Sign() > 0)
    parts.push_back({ShopDatas::ITEM_NAMES[1], earned(hands)});
  for (int item = 2; item < Shop::SHOP_ITEM_COUNT; ++item) {
    if (const int level = shop_.Level(item); level > 0)
      parts.push_back({ShopDatas::ITEM_NAMES[static_cast<std::size_t>(item)],
                       earned(shop_.ItemProduction(item) * BigRational(level))});
  }
  const std::size_t shown = std::min<std::size_t>(parts.size(), 3);
  std::partial_sort(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(shown), parts.end(),
                    [](const Part& a, const Part& b) { return a.amount > b.amount; });
  for (std::size_t i = 0; i < shown; ++i)
    text += "\n" + std::string(parts[i].name) + ": " + ShownAmount(parts[i].amount, true, true);
  return text;
}

}  // namespace quenvale
