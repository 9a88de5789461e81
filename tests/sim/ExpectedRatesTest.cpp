// The simulation's expected drops and boosters held against the mean of seeded game runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "economy/X3Drop.h"
#include "platform/runtime/GameObject.h"
#include "sim/Progression.h"
#include "sim/Strategy.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::sim {
namespace {

using testing::GameFixture;

constexpr float kDt = 1.0f / 30.0f;
constexpr double kTapsPerSecond = 30.0;

struct DropRun {
  double dropsShown = 0.0;
  double x3Shown = 0.0;
  double lifetime = 0.0;
};

bool Falling(const X3Drop* drop) {
  return drop && drop->gameObject().activeInHierarchy();
}

// Ten minutes of the game scene played as the simulation plays with drops and boosters on: a tap every
// frame, the cheapest item bought as soon as it is affordable, an x2 booster started whenever none runs
// and every drop caught (in a frame without a tap, the pointer off the roll). Videos last 0.1 s.
DropRun PlayWithDrops(std::uint64_t seed, double seconds) {
  GameFixture::Options options;
  options.seed = seed;
  GameFixture fixture(options);
  fixture.Start();
  GameManager& game = fixture.game();
  game.CheckOfflineEarnings = false;
  fixture.services().ads.SetVideoSeconds(0.1f);
  Engine& engine = fixture.engine();
  const Tapping tapping{kTapsPerSecond, Boosters::HandCycleSeconds(kDt)};
  const long frames = std::lround(seconds / kDt);
  int finger = 0;
  for (long frame = 1; frame <= frames; ++frame) {
    const char* press = nullptr;
    if (!game.buttonPressed) {
      if (Falling(game.TheX3Drop))
        press = "BOOSTER_2";
      else if (Falling(game.TheSnackDrop))
        press = "BOOSTER_3";
      else if (game.boosters().adTimer() <= 0.0f)
        press = "BOOSTER_1";
    }
    engine.input().ReleaseFinger(finger);
    if (press) {
      engine.input().SetPointer(fixture.Roll() + glm::vec2(0.45f * game.ScreenWidth(), 0.0f));
      engine.Step(kDt);
      game.OnButtonPressed(press);
    } else {
      finger = 1 - finger;
      engine.input().SetPointer(fixture.Roll());
      engine.input().PressFinger(finger, fixture.Roll());
      engine.Step(kDt);
    }
    for (;;) {
      const Shop& shop = game.shop();
      const ShopOffers offers = OffersAt(shop, shop.Levels(), shop.lastItemBuyed(), tapping);
      const std::optional<int> item = ChooseNextPurchase(Strategy::Cheapest, offers.view());
      if (!item || game.totalToiletPaperCount < shop.ItemPrice(*item, shop.Level(*item)))
        break;
      game.OnShopButtonPressed(*item);
    }
  }
  return {static_cast<double>(game.boosters().snackDropsShown() + game.boosters().x3DropsShown()),
          static_cast<double>(game.boosters().x3DropsShown()), game.overallToiletPaperCount.ToDouble()};
}

TEST(ExpectedRates, DropsAndBoostersMatchTheMeanOfSeededGameRuns) {
  constexpr double kSeconds = 10 * 60.0;
  constexpr int kRuns = 6;
  DropRun mean;
  for (int seed = 1; seed <= kRuns; ++seed) {
    const DropRun run = PlayWithDrops(static_cast<std::uint64_t>(seed), kSeconds);
    mean.dropsShown += run.dropsShown / kRuns;
    mean.x3Shown += run.x3Shown / kRuns;
    mean.lifetime += run.lifetime / kRuns;
  }
  PlayOptions options;
  options.hours = kSeconds / 3600.0;
  options.tapsPerSecond = kTapsPerSecond;
  options.frameTime = kDt;
  options.handClockFrames = 1;
  const Progression sim = Simulate(*ReadBalanceResponse(BuiltInBalanceText()), options);
  // A drop event comes every 55 to 64 s: over ten minutes the runs differ by about one.
  EXPECT_NEAR(mean.dropsShown, sim.dropsShown, 1.0);
  EXPECT_NEAR(mean.x3Shown, sim.x3Boosters, 1.0);
  // The videos' tenth of a second and the drops' fall, which the simulation leaves out, cost the game a
  // little.
  EXPECT_NEAR(mean.lifetime, sim.lifetime, 0.05 * sim.lifetime);
}

}  // namespace
}  // namespace quenvale::sim
