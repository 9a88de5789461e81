// The simulation held against the real game scene played frame by frame with the same strategy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/Boosters.h"
#include "sim/Progression.h"
#include "sim/Strategy.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::sim {
namespace {

using testing::GameFixture;

// A frame of 1/30 s with a finger coming down on the roll every frame: a tap each frame, 30 a second,
// half the cap, so the paper of the taps grows as evenly as the frames let it.
constexpr float kDt = 1.0f / 30.0f;
constexpr double kTapsPerSecond = 30.0;

struct GameRun {
  std::vector<Purchase> purchases;
  double paper = 0.0;
  // The most paper one frame added: one tap, a group of hands, a frame of the items.
  double mostInOneFrame = 0.0;
};

// Plays the game scene for that many seconds, tapping every frame and buying by the strategy as soon as
// its choice is affordable. The drops fall uncaught and no booster runs.
GameRun PlayGame(Strategy strategy, double seconds) {
  GameFixture fixture;
  fixture.Start();
  GameManager& game = fixture.game();
  Engine& engine = fixture.engine();
  const Tapping tapping{kTapsPerSecond, Boosters::HandCycleSeconds(kDt)};
  GameRun run;
  const long frames = std::lround(seconds / kDt);
  double before = 0.0;
  for (long frame = 1; frame <= frames; ++frame) {
    const int finger = static_cast<int>(frame % 2);
    engine.input().ReleaseFinger(1 - finger);
    engine.input().SetPointer(fixture.Roll());
    engine.input().PressFinger(finger, fixture.Roll());
    engine.Step(kDt);
    const double made = game.overallToiletPaperCount.ToDouble() - before;
    run.mostInOneFrame = std::max(run.mostInOneFrame, made);
    for (;;) {
      const Shop& shop = game.shop();
      const ShopOffers offers = OffersAt(shop, shop.Levels(), shop.lastItemBuyed(), tapping);
      const std::optional<int> item = ChooseNextPurchase(strategy, offers.view());
      if (!item || game.totalToiletPaperCount < shop.ItemPrice(*item, shop.Level(*item)))
        break;
      const double price = shop.ItemPrice(*item, shop.Level(*item)).ToDouble();
      game.OnShopButtonPressed(*item);
      run.purchases.push_back({frame * static_cast<double>(kDt), *item, game.shop().Level(*item), price});
    }
    before = game.overallToiletPaperCount.ToDouble();
  }
  run.paper = game.totalToiletPaperCount.ToDouble();
  return run;
}

class CrossCheck : public ::testing::TestWithParam<Strategy> {};

TEST_P(CrossCheck, HalfAnHourOfTheGameBuysWhatTheSimulationBuysWhenItDoes) {
  constexpr double kSeconds = 30 * 60.0;
  const GameRun game = PlayGame(GetParam(), kSeconds);
  PlayOptions options;
  options.hours = kSeconds / 3600.0;
  options.tapsPerSecond = kTapsPerSecond;
  options.strategy = GetParam();
  options.drops = false;
  options.boosters = false;
  options.frameTime = kDt;
  // The fixture's start ran one frame of the game, and of the hands' clock.
  options.handClockFrames = 1;
  const Progression sim = Simulate(*ReadBalanceResponse(BuiltInBalanceText()), options);

  ASSERT_GT(game.purchases.size(), 30u);
  // A purchase due in the last frame may fall on either side of the end.
  ASSERT_LE(std::abs(static_cast<long>(game.purchases.size()) - static_cast<long>(sim.purchases.size())), 1);
  const std::size_t both = std::min(game.purchases.size(), sim.purchases.size());
  for (std::size_t k = 0; k < both; ++k) {
    SCOPED_TRACE("purchase " + std::to_string(k));
    ASSERT_EQ(game.purchases[k].item, sim.purchases[k].item);
    ASSERT_EQ(game.purchases[k].level, sim.purchases[k].level);
    // Both buy at the end of the first frame that has the price; the items' paper waiting to make a whole
    // roll may hold the game back by a frame.
    EXPECT_NEAR(game.purchases[k].time, sim.purchases[k].time, kDt + 1e-6);
  }
  EXPECT_NEAR(game.paper, sim.paper, game.mostInOneFrame);
}

INSTANTIATE_TEST_SUITE_P(Strategies, CrossCheck, ::testing::Values(Strategy::Cheapest, Strategy::Payback),
                         [](const auto& info) { return std::string(StrategyName(info.param)); });

}  // namespace
}  // namespace quenvale::sim
