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
// A run that earns mostly by tapping falls behind the simulation by about this share of its time, a tenth
// of a second in half an hour.
constexpr double kDrift = 1.2e-4;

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

// The paper the game's lumps may put it ahead of or behind the simulation: a tap of every hand (each taps
// once a cycle where the simulation spreads its paper over the cycle), the most one frame made (a tap and
// the items' frame), and the roll less than whole that the items' paper waits in until it is credited.
double Lumps(double handTaps, const GameRun& game) {
  return handTaps + game.mostInOneFrame + 1.0;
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
  const Progression sim = Simulate(*ReadBalanceResponse(BuiltInBalanceText()), options);

  ASSERT_GT(game.purchases.size(), 30u);
  // A purchase due in the last frame may fall on either side of the end.
  ASSERT_LE(std::abs(static_cast<long>(game.purchases.size()) - static_cast<long>(sim.purchases.size())), 1);
  const std::size_t both = std::min(game.purchases.size(), sim.purchases.size());
  // The game buys in the first frame that has the price; its paper comes in lumps the simulation spreads
  // over time, so it may have the price earlier or later by those lumps over the rate.
  const double handPaper = std::stod(ReadBalanceResponse(BuiltInBalanceText())->Production[0]);
  int hands = 0;
  double latest = 0.0;
  std::size_t sample = 0;
  for (std::size_t k = 0; k < both; ++k) {
    SCOPED_TRACE("purchase " + std::to_string(k));
    ASSERT_EQ(game.purchases[k].item, sim.purchases[k].item);
    ASSERT_EQ(game.purchases[k].level, sim.purchases[k].level);
    while (sim.samples[sample].item < 0 || sim.samples[sample].time < sim.purchases[k].time)
      ++sample;
    // The rate the paper was earned at: that before the purchase.
    const double rate = sim.samples[sample - 1].rate;
    const double late = game.purchases[k].time - sim.purchases[k].time;
    latest = std::max(latest, std::abs(late));
    const double lead = Lumps(hands * handPaper, game) / rate + kDt + kDrift * sim.purchases[k].time + 1e-6;
    EXPECT_LE(std::abs(late), lead);
    hands += sim.purchases[k].item == 1;
  }
  RecordProperty("latest", std::to_string(latest));
  EXPECT_NEAR(game.paper, sim.paper,
              Lumps(hands * handPaper, game) + sim.samples.back().rate * (kDt + kDrift * kSeconds));
}

INSTANTIATE_TEST_SUITE_P(Strategies, CrossCheck, ::testing::Values(Strategy::Cheapest, Strategy::Payback),
                         [](const auto& info) { return std::string(StrategyName(info.param)); });

}  // namespace
}  // namespace quenvale::sim
