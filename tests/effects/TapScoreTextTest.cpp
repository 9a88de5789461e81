// Taps on the roll of the real game scene show their "+" texts from the pool, over the roll.

#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Plays taps through a whole started game and reads what they leave in the effect pools. SetUp
// starts the game before each test, the pools are reached through the game's controller, and a
// tap's effects are checked right after it or once game time has been waited out. Texts count as
// in use by their readiness, feathers by their active flag.
class TapScoreTextTest : public ::testing::Test {
 protected:
  void SetUp() override { game.Start(); }

  IncreaseScoreTextPool& Texts() { return *game.game().TheIncreaseScoretextPool; }
  // Keeps the pool's order. The pool hands out its first free text, so as long as none has come
  // back the last entry here is the newest.
  std::vector<IncreaseScoreText*> Busy() {
    std::vector<IncreaseScoreText*> busy;
    for (IncreaseScoreText* text : Texts().pooledObjects) {
      if (!text->isReady)
        busy.push_back(text);
    }
    return busy;
  }

  GameFixture game;
};

TEST_F(TapScoreTextTest, EveryTapShowsOnePlusOneTextWithin150UnitsOfTheRoll) {
  ASSERT_NE(game.game().TheIncreaseScoretextPool, nullptr);
  ASSERT_TRUE(Busy().empty());
  // The roll's position is a screen point; it is converted to canvas units to be comparable with
  // the text's anchor below.
  const glm::vec2 rollOnCanvas = game.game().MainCamera->ScreenToCanvasPoint(game.Roll());

  std::set<std::pair<float, float>> starts;
  // No time is waited between taps, so no text finishes its rise and after tap n exactly n are
  // busy.
  for (int tap = 1; tap <= 6; ++tap) {
    game.TapRoll();
    const std::vector<IncreaseScoreText*> busy = Busy();
    ASSERT_EQ(busy.size(), static_cast<std::size_t>(tap));
    IncreaseScoreText& text = *busy.back();
    EXPECT_EQ(text.TheText->text(), "+1");
    EXPECT_EQ(text.mCurrentColor, Color::white);
    EXPECT_FALSE(text.big);
    EXPECT_TRUE(text.playSound);
    EXPECT_EQ(text.gameObject().child(0).rect.scale, glm::vec2(1.7f));
    const glm::vec2 offset = text.gameObject().rect.anchoredPosition;
    // The limit is a circle, not a square: an offset of (100, 100) has length 141.4 and passes,
    // (150, 150) has 212.1 and would not.
    EXPECT_LE(glm::length(offset), 150.0f);
    starts.insert({offset.x, offset.y});
    // The pool's anchor is the roll's centre on the canvas, so the text starts around the roll.
    const glm::vec2 anchor = text.gameObject().parent()->CanvasBox().Center();
    EXPECT_LT(glm::distance(anchor, rollOnCanvas), 1.0f);
  }
  // The set drops equal points, so six entries mean that no two texts started at the same place.
  EXPECT_EQ(starts.size(), 6u);  // a fresh random point for each
  EXPECT_EQ(game.game().totalToiletPaperCount, BigRational(6));
}

TEST_F(TapScoreTextTest, TheTapTextIsTheControllersAmountTextInTheMultipliersColour) {
  // Tap power 3 (8 paper a tap) under an x2 booster.
  game.game().boosters().StartBooster(BigRational(2), game.game().boosters().adTimer());
  game.secure().SetInt(keys::ItemLevel(0), 3);
  game.ReloadShop();
  game.TapRoll();
  ASSERT_EQ(Busy().size(), 1u);
  EXPECT_EQ(Busy()[0]->TheText->text(), "+16");
  EXPECT_EQ(Busy()[0]->mCurrentColor, game.game().BoosterMultiplicatorColors[0]);
  EXPECT_NE(game.game().BoosterMultiplicatorColors[0], Color::white);
}

TEST_F(TapScoreTextTest, TextsRiseOverTheRollAndComeBackToThePool) {
  for (int tap = 0; tap < 3; ++tap)
    game.TapRoll();
  ASSERT_EQ(Texts().BusyCount(), 3);
  game.Wait(0.6f);
  // The rise moves the child; the pooled object itself holds the random start offset.
  for (IncreaseScoreText* text : Busy())
    EXPECT_GT(text->gameObject().child(0).rect.anchoredPosition.y, 100.0f);
  // Brings the total to 1.4 seconds, by which time the rise is over.
  game.Wait(0.8f);
  EXPECT_EQ(Texts().BusyCount(), 0);
  // Three taps at once never needed more texts than the pool made at load.
  EXPECT_EQ(Texts().currentPoolSize, Texts().StartSize);
}

TEST_F(TapScoreTextTest, ATapOnAnOpenScreenShowsNoText) {
  // The press has to succeed, otherwise the tap would reach the roll in open play and the test
  // would prove nothing about screens.
  ASSERT_TRUE(game.Press("SETTINGS"));
  game.TapRoll();
  EXPECT_EQ(Texts().BusyCount(), 0);
}

TEST_F(TapScoreTextTest, ATapPopsOneFeatherThatReturnsToItsPool) {
  const PopOutEffectPool& feathers = *game.game().ThePopoutEffectPool;
  auto out = [&feathers] {
    int active = 0;
    for (const PopOutEffect* feather : feathers.pooledObjects)
      active += feather->gameObject().activeSelf() ? 1 : 0;
    return active;
  };
  game.TapRoll();
  EXPECT_EQ(out(), 1);
  // Outlasts a feather's flight of about 0.85 seconds: 0.1 fading in, 0.25 held and 0.5 fading
  // out.
  game.Wait(1.0f);
  EXPECT_EQ(out(), 0);
}

}  // namespace
}  // namespace quenvale
