// The strategies on small balances whose purchases can be worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Progression.h"
#include "sim/Strategy.h"

namespace quenvale::sim {
namespace {

// Tap power 10 then 1000; hands cost 100 and double, each adding 5 paper a cycle of 1.25 s (4/s); item 2
// costs 300 and doubles, adding 10/s; every later item is out of reach.
BalanceResponse SmallBalance() {
  BalanceResponse balance;
  balance.Cost_increase = 2.0f;
  balance.Double_tap_power_increase = 2.0f;
  balance.Cost_double_tap = {"10", "1000"};
  balance.Cost.assign(40, "1000000000000");
  balance.Production.assign(40, "1");
  balance.Cost[0] = "100";
  balance.Production[0] = "5";
  balance.Cost[1] = "300";
  balance.Production[1] = "10";
  balance.SkinsCost.assign(11, "1000");
  balance.Percentage_not_in_game = 0.5f;
  balance.Time_difference_between_bonus_min_in_seconds = 60;
  balance.Booster_duration_in_seconds = 300;
  balance.Chance_item_drop = 1.0f;
  balance.Package_paper_click_factor = 100;
  balance.Toilet_paper_package_bonus_factor = 1.0f;
  return balance;
}

PlayOptions Plain(Strategy strategy, double hours) {
  PlayOptions options;
  options.hours = hours;
  options.tapsPerSecond = 1.0;
  options.strategy = strategy;
  options.drops = false;
  options.boosters = false;
  // Frames of 0.25 s: the hands' clock passes a second at its fifth frame, a cycle of 1.25 s.
  options.frameTime = 0.25f;
  return options;
}

struct Bought {
  int item;
  int level;
  double time;
};

struct StrategyCase {
  const char* name;
  Strategy strategy;
  std::vector<Bought> first;
};

class StrategyTable : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(StrategyTable, BuysWhatAHandWorkedRunBuys) {
  const StrategyCase& c = GetParam();
  const Progression run = Simulate(SmallBalance(), Plain(c.strategy, 1.0));
  ASSERT_GE(run.purchases.size(), c.first.size());
  for (std::size_t k = 0; k < c.first.size(); ++k) {
    SCOPED_TRACE("purchase " + std::to_string(k));
    EXPECT_EQ(run.purchases[k].item, c.first[k].item);
    EXPECT_EQ(run.purchases[k].level, c.first[k].level);
    EXPECT_NEAR(run.purchases[k].time, c.first[k].time, 1e-6);
  }
}

// Purchases fall at the end of a frame of 0.25 s; a cycle is 5 frames and every hand taps in its first
// (clock frames 1, 6, 11, ...), a new one in the frame after its purchase.
// Cheapest: tap power at 10 s (1/s); a hand at 60 s (100 at 2/s; it taps from 60.25 s); another at 92.75 s
// (2 x 32.75 + 27 taps of 5 = 200.5; at 92.5 s 195); item 2 at 122.75 s (0.5 + 2 x 30 + 5 + 24 x 10 = 305.5;
// at 122.5 s 295); a third hand at 142.75 s (5.5 + 12 x 20 + 16 x 10 = 405.5; at 142.5 s 392.5).
// Payback: tap power (10 over 1/s) before a hand (100 over 4/s); then hands (25, 50 s) against item 2 (30 s):
// a hand at 60 s, item 2 at 110 s (2 x 50 + 40 taps of 5 = 300), a hand at 122.5 s (12 x 12.5 + 10 x 5).
INSTANTIATE_TEST_SUITE_P(
    Small, StrategyTable,
    ::testing::Values(
        StrategyCase{"cheapest",
                     Strategy::Cheapest,
                     {{0, 1, 10.0}, {1, 1, 60.0}, {1, 2, 92.75}, {2, 1, 122.75}, {1, 3, 142.75}}},
        StrategyCase{
            "payback", Strategy::Payback, {{0, 1, 10.0}, {1, 1, 60.0}, {2, 1, 110.0}, {1, 2, 122.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChooseNextPurchase, ScoresTiesAndItemsThatAddNothing) {
  const std::vector<ShopOffer> offers = {{0, 10.0, 0.0}, {1, 100.0, 4.0}, {2, 300.0, 12.0}, {3, 100.0, 2.0}};
  EXPECT_EQ(ChooseNextPurchase(Strategy::Cheapest, offers), 0);
  // 100/4 and 300/12 tie at 25: the lower index; the tap power adds nothing to a player who does not tap.
  EXPECT_EQ(ChooseNextPurchase(Strategy::Payback, offers), 1);
  const std::vector<ShopOffer> nothing = {{0, 10.0, 0.0}};
  EXPECT_EQ(ChooseNextPurchase(Strategy::Payback, nothing), std::nullopt);
  const std::vector<ShopOffer> priceless = {{5, 1.0 / 0.0, 1.0}};
  EXPECT_EQ(ChooseNextPurchase(Strategy::Cheapest, priceless), std::nullopt);
}

TEST(Simulate, StopsAtThePurchaseLimitWhenItemsCostNothing) {
  BalanceResponse balance = SmallBalance();
  balance.Cost_double_tap = {"0"};
  balance.Double_tap_power_increase = 1.0f;
  PlayOptions options = Plain(Strategy::Cheapest, 1.0);
  options.maxPurchases = 1000;
  const Progression run = Simulate(balance, options);
  EXPECT_TRUE(run.stoppedAtPurchaseLimit);
  EXPECT_EQ(run.purchases.size(), 1000u);
}

TEST(Simulate, AbsenceCreditsTheOfflineShareOfItemsAndHands) {
  // A hand for 1 paper at 1 s, tapping at 1.25 s and then every 1.25 s from 1.5 s; item 2 at 60.25 s
  // (59.25 + 49 taps of 5; at 60 s 299); the next levels cost a billion times more.
  BalanceResponse balance = SmallBalance();
  balance.Cost_double_tap = {"1000000000000"};
  balance.Cost[0] = "1";
  balance.Cost_increase = 1e9f;
  PlayOptions options = Plain(Strategy::Cheapest, 24.0);
  options.awayHoursPerDay = 12.0;
  const Progression run = Simulate(balance, options);
  ASSERT_EQ(run.purchases.size(), 2u);
  EXPECT_NEAR(run.purchases[1].time, 60.25, 1e-9);
  // Away, the hand counts its 5 paper a second as the game's offline earnings do, item 2 its 10, half of it.
  EXPECT_DOUBLE_EQ(run.offlinePaper, 15.0 * 12 * 3600 * 0.5);
}

}  // namespace
}  // namespace quenvale::sim
