// Kill -9 during purchases: a driver earns paper and buys helper hands over and over on one data folder
// and is killed at a random moment; a second driver reads the store back. Every stored level must have
// been paid for exactly: the paper left is the paper earned minus the prices of the levels stored, so a
// payment without its level, or a level without its payment, shows.
//
// QUENVALE_KILL_TRIALS sets the number of trials (200 by default).

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/BigRational.h"
#include "economy/BalanceResponse.h"
#include "economy/BuiltInBalance.h"
#include "support/DriverProcess.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

int TrialCount() {
  const char* text = std::getenv("QUENVALE_KILL_TRIALS");
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : 200;
}

constexpr int kItems = 41;

// What the stored levels cost with the built-in balance, exactly.
BigRational PaidFor(const std::array<int, kItems>& levels) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  BigRational paid;
  for (int level = 0; level < levels[0]; ++level) {
    const std::size_t n = balance.Cost_double_tap.size();
    paid += level < static_cast<int>(n)
                ? BigRational::Parse(balance.Cost_double_tap[level])
                : BigRational::Parse(balance.Cost_double_tap[n - 1]) *
                      BigRational::Pow(BigRational(2), level - static_cast<int>(n) + 1);
  }
  for (int item = 1; item < kItems; ++item) {
    for (int level = 0; level < levels[item]; ++level) {
      paid += BigRational::Parse(balance.Cost[item - 1]) *
              BigRational::Pow(BigRational(61) / BigRational(50), level);
    }
  }
  return paid;
}

struct Stored {
  bool readable = false;
  BigRational paper;
  BigRational lifetime;
  std::array<int, kItems> levels{};
  int bought = 0;
};

Stored ReadBack(const std::filesystem::path& data) {
  testing::DriverProcess reader(QUENVALE_HEADLESS_EXECUTABLE, data);
  reader.Send("frames 1\n");
  const nlohmann::json dump = reader.Dump();
  Stored stored;
  if (dump.is_null() || !dump.contains("stored"))
    return stored;
  const nlohmann::json& keys = dump["stored"];
  stored.readable = true;
  stored.paper = BigRational::Parse(keys.value("TotalPaperCount", "0"));
  stored.lifetime = BigRational::Parse(keys.value("OverallPaperCount", "0"));
  for (int item = 0; item < kItems; ++item) {
    stored.levels[item] = std::stoi(keys.value("Item_" + std::to_string(item) + "_Level", "0"));
    stored.bought += stored.levels[item];
  }
  return stored;
}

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
  const int trials = TrialCount();
  int torn = 0;
  int maxBought = 0;
  std::mt19937 random(20270101);
  for (int trial = 0; trial < trials; ++trial) {
    {
      testing::DriverProcess player(QUENVALE_HEADLESS_EXECUTABLE, data, {"--seed", std::to_string(trial)});
      // Taps between purchases: their paper is saved with each purchase.
      std::string script;
      // Round the items in order, so each purchase uncovers the next ones.
      for (int i = 0; i < 60; ++i)
        script += "tap 540 1040\nshop " + std::to_string(i % kItems) + "\n";
      player.Send(script);
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
      player.Kill();
    }
    const Stored now = ReadBack(data);
    // Nothing but taps earns paper here and nothing but purchases spends it. The stored form keeps 100
    // digits after the point, so the two sides agree to far below the cheapest price.
    const BigRational gap = now.paper - (now.lifetime - PaidFor(now.levels));
    const bool whole = now.readable && gap < 1 && gap > -1;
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
