// In the real game scene: taps release falling background rolls at the rate the production sets, golden
// by chance, with the picture of the active background-objects skin, and pop a feather under the finger.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "effects/PopOutEffectPool.h"
#include "effects/ToiletPaperPool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

class BackgroundRollTapTest : public ::testing::Test {
 protected:
  void SetUp() override { game.Start(); }

  ToiletPaperPool& Rolls() { return *game.game().TheToiletPaperPoolBackground; }
  std::vector<ToiletPaper*> Falling() {
    std::vector<ToiletPaper*> falling;
    for (ToiletPaper* roll : Rolls().pooledObjects) {
      if (roll->gameObject().activeSelf())
        falling.push_back(roll);
    }
    return falling;
  }
  static const SpriteRenderer& SpriteOf(const ToiletPaper& roll) {
    return *roll.gameObject().GetComponent<SpriteRenderer>();
  }
  // Taps the roll every 0.1 s (a tap takes two frames, then four frames pass) for that many seconds.
  void TapFor(float seconds) {
    const int taps = static_cast<int>(seconds * 10.0f + 0.5f);
    for (int tap = 0; tap < taps; ++tap) {
      game.TapRoll();
      game.Frames(4);
    }
  }

  // Selects the falling objects in the shop: 0 the rolls (skin 2), 1 the feathers (skin 5, unlocked in
  // the store as if bought).
  void SelectFallingObjects(int value) {
    if (value == 1) {
      game.secure().SetInt(keys::SkinUnlocked(5), 1);
      game.ReloadShop();
    }
    game.game().OnShopButtonPressed(Shop::FIRST_SKIN_BUTTON + (value == 1 ? 5 : 2));
    ASSERT_EQ(game.game().shop().backgroundObjectsTextureIndex(), value);
  }

  GameFixture game;
};

// The rate follows the paper per second; here the taps alone make it, so nothing else releases rolls.
struct RateCase {
  const char* name;
  int tapPowerLevel;  // 2 to this much paper a tap
  int fewest;         // rolls released by ten taps a second for three seconds
  int most;
};

class BackgroundRollRateTest : public BackgroundRollTapTest,
                               public ::testing::WithParamInterface<RateCase> {};

TEST_P(BackgroundRollRateTest, TapsReleaseRollsAtTheRateTheProductionSets) {
  ASSERT_EQ(Rolls().StartSize, 30);
  game.secure().SetInt(keys::ItemLevel(0), GetParam().tapPowerLevel);
  game.ReloadShop();
  ASSERT_TRUE(Falling().empty());
  TapFor(3.0f);
  // Rolls fall for more than five seconds, so none has come back yet.
  const int released = static_cast<int>(Falling().size());
  EXPECT_GE(released, GetParam().fewest);
  EXPECT_LE(released, GetParam().most);
}

