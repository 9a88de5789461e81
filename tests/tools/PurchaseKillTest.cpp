// Kill -9 during purchases: a driver earns paper and buys helper hands over and over on one data folder
// and is killed at a random moment; a second driver reads the store back. Every stored level must have
// been paid for exactly: the paper left is the paper earned minus the prices of the levels stored, so a
// payment without its level, or a level without its payment, shows.
//
// The skins are bought from the same start in every trial, so that the last skin bought in each category
// is known from what is owned: it must also be the one shown.
//
// QUENVALE_KILL_TRIALS sets the number of trials (200 by default).

#include <algorithm>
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
  ASSERT_NO_FATAL_FAILURE(testing::StartWithPaper(data));
  const std::string script = testing::TapAndBuyScript();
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

TEST(PurchaseKill, ASkinBoughtIsPaidForAndShownWhateverTheMomentOfTheKill) {
  const std::filesystem::path base = testing::FreshFolder("skin-kill-start");
  ASSERT_NO_FATAL_FAILURE(testing::StartWithPaper(base));
  // Each skin uncovers the next; a tap between purchases gives their saves paper of their own.
  std::string script;
  for (int skin = 3; skin < testing::kShopSkins; ++skin)
    script += "tap 540 1040\nshop " + std::to_string(10000 + skin) + "\n";
  const std::filesystem::path data = testing::FreshFolder("skin-kill");
  const auto fromTheStart = [&] {
    std::filesystem::remove_all(data);
    std::filesystem::copy(base, data, std::filesystem::copy_options::recursive);
  };
  fromTheStart();
  const std::chrono::microseconds span = testing::MeasureScript(data, script);
  const testing::StoredGame played = testing::ReadStoredGame(data);
  ASSERT_EQ(std::count(played.skins.begin(), played.skins.end(), true), testing::kShopSkins)
      << "the play buys every skin";
  ASSERT_TRUE(testing::PaidExactly(played) && testing::ShowsTheLastSkinBought(played));
  const int trials = testing::KillTrials(200);
  int torn = 0;
  int unshown = 0;
  int bought = 0;
  std::mt19937 random(20270102);
  for (int trial = 0; trial < trials; ++trial) {
    fromTheStart();
    testing::PlayAndKill(data, script, random, span, {"--seed", std::to_string(trial)});
    const testing::StoredGame now = testing::ReadStoredGame(data);
    if (!testing::PaidExactly(now)) {
      ++torn;
      ADD_FAILURE() << "trial " << trial << ": paper " << now.paper.ToString() << ", lifetime "
                    << now.lifetime.ToString();
    } else if (!testing::ShowsTheLastSkinBought(now)) {
      ++unshown;
      ADD_FAILURE() << "trial " << trial << ": a skin bought is not the one shown";
    }
    bought += static_cast<int>(std::count(now.skins.begin() + 3, now.skins.end(), true));
  }
  std::cout << "skin kill -9 trials: " << trials << ", torn: " << torn
            << ", bought but not shown: " << unshown << ", skins bought in all: " << bought << "\n";
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(unshown, 0);
  EXPECT_GT(bought, trials) << "the kills fall inside the purchases";
  std::filesystem::remove_all(data);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace quenvale
