// The number notation of the settings: every amount on screen follows it, and it lasts.

#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/MyUtils.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Shows one fixed amount, 12,345,678, in each notation and compares the texts on screen, the
// process-wide setting and the stored value. The notation button cycles from the game's own
// through scientific and engineering and back. A restart reads the choice from the store, so the
// later tests write or press first, restart, and then give the paper again.
class NotationSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    GivePaper(BigRational(12'345'678));
  }
  GameManager& game() { return f.game(); }
  // Setting the total alone does not rewrite the counter's text, and the tests read it without
  // running a frame.
  void GivePaper(const BigRational& paper) {
    game().totalToiletPaperCount = paper;
    game().ShowTotalCount();
  }
  std::string Counter() { return game().refs().counters.TextTotalToiletPaperCounter->text(); }
  GameFixture f;
};

TEST_F(NotationSetting, EachPressStepsToTheNextNotationForEveryAmount) {
  struct Step {
    NumberNotation notation;
    const char* caption;
    const char* counter;
  };
  // Digits are cut, not rounded: 12,345,678 gives 1.234e7, where rounding would give 1.235e7.
  const Step steps[] = {
      {NumberNotation::Scientific, "Scientific", "1.234e7"},
      {NumberNotation::Engineering, "Engineering", "12.34e6"},
      {NumberNotation::Game, "Game", "12.345 Million"},
  };
  game().OnButtonPressed("SETTINGS");
  ASSERT_NE(game().refs().settings.NotationText, nullptr);
  EXPECT_EQ(game().refs().settings.NotationText->text(), "Game");
  EXPECT_EQ(Counter(), "12.345 Million");
  // The first producer at a level priced above a million.
  const int item = 2;
  // Climbs to the first level costing at least a million, so that the price is large enough for
  // the notations to differ.
  int level = 1;
  while (game().shop().ItemPrice(item, level) < BigRational(1'000'000))
    ++level;
  game().shop().TakeStoredLevel(item, level);
  for (const Step& step : steps) {
    ASSERT_TRUE(f.Press("NOTATION"));
    EXPECT_EQ(f.process().Notation, step.notation);
    EXPECT_EQ(game().refs().settings.NotationText->text(), step.caption);
    EXPECT_EQ(Counter(), step.counter);
    // The fallback of -1 matches no notation, so a key that was never written fails here.
    EXPECT_EQ(f.secure().GetInt(keys::NUMBER_NOTATION, -1), static_cast<int>(step.notation));
    // The shop's rows are written anew in the notation.
    const BigRational price = game().shop().ItemPrice(item, level);
    const ShopRows& rows = game().shop().Rebuild(game().totalToiletPaperCount, BigRational(1));
    // The expected text names its notation explicitly, while the row has to take it from the
    // setting.
    EXPECT_EQ(rows.items[item].price, MyUtils::Format(price, false, true, true, step.notation));
    EXPECT_EQ(rows.items[item].production,
              MyUtils::Format(game().shop().ItemProduction(item), true, true, true, step.notation) + "/s");
  }
}

TEST_F(NotationSetting, TheChoiceLastsAcrossARestart) {
  game().OnButtonPressed("SETTINGS");
  // Two presses from the game's own notation pass scientific and stop at engineering.
  ASSERT_TRUE(f.Press("NOTATION"));
  ASSERT_TRUE(f.Press("NOTATION"));
  f.Restart();
  GivePaper(BigRational(12'345'678));
  EXPECT_EQ(f.process().Notation, NumberNotation::Engineering);
  EXPECT_EQ(Counter(), "12.34e6");
}

TEST_F(NotationSetting, AStoredValueOutOfRangeIsTheGamesOwn) {
  // Just below the range, just above it, and far beyond it.
  for (const int stored : {-1, 3, 1 << 30}) {
    f.secure().SetInt(keys::NUMBER_NOTATION, stored);
    f.Restart();
    GivePaper(BigRational(12'345'678));
    EXPECT_EQ(f.process().Notation, NumberNotation::Game) << stored;
    EXPECT_EQ(Counter(), "12.345 Million") << stored;
  }
}

}  // namespace
}  // namespace quenvale