// One roll a second at most while about 3 paper a second is made (30 s over a pool of 30); from 100,000 a
// second on, one every 1/6 s, which with a tap every 0.1 s is every second tap. The first tap finds no
// production yet and releases the first roll.
INSTANTIATE_TEST_SUITE_P(Production, BackgroundRollRateTest,
                         ::testing::Values(RateCase{"ThreePerSecond", 0, 3, 4},
                                           RateCase{"FullRate", 20, 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundRollTapTest, GoldenRollsComeByTheControllersChance) {
  game.secure().SetInt(keys::ItemLevel(0), 20);  // a million paper a tap: rolls at the highest rate
  game.ReloadShop();
  game.game().goldenPaperChance = 1.0f;
  TapFor(0.4f);
  game.game().goldenPaperChance = 0.0f;
  TapFor(0.4f);
  const std::vector<ToiletPaper*> falling = Falling();
  ASSERT_EQ(falling.size(), 4u);
  EXPECT_NE(game.game().GoldenTPColor, Color::white);
  EXPECT_EQ(SpriteOf(*falling[0]).color, game.game().GoldenTPColor);
  EXPECT_EQ(SpriteOf(*falling[1]).color, game.game().GoldenTPColor);
  EXPECT_EQ(SpriteOf(*falling[2]).color, Color::white);
  EXPECT_EQ(SpriteOf(*falling[3]).color, Color::white);
}

TEST_F(BackgroundRollTapTest, RollsShowThePictureOfTheSkinActiveWhenTheyWereReleased) {
  // Tap power 20: a million paper a tap, so the taps release rolls at the highest rate.
  game.secure().SetInt(keys::ItemLevel(0), 20);
  game.ReloadShop();
  const std::vector<SpriteRef>& pictures = Rolls().Sprites;
  ASSERT_EQ(pictures.size(), 3u);

  TapFor(1.0f);
  const std::vector<ToiletPaper*> rolls = Falling();
  ASSERT_EQ(rolls.size(), 5u);
  SelectFallingObjects(1);  // the feather skin
  TapFor(3.0f);
  std::vector<ToiletPaper*> feathers;
  for (ToiletPaper* released : Falling()) {
    if (std::find(rolls.begin(), rolls.end(), released) == rolls.end())
      feathers.push_back(released);
  }
  ASSERT_EQ(feathers.size(), 15u);
  // Back to rolls while the feathers fall: those in the air keep their pictures.
  SelectFallingObjects(0);
  game.Frames(1);

  for (const ToiletPaper* roll : rolls)
    EXPECT_EQ(SpriteOf(*roll).sprite, pictures[0]);
  std::set<const Sprite*> shown;
  for (const ToiletPaper* feather : feathers) {
    const SpriteRef& picture = SpriteOf(*feather).sprite;
    EXPECT_TRUE(picture == pictures[1] || picture == pictures[2]);
    shown.insert(picture.get());
  }
  EXPECT_EQ(shown.size(), 2u);  // both feathers appear
}

TEST_F(BackgroundRollTapTest, RollsFallBehindTheBigRollAndComeBackToThePool) {
  TapFor(0.1f);
  ASSERT_EQ(Falling().size(), 1u);
  ToiletPaper& roll = *Falling()[0];
  const Camera& camera = *game.game().MainCamera;
  const float rollDepth = camera.WorldToScreenPoint(roll.gameObject().WorldPosition()).z;
  const float bigRollDepth = camera.WorldToScreenPoint(game.game().ToiletPaperModel->WorldPosition()).z;
  EXPECT_GT(rollDepth, bigRollDepth);
  // It starts inside the upper half of the screen.
  const glm::vec3 start = camera.WorldToScreenPoint(roll.gameObject().WorldPosition());
  EXPECT_GT(start.y, 0.5f * 1920.0f);
  EXPECT_LT(start.y, 1920.0f);

  game.Wait(16.0f);  // the slowest roll falls 11 units at 0.75 a second
  EXPECT_TRUE(Falling().empty());
  EXPECT_EQ(Rolls().currentPoolSize, Rolls().StartSize);
}

TEST_F(BackgroundRollTapTest, ATapPopsAFeatherUnderTheFingerInFrontOfTheRoll) {
  const glm::vec2 at = game.Roll() + glm::vec2(120.0f, -80.0f);
  game.Tap(at);
  const PopOutEffectPool& feathers = *game.game().ThePopoutEffectPool;
  const PopOutEffect* out = nullptr;
  for (const PopOutEffect* feather : feathers.pooledObjects) {
    if (feather->gameObject().activeSelf())
      out = feather;
  }
  ASSERT_NE(out, nullptr);
  const Camera& camera = *game.game().MainCamera;
  // Two frames of drift (the press and the release) separate it from the finger.
  const glm::vec3 seen = camera.WorldToScreenPoint(out->gameObject().WorldPosition());
  EXPECT_NEAR(seen.x, at.x, 15.0f);
  EXPECT_NEAR(seen.y, at.y, 30.0f);
  const float bigRollDepth = camera.WorldToScreenPoint(game.game().ToiletPaperModel->WorldPosition()).z;
  EXPECT_LT(seen.z, bigRollDepth);
  EXPECT_GT(out->gameObject().child(0).GetComponent<SpriteRenderer>()->color.a, 0.0f);
}

}  // namespace
}  // namespace quenvale
