/*
 * Follows a balance from its JSON text into the running game: the shop's prices, the boosters'
 * settings, the secure store, the traffic counters and the log. The fixture starts the game first,
 * which applies a balance without storing or uploading it. After that each test feeds text to
 * OnGetBalanceUpdate, as a server answer would arrive. A good answer takes effect everywhere at
 * once, and a bad one leaves the earlier balance in place. The last test looks at a game that was
 * not started, to pin the values held before any balance.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "platform/runtime/Log.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/ShopView.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

BalanceResponse BuiltIn() {
  // Dereferences without a check, so it relies on the built-in text being readable.
  return *ReadBalanceResponse(BuiltInBalanceText());
}

// A server balance that differs from the built-in one in the helper hand's base price.
std::string DearerHands() {
  BalanceResponse record = BuiltIn();
  // Prices are decimal strings, and entry 0 of Cost prices shop item 1, so ItemPrice(1, 0) goes
  // from 100 to 200.
  record.Cost[0] = "200";
  return WriteBalanceResponse(record);
}

class BalanceApplyTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.Start(); }
  GameManager& game() { return fixture.game(); }
  std::size_t LogLines() { return fixture.engine().log().entries().size(); }
  GameFixture fixture;
};

TEST_F(BalanceApplyTest, StartUpAppliesTheStoredBalanceWithoutStoringOrUploading) {
  EXPECT_FALSE(game().firstBalanceResponse);
  EXPECT_EQ(game().traffic()->gameStateUploadsPosted(), 0);
  EXPECT_EQ(game().traffic()->balanceRequestsPosted(), 1);
  // 61/50 is 1.22 exactly. The comparison is between rationals, so a float's rounding noise in the
  // multiplier would fail it.
  EXPECT_EQ(game().shop().PerLevelCostsMultiplicator(), BigRational(61) / BigRational(50));
  EXPECT_EQ(game().shop().DoubleTapPowerIncrease(), 2);
  EXPECT_EQ(game().shop().DoubleTapCosts().size(), 100u);
  EXPECT_EQ(game().shop().ItemPrice(1, 0), 100);
  EXPECT_EQ(game().currentHandClickerIncrease, 1);
  EXPECT_EQ(game().boosters().percentage_not_in_game(), BigRational::Parse("0.1"));
  EXPECT_EQ(game().boosters().BOOSTER_TIMER_SECONDS(), 300);
  EXPECT_EQ(game().boosters().package_paper_click_factor(), 900);
  ASSERT_EQ(game().boosters().toilet_paper_package_bonus_factor_array().size(), 42u);
  // The factors climb in steps of 0.025: k = 2 gives 0.9 and the last one, k = 41, gives 0.85 +
  // 1.025 = 1.875.
  for (std::size_t k = 0; k < 42; ++k) {
    EXPECT_EQ(game().boosters().toilet_paper_package_bonus_factor_array()[k],
              BigRational::Parse("0.85") + BigRational::Parse("0.025") * BigRational(static_cast<int>(k)))
        << k;
  }
}

TEST_F(BalanceApplyTest, AServerAnswerIsStoredAndUploaded) {
  game().OnGetBalanceUpdate(DearerHands());
  EXPECT_EQ(game().shop().ItemPrice(1, 0), 200);
  EXPECT_EQ(ShopViewOf(game()).ShopCostsTexts[1]->text(), "200");
  // The store must hold the answer's own text, character for character.
  EXPECT_EQ(fixture.secure().GetString(keys::Balance, ""), DearerHands());
  EXPECT_EQ(game().traffic()->gameStateUploadsPosted(), 1);
}

TEST_F(BalanceApplyTest, ABadAnswerLeavesThePreviousBalanceAndLogsOneLine) {
  // Starts from the dearer balance on purpose. A price of 200 afterwards proves that the previous
  // balance was kept, whereas a reset to the built-in one would show 100.
  game().OnGetBalanceUpdate(DearerHands());
  BalanceResponse longCost = BuiltIn();
  longCost.Cost.push_back("1");
  BalanceResponse noSkins = BuiltIn();
  noSkins.SkinsCost.clear();
  const struct {
    const char* what;
    // The first three texts give no record at all. The last two read well and are refused for
    // their array lengths, so both stages of refusal are covered.
    std::string text;
  } cases[] = {{"not JSON", "server_error"},
               {"no record", "null"},
               {"an array", "[1, 2]"},
               {"41 Cost entries", WriteBalanceResponse(longCost)},
               {"no SkinsCost", WriteBalanceResponse(noSkins)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = LogLines();
    game().OnGetBalanceUpdate(c.text);
    EXPECT_EQ(LogLines(), before + 1);
    EXPECT_EQ(game().shop().ItemPrice(1, 0), 200);
    EXPECT_EQ(ShopViewOf(game()).ShopCostsTexts[1]->text(), "200");
    EXPECT_EQ(fixture.secure().GetString(keys::Balance, ""), DearerHands());
  }
  const std::size_t before = LogLines();
  game().OnGetBalanceUpdate("null");
  // The number of lines before the call is also the index of the first line the call adds.
  EXPECT_EQ(fixture.engine().log().entries().at(before).message, "BalanceResponse is null!");
}

TEST_F(BalanceApplyTest, ADamagedStoredBalanceFallsBackToTheBuiltInOne) {
  // This text is readable JSON but has one price and no other field, so it cannot pass as a
  // balance.
  fixture.secure().SetString(keys::Balance, "{\"Cost\": [\"1\"]}");
  // The bad answer is what makes the game turn to the stored text. The price was 100 already, so
  // the check on the store is the one that shows the damaged text being replaced.
  game().OnGetBalanceUpdate("server_error");
  EXPECT_EQ(game().shop().ItemPrice(1, 0), 100);
  EXPECT_EQ(fixture.secure().GetString(keys::Balance, ""), BuiltInBalanceText());
}

TEST(BalanceBeforeAnyApplication, HoldsTheStartingValues) {
  const GameManager game;
  // The extra parentheses keep the preprocessor from taking the comma inside the braces as the end
  // of a macro argument.
  EXPECT_EQ(game.shop().DoubleTapCosts(), (std::vector<BigRational>{BigRational(0), BigRational(2000)}));
  EXPECT_EQ(game.boosters().percentage_not_in_game(), 1);
  EXPECT_EQ(game.boosters().time_difference_between_bonus_min_in_seconds(), 60);
  EXPECT_EQ(game.boosters().booster_duration_in_seconds(), 300);
  EXPECT_EQ(game.boosters().BOOSTER_TIMER_SECONDS(), 300);
  EXPECT_EQ(game.boosters().toilet_paper_package_bonus_factor(), 1);
  EXPECT_TRUE(game.boosters().toilet_paper_package_bonus_factor_array().empty());
  EXPECT_FLOAT_EQ(game.boosters().chance_item_drop(), 0.8f);
  EXPECT_EQ(game.boosters().package_paper_click_factor(), 100);
  EXPECT_EQ(game.currentHandClickerIncrease, 1);
  EXPECT_TRUE(game.firstBalanceResponse);
  EXPECT_TRUE(game.boosters().dropSpecialItem());
  // Item 0 before any balance costs nothing and says so.
  EXPECT_EQ(game.shop().ItemPrice(0, 0), 0);
}

}  // namespace
}  // namespace quenvale
