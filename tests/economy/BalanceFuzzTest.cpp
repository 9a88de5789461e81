#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "platform/storage/SecureStore.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// The values a mutation puts into a field: wrong signs, limits, zero, huge, the wrong kind, nothing.
const std::vector<nlohmann::json>& Values() {
  static const std::vector<nlohmann::json> values = {
      -1000000,    -1,
      0,           1,
      2,           1.0000001,
      0.5,         -0.5,
      9.2e18,      -9.2e18,
      1e30,        86400,
      86401,       "-1000000",
      "0",         "1",
      "-99999999", std::string(150, '9'),
      "",          "12a",
      nullptr,     nlohmann::json::array(),
  };
  return values;
}

// Moves one field (or one entry of an array field) of the balance JSON to a value from the table, or
// drops the field.
void Mutate(nlohmann::json& balance, std::mt19937& random) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : balance.items())
    keys.push_back(key);
  const std::string& key = keys[random() % keys.size()];
  if (random() % 10 == 0) {
    balance.erase(key);
    return;
  }
  const nlohmann::json& value = Values()[random() % Values().size()];
  nlohmann::json& field = balance[key];
  if (field.is_array() && !field.empty() && random() % 4 != 0)
    field[random() % field.size()] = value;
  else
    field = value;
}

class BalanceFuzz : public ::testing::Test {
 protected:
  void SetUp() override { fixture.Start(); }
  GameManager& game() { return fixture.game(); }
  GameFixture fixture;
};

// After any balance a server may send, taken or refused, buying never raises the paper count and
// production never goes below zero; and every received balance is followed by an upload.
TEST_F(BalanceFuzz, NoBalanceMakesPaperOutOfPurchases) {
  std::mt19937 random(20270102);
  constexpr int kBalances = 2000;
  int taken = 0;
  for (int round = 0; round < kBalances; ++round) {
    nlohmann::json balance = nlohmann::json::parse(BuiltInBalanceText());
    const int mutations = 1 + static_cast<int>(random() % 3);
    for (int m = 0; m < mutations; ++m)
      Mutate(balance, random);
    const std::string text = balance.dump();
    SCOPED_TRACE(text.substr(0, 400));
    const int uploads = game().traffic()->gameStateUploadsPosted();
    game().OnGetBalanceUpdate(text);
    EXPECT_EQ(game().traffic()->gameStateUploadsPosted(), uploads + 1);
    taken += fixture.secure().GetString(keys::Balance, "") == text ? 1 : 0;

    game().totalToiletPaperCount = BigRational::Parse("1000000000000");
    for (const int item : {0, 1, 2}) {
      const BigRational before = game().totalToiletPaperCount;
      game().OnShopButtonPressed(item);
      ASSERT_LE(game().totalToiletPaperCount, before) << "item " << item;
    }
    ASSERT_GE(game().additionalBoostersPerSecond, 0);
    ASSERT_GE(game().currentHandClickerIncrease, 0);
    ASSERT_GE(game().boosters().time_difference_between_bonus_min_in_seconds(), 1);
  }
  // The table leaves some mutations inside the ranges; those are taken.
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, kBalances);
}

TEST_F(BalanceFuzz, ARefusedBalanceLeavesTheStoredOneAndLogsTheField) {
  nlohmann::json balance = nlohmann::json::parse(BuiltInBalanceText());
  balance["Cost"][0] = "-1000000";
  const std::size_t before = fixture.engine().log().entries().size();
  game().OnGetBalanceUpdate(balance.dump());
  const auto& entries = fixture.engine().log().entries();
  ASSERT_GT(entries.size(), before);
  EXPECT_NE(entries[before].message.find("Cost[0]"), std::string::npos) << entries[before].message;
  EXPECT_EQ(game().shop().ItemPrice(1, 0), 100);
  EXPECT_EQ(fixture.secure().GetString(keys::Balance, ""), BuiltInBalanceText());
  // The built-in balance's missing-reads-as-zero no longer holds: a missing field refuses the whole.
  balance = nlohmann::json::parse(BuiltInBalanceText());
  balance.erase("Booster_duration_in_seconds");
  game().OnGetBalanceUpdate(balance.dump());
  EXPECT_EQ(game().boosters().booster_duration_in_seconds(), 300);
}

}  // namespace
}  // namespace quenvale
