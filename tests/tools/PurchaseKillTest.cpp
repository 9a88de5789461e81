// Kill -9 during purchases: a driver earns paper and buys helper hands over and over on one data folder
// and is killed at a random moment; a second driver reads the store back. Every stored level must have
// been paid for exactly: the paper left is the paper earned minus the prices of the levels stored, so a
// payment without its level, or a level without its payment, shows.
//
// QUENVALE_KILL_TRIALS sets the number of trials (200 by default).

#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DriverProcess.h"
#include "support/GameFixture.h"
#include "support/StoredGame.h"

namespace quenvale {
namespace {

TEST(PurchaseKill, NoTrialTearsAPurchase) {
  const std::filesystem::path data = testing::FreshFolder("purchase-kill");
  {
    testing::DriverProcess first(QUENVALE_HEADLESS_EXECUTABLE, data);
    // A start with paper to spend: the lifetime total counts it as earned.
    const std::string start = "1" + std::string(60, '0');
    first.Send("frames 2\nset secure TotalPaperCount string " + start +
               "\nset secure OverallPaperCount string " + start +
               "\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
    ASSERT_TRUE(first.Dump()["game"]["initialized"]);
  }
  // Taps between purchases: their paper is saved with each purchase. The items come round in order, so
  // each purchase uncovers the next ones.
  std::string script;
  for (int i = 0; i < 60; ++i)
    script += "tap 540 1040\nshop " + std::to_string(i % testing::kShopItems) + "\n";
  const std::chrono::microseconds span = testing::MeasureScript(data, script);
  const int trials = testing::KillTrials(200);
  int torn = 0;
  int maxBought = 0;
  std::mt19937 random(20270101);
  for (int trial = 0; trial < trials; ++trial) {
    testing::PlayAndKill(data, script, random, span, {"--seed", std::to_string(trial)});
    const testing::StoredGame now = testing::ReadStoredGame(data);
    const bool whole = testing::PaidExactly(now);
    if (!whole) {
      ++torn;
      ADD_FAILURE() << "trial " << trial << ": paper " << now.paper.ToString() << ", lifetime "
                    << now.lifetime.ToString() << ", levels bought " << now.bought;
    }
    maxBought = std::max(maxBought, now.bought);
  }
  std::cout << "purchase kill -9 trials: " << trials << ", torn: " << torn << ", levels bought: " << maxBought
            << "\n";
  EXPECT_EQ(torn, 0);
  EXPECT_GT(maxBought, trials);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
