/*
 * Runs the started game frame by frame and checks what helper hands, the timed booster and the
 * falling drops do to the paper count, the screen and the store. Time moves just through the
 * fixture's frames, so results can be stated for an exact frame. Many tests push the next drop far
 * away first, because drops come at random times, while the drop tests wait for one or force it.
 * Restart tests save and start again to see what comes back from the store. The last test uses
 * Boosters alone, with no game around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "economy/Boosters.h"
#include "economy/HandBooster.h"
#include "economy/X3Drop.h"
#include "effects/PopOutEffectPool.h"
#include "numbers/BigRational.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

class BoostersTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.Start(); }

  // Asks the fixture on each call instead of keeping a reference, so a test that restarts goes on
  // with the game the fixture then holds.
  GameManager& game() { return fixture.game(); }
  // Drop events are kept out of the way unless a case asks for them.
  void NoDrops() { game().boosters().SetNextDropIn(1e9f); }
  // Runs to the frame in which the hands' one-second cycle starts again.
  void StartOfCycle() {
    // Runs at least one frame, so a timer that is already at 0 does not end the wait at once. The
    // exact comparison works because the timer is set to 0 when a cycle restarts, not merely
    // brought near it.
    do
      fixture.Frames(1);
    while (game().handClickerTimer != 0.0f);
  }
  void AddHands(int n) {
    // Bypasses the shop, so no paper is spent and the counter later shows just what the hands
    // earned.
    for (int i = 0; i < n; ++i)
      game().AddBoosterHand();
  }
  int BusyFeathers() {
    // The pool keeps its objects and switches them on for use, so the active ones are the feathers
    // now in flight.
    int busy = 0;
    for (const PopOutEffect* feather : game().ThePopoutEffectPool->pooledObjects)
      busy += feather->gameObject().activeSelf() ? 1 : 0;
    return busy;
  }
  bool Shown(const Text* text) { return text->gameObject().activeSelf(); }
  // The sign marks the button's offer state: it shows while no booster runs and is hidden while
  // one does.
  bool VideoSign() { return game().BoosterAdImage->gameObject().activeSelf(); }

  GameFixture fixture;
};

// --- production --------------------------------------------------------------------------------------------

TEST_F(BoostersTest, OnePaperPerSecondCreditsWholeRollsAndCarriesTheFraction) {
  NoDrops();
  game().additionalBoostersPerSecond = BigRational(1);
  // The frame time goes through the same decimal conversion as the game's numbers, so the sum at
  // the end can be compared without a tolerance.
  const BigRational dt(GameFixture::kDt);
  fixture.Frames(60);
  EXPECT_EQ(game().totalToiletPaperCount, 1);
  EXPECT_EQ(game().overallToiletPaperCount, 1);
  EXPECT_EQ(game().TextTotalToiletPaperCounter->text(), "1");
  // Ten minutes in all: exactly 600, never a fraction on the counter, and nothing earned is lost.
  for (int frame = 60; frame < 36000; ++frame) {
    fixture.Frames(1);
    ASSERT_TRUE(game().totalToiletPaperCount.IsInteger()) << frame;
  }
  EXPECT_EQ(game().totalToiletPaperCount, 600);
  // Whole rolls on the counter plus the carried fraction must equal 36000 frames of income
  // exactly. A fraction dropped at any credit would show up here.
  EXPECT_EQ(game().totalToiletPaperCount + game().boosterPaperRollsToAdd, BigRational(36000) * dt);
  EXPECT_LT(game().boosterPaperRollsToAdd, 1);
}

TEST_F(BoostersTest, ProductionIsMultipliedByTheBoosterAndStopsForARequiredUpdate) {
  NoDrops();
  game().additionalBoostersPerSecond = BigRational(3);
  game().boosters().StartBooster(BigRational(2), 100.0f);
  fixture.Frames(60);
  // 3 paper a second, times 2, for one second.
  EXPECT_EQ(game().totalToiletPaperCount, 6);
  game().RequireUpdatePopup->SetActive(true);
  // Two more seconds would bring 12 paper if the popup did not stop production.
  fixture.Frames(120);
  EXPECT_EQ(game().totalToiletPaperCount, 6);
}

// --- helper hands ------------------------------------------------------------------------------------------

struct HandCase {
  int index;  // 0-based, in purchase order
  int ring;
  float radius;
  float angleDegrees;
  float scale;
};

// Each case places all hands up to its index and looks at the last one. In ring r, place i sits at
// 10 x i - 4 x (r - 1) degrees, and the scale falls by 0.05 a ring. Index 431 is place 35 of ring
// 12: 350 - 44 = 306 degrees and 1 - 0.55 = 0.45.
class HandPlacementTest : public BoostersTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandPlacementTest, HandsFillRingsOfThirtySix) {
  const HandCase& c = GetParam();
  // The index is 0-based, so one more hand is needed. It is then the newest one, and
  // lastHandBoosterLayer must be its ring.
  AddHands(c.index + 1);
  const GameObject& hand = game().handBoosters.at(c.index)->gameObject();
  const Transform& t = hand.transform;
  const float a = glm::radians(c.angleDegrees);
  EXPECT_EQ(game().lastHandBoosterLayer, c.ring);
  // Sine for x and cosine for y make the angle run clockwise from the top, so hand 0 is straight
  // above the centre.
  EXPECT_NEAR(t.localPosition.x, std::sin(a) * c.radius, 1e-3f);
  EXPECT_NEAR(t.localPosition.y, std::cos(a) * c.radius, 1e-3f);
  EXPECT_NEAR(t.localScale.x, c.scale, 1e-5f);
  EXPECT_NEAR(t.localScale.y, c.scale, 1e-5f);
  // The z scale does not follow the shrinking of x and y: it is 1 in the first ring and 0 from the
  // second on.
  EXPECT_EQ(t.localScale.z, c.ring >= 2 ? 0.0f : 1.0f);
  // The hand faces the camera with its fingers (local up) toward the roll's centre.
  const glm::vec3 up = t.localRotation * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 inward = -glm::normalize(glm::vec3(t.localPosition.x, t.localPosition.y, 0.0f));
  // A dot product above 0.999 allows about 2.6 degrees of error.
  EXPECT_GT(glm::dot(up, inward), 0.999f);
  // Takes the absolute value, so the hand may show either face but must lie flat to the screen.
  EXPECT_NEAR(std::abs((t.localRotation * glm::vec3(0.0f, 0.0f, 1.0f)).z), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, HandPlacementTest,
    ::testing::Values(HandCase{0, 1, 67.75f, 0.0f, 1.0f}, HandCase{1, 1, 67.75f, 10.0f, 1.0f},
                      HandCase{35, 1, 67.75f, 350.0f, 1.0f}, HandCase{36, 2, 75.0f, -4.0f, 0.95f},
                      HandCase{72, 3, 81.75f, -8.0f, 0.9f}, HandCase{396, 12, 120.0f, -44.0f, 0.45f},
                      HandCase{431, 12, 120.0f, 306.0f, 0.45f}));

TEST_F(BoostersTest, PurchasesBeyondTheLastRingRaiseTheCountButPlaceNoHand) {
  // Twelve rings of 36 places are 432 hands, so the next purchase finds no place.
  AddHands(432);
  ASSERT_EQ(game().handBoosters.size(), 432u);
  game().AddBoosterHand();
  EXPECT_EQ(game().handClickerCount, 433);
  EXPECT_EQ(game().handBoosters.size(), 432u);
  EXPECT_EQ(game().HandBoosterPivotTransform->childCount(), 432u);
  // The click flags run parallel to the hands, index by index, so they must stop growing together
  // with them.
  EXPECT_EQ(game().alreadyClickedAnimators.size(), 432u);
}

TEST_F(BoostersTest, TheShopBuysOneHandAndARestartRecreatesOnePerLevel) {
  game().totalToiletPaperCount = BigRational::Parse("1000000000");
  for (int i = 0; i < 3; ++i)
    game().OnShopButtonPressed(1);
  EXPECT_EQ(game().handBoosters.size(), 3u);
  // The hands are built anew from the stored purchases. The child count would show 6 if old ones
  // stayed beside the new.
  fixture.Restart();
  EXPECT_EQ(game().handClickerCount, 3);
  EXPECT_EQ(game().handBoosters.size(), 3u);
  EXPECT_EQ(game().HandBoosterPivotTransform->childCount(), 3u);
}

TEST_F(BoostersTest, WithoutHandsNothingTaps) {
  NoDrops();
  fixture.Frames(180);
  EXPECT_EQ(game().handTaps, 0);
  EXPECT_EQ(game().totalToiletPaperCount, 0);
  EXPECT_EQ(BusyFeathers(), 0);
  EXPECT_FALSE(game().handClickerBubble);
}

TEST_F(BoostersTest, HandsTapInTenGroupsOnceACycleAndOnlyTheFirstThirtySixMakeFeathers) {
  NoDrops();
  // The hands are added right after a cycle restarts, so the next frame handles group 0 and the
  // counts below hold to the frame.
  StartOfCycle();
  AddHands(40);
  fixture.Frames(1);  // group 0: hands 0, 10, 20, 30
  EXPECT_EQ(game().handTaps, 4);
  EXPECT_TRUE(game().alreadyClickedAnimators[0]);
  EXPECT_TRUE(game().alreadyClickedAnimators[30]);
  EXPECT_FALSE(game().alreadyClickedAnimators[1]);
  EXPECT_EQ(BusyFeathers(), 4);
  // Each feather shows beside the roll, in front of it, where its hand taps.
  const Camera& camera = *game().MainCamera;
  const glm::vec3 roll = camera.WorldToScreenPoint(game().ToiletPaperModel->WorldPosition());
  for (const PopOutEffect* feather : game().ThePopoutEffectPool->pooledObjects) {
    // Idle feathers keep no meaningful position, so they are left out of the check.
    if (!feather->gameObject().activeSelf())
      continue;
    const glm::vec3 seen = camera.WorldToScreenPoint(feather->gameObject().WorldPosition());
    // 540 is half of the 1080 screen width. The z of a screen point is its depth, so a smaller one
    // lies nearer to the camera.
    EXPECT_LT(glm::distance(glm::vec2(seen), glm::vec2(roll)), 540.0f);
    EXPECT_LT(seen.z, roll.z);
  }
  // The roll turns toward the first hand that taps (more than 0.3 s after the last such turn).
  EXPECT_TRUE(game().handClickerBubble);
  // Up to just past 0.9 s every group has tapped once: 40 taps, 36 feathers, 40 paper.
  fixture.Frames(54);
  EXPECT_EQ(game().handTaps, 40);
  EXPECT_EQ(game().totalToiletPaperCount, 40);
  EXPECT_EQ(game().TextTotalToiletPaperCounter->text(), "40");
  // A cycle lasts a little over a second; then every hand taps again.
  fixture.Frames(12);
  EXPECT_EQ(game().handTaps, 44);
  fixture.Frames(60 * 9);
  const long long perCycle = 40;
  // A range is used because cycles run slightly longer than a second, so nine seconds hold not
  // quite nine of them.
  EXPECT_GE(game().handTaps, 9 * perCycle);
  EXPECT_LE(game().handTaps, 10 * perCycle);
  // Without a booster a tap earns one paper, so the two counts must agree wherever the cycle
  // stands.
  EXPECT_EQ(game().totalToiletPaperCount, BigRational(static_cast<long>(game().handTaps)));
}

TEST_F(BoostersTest, HandTapsAreMultipliedByTheBooster) {
  NoDrops();
  StartOfCycle();
  AddHands(10);
  game().boosters().StartBooster(BigRational(3), 100.0f);
  // 58 frames stay just within one cycle, so each of the ten hands taps once and earns 3.
  fixture.Frames(58);
  EXPECT_EQ(game().handTaps, 10);
  EXPECT_EQ(game().totalToiletPaperCount, 30);
}

TEST_F(BoostersTest, ATapMovesTheHandOutAndBackInAThirdOfASecond) {
  NoDrops();
  StartOfCycle();
  AddHands(1);
  HandBooster& hand = *game().handBoosters[0];
  float highest = 0.0f;
  // The single hand is in group 0 and taps on the first frame. Its next tap comes a cycle later,
  // beyond these 20 frames, so one full movement is seen.
  for (int frame = 0; frame < 20; ++frame) {
    fixture.Frames(1);
    highest = std::max(highest, hand.mChild->transform.localPosition.y);
  }
  EXPECT_NEAR(highest, HandBooster::TAP_DISTANCE, 0.05f);
  EXPECT_FALSE(hand.animationActive);
  // Must be exactly 0: a small remainder after each tap could add up and move the hand off its
  // ring.
  EXPECT_EQ(hand.mChild->transform.localPosition.y, 0.0f);
}

TEST(HandBoosterHue, RunsOnceRoundTheCirclePerThirtySixHands) {
  // The climb has two parts. From 0 to 30 the hue rises from 0.15 to 1 in steps of 0.85 / 30, so
  // 15 gives 0.575. After that it starts again from 0 in steps of 0.03, so 31 gives 0.03 and 35
  // gives 5 x 0.03 = 0.15, the hue of hand 0.
  const std::pair<int, float> cases[] = {{0, 0.15f}, {15, 0.575f}, {30, 1.0f}, {31, 0.03f}, {35, 0.15f}};
  for (const auto& [counter, hue] : cases)
    EXPECT_NEAR(HandBooster::HueFor(counter), hue, 1e-6f) << counter;
}

// --- the booster's countdown and button --------------------------------------------------------------------

TEST_F(BoostersTest, TheCountdownShowsMinutesAndSeconds) {
  NoDrops();
  // Seconds are cut, not rounded: 65.52 less one frame is about 65.5 and shows as 01:05, and 0.9
  // shows as 00:00.
  const std::pair<float, const char*> cases[] = {
      {300.5f, "05:00"}, {65.52f, "01:05"}, {9.5f, "00:09"}, {0.9f, "00:00"}};
  for (const auto& [timer, text] : cases) {
    game().boosters().StartBooster(BigRational(2), timer);
    // With this call the new time appears on the very next frame. Further down it is left out, and
    // the old text stays until the refresh interval has passed.
    game().InitBoosterButton();
    fixture.Frames(1);
    EXPECT_EQ(game().BoosterTimerText->text(), text) << timer;
  }
  // At most every 0.15 s.
  game().boosters().StartBooster(game().boosters().adMultiplicator(), 200.5f);
  fixture.Frames(1);
  EXPECT_EQ(game().BoosterTimerText->text(), "00:00");
  // Ten frames since the change are about 0.17 s, enough for a refresh. 200.33 s are left by then,
  // which is 3 minutes and 20 seconds.
  fixture.Frames(9);
  EXPECT_EQ(game().BoosterTimerText->text(), "03:20");
}

TEST_F(BoostersTest, TheButtonShowsTheRunningBooster) {
  EXPECT_TRUE(VideoSign());
  EXPECT_TRUE(Shown(game().BoosterMultiplicatorText));
  EXPECT_EQ(game().BoosterMultiplicatorText->text(), "x2");
  EXPECT_FALSE(Shown(game().BoosterTimerText));
  EXPECT_FALSE(Shown(game().BoosterFinalMultiplicatorText));
  for (int m : {2, 3}) {
    game().boosters().StartBooster(BigRational(m), 300.0f);
    game().InitBoosterButton();
    EXPECT_FALSE(VideoSign());
    EXPECT_FALSE(Shown(game().BoosterMultiplicatorText));
    EXPECT_TRUE(Shown(game().BoosterTimerText));
    ASSERT_TRUE(Shown(game().BoosterFinalMultiplicatorText));
    EXPECT_EQ(game().BoosterFinalMultiplicatorText->text(), m == 3 ? "x3" : "x2");
    // The colours are indexed from the x2 booster: entry 0 is for x2 and entry 1 for x3.
    EXPECT_EQ(game().BoosterFinalMultiplicatorText->color, game().BoosterMultiplicatorColors[m - 2]);
  }
}

TEST_F(BoostersTest, ABoosterEndsOnTheFrameItsTimePasses) {
  NoDrops();
  // 0.01 s is shorter than one frame, so the first frame already passes the end.
  game().boosters().StartBooster(BigRational(2), 0.01f);
  game().InitShop();
  game().InitBoosterButton();
  ASSERT_EQ(game().increaseTextString, "2");
  // Puts a time into the store first, so that the "0" read below can only come from the booster's
  // end.
  fixture.secure().SetString(keys::Ad_Timer, "0.01");
  fixture.Frames(1);
  EXPECT_EQ(game().boosters().adMultiplicator(), 1);
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
  EXPECT_EQ(fixture.secure().GetString(keys::Ad_Timer, ""), "0");
  EXPECT_TRUE(VideoSign());
  EXPECT_TRUE(Shown(game().BoosterMultiplicatorText));
  EXPECT_EQ(game().BoosterMultiplicatorText->text(), "x2");
  EXPECT_FALSE(Shown(game().BoosterTimerText));
  // The shop was rebuilt: the tap's floating amount lost the multiplier.
  EXPECT_EQ(game().increaseTextString, "1");
}

TEST_F(BoostersTest, AMultiplierAboveThreePointOneIsDiscarded) {
  NoDrops();
  // Differs from a stored multiplier that is too high: that one is lowered to 3 on restoring,
  // while a running one ends at once with all its time.
  game().boosters().StartBooster(BigRational(4), 100.0f);
  fixture.Frames(1);
  EXPECT_EQ(game().boosters().adMultiplicator(), 1);
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
  EXPECT_EQ(fixture.secure().GetString(keys::Ad_Timer, ""), "0");
  EXPECT_TRUE(VideoSign());
}

TEST_F(BoostersTest, ASavedBoosterWaitsForTheServerAfterARestart) {
  game().boosters().StartBooster(BigRational(2), 120.0f);
  game().CheckOfflineEarnings = false;
  game().SaveGameState();
  fixture.Restart();
  // Until the server's answer the booster is off and its stored state untouched.
  EXPECT_EQ(game().boosters().adMultiplicator(), 1);
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
  // Six seconds pass without an answer. Neither the countdown nor a save may touch the stored 120
  // s meanwhile, or the time would be lost before it is restored.
  fixture.Wait(6.0f);
  EXPECT_EQ(fixture.secure().GetString(keys::Ad_Timer, ""), "120");
  EXPECT_EQ(fixture.secure().GetString(keys::Ad_Multiplicator, ""), "2");
  // The answer restores it less the time away.
  EXPECT_EQ(game().RestoreStoredBooster(20.0f), 20.0f);
  EXPECT_EQ(game().boosters().adMultiplicator(), 2);
  EXPECT_EQ(game().boosters().adTimer(), 100.0f);
  EXPECT_FALSE(VideoSign());
  EXPECT_EQ(game().BoosterFinalMultiplicatorText->text(), "x2");
  EXPECT_EQ(game().increaseTextString, "2");
}

TEST_F(BoostersTest, ARestoredBoosterIsCappedAndEndsWithinTheTimeAway) {
  fixture.secure().SetString(keys::Ad_Timer, "50");
  fixture.secure().SetString(keys::Ad_Multiplicator, "7");
  // Just 50 of the 80 s away were boosted, so nothing is left. The multiplier is still set, with 7
  // lowered to 3.
  EXPECT_EQ(game().RestoreStoredBooster(80.0f), 50.0f);
  EXPECT_EQ(game().boosters().adMultiplicator(), 3);
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
  fixture.secure().SetString(keys::Ad_Timer, "-5");
  fixture.secure().SetString(keys::Ad_Multiplicator, "not a number");
  // A negative time counts as none and an unreadable multiplier as 1, so damaged entries give no
  // boosted seconds.
  EXPECT_EQ(game().RestoreStoredBooster(10.0f), 0.0f);
  EXPECT_EQ(game().boosters().adMultiplicator(), 1);
  EXPECT_TRUE(VideoSign());
}

// --- drops -------------------------------------------------------------------------------------------------

class DropsTest : public BoostersTest {
 protected:
  // Runs to the next drop event; the gap before it, in seconds.
  float NextEvent() {
    const int before = game().boosters().dropEvents();
    // Read before the frames run, since the event itself sets the time to the following one.
    const float gap = game().boosters().nextDropTimer();
    // Single frames make this return in the frame of the event, when the drop has only just been
    // placed above the screen.
    while (game().boosters().dropEvents() == before)
      fixture.Frames(1);
    return gap;
  }
};

TEST_F(DropsTest, EveryEventDropsABonusAmountWithTheFactorOfNothingBought) {
  ASSERT_EQ(game().shop().lastItemBuyed(), -1);
  for (int event = 0; event < 5; ++event) {
    const float gap = NextEvent();
    // The gap before the first event was set at start-up and is not held to this range. The later
    // ones begin at the balance's minimum of 55 s.
    if (event > 0) {
      EXPECT_GE(gap, 55.0f);
      EXPECT_LE(gap, 64.0f + 1e-3f);
    }
    const X3Drop& drop = *game().TheSnackDrop;
    EXPECT_TRUE(drop.gameObject().activeSelf());
    EXPECT_FALSE(game().TheX3Drop->gameObject().activeSelf());
    // No production: the package's taps of one paper (900 by default), times 0.85.
    EXPECT_EQ(drop.amount, game().boosters().package_paper_click_factor() * BigRational(0.85));
    EXPECT_EQ(drop.AmountText->text(), "765");
  }
  EXPECT_EQ(game().boosters().snackDropsShown(), 5);
}

TEST_F(DropsTest, ADropFallsFromAboveTheTopInABandAndSwitchesOffBelowTheScreen) {
  NextEvent();
  X3Drop& drop = *game().TheSnackDrop;
  // A reference, so the reads after further frames see the drop move, while x and top are copies
  // of its start.
  const RectTransform& rect = drop.gameObject().rect;
  const float x = rect.anchoredPosition.x / 1080.0f;
  EXPECT_TRUE((x >= 0.15f && x <= 0.25f) || (x >= 0.75f && x <= 0.85f)) << x;
  EXPECT_GE(drop.mSpeedDown, X3Drop::MIN_SPEED_DOWN);
  EXPECT_LE(drop.mSpeedDown, X3Drop::MAX_SPEED_DOWN);
  const float top = rect.anchoredPosition.y;
  EXPECT_GT(top, 1920.0f + 100.0f);
  fixture.Frames(60);
  EXPECT_LT(rect.anchoredPosition.y, top);
  EXPECT_NEAR(rect.anchoredPosition.x / 1080.0f, x, 1e-6f);
  // Together with the 60 frames above this is 41 s, less than the shortest gap of 55 s, so no new
  // event can bring the drop back before it is checked.
  fixture.Wait(40.0f);
  EXPECT_FALSE(drop.gameObject().activeSelf());
  EXPECT_LT(rect.anchoredPosition.y, -100.0f);
}

TEST_F(DropsTest, TheAmountFollowsProductionHandsTapPowerAndTheLastItemBought) {
  game().totalToiletPaperCount = BigRational::Parse("1000000000000");
  game().OnShopButtonPressed(0);
  game().OnShopButtonPressed(1);
  game().OnShopButtonPressed(2);
  ASSERT_EQ(game().shop().lastItemBuyed(), 2);
  // A function rather than a value, because the reload below changes the production and the sum
  // must be taken again.
  const auto perSecond = [this] {
    return game().additionalBoostersPerSecond + game().currentHandClickerIncrease;
  };
  // The package counts 900 taps at the tap power of 2 reached by buying item 0 once.
  const BigRational taps = BigRational(900) * BigRational(2);
  // One minute of income plus the taps, times the factor one place after the last item bought:
  // item 2 uses index 3, which is 0.925.
  EXPECT_EQ(game().SnackDropAmount(), (BigRational(60) * perSecond() + taps) *
                                          game().boosters().toilet_paper_package_bonus_factor_array()[3]);
  // The store says item 40 was bought.
  fixture.secure().SetInt(keys::ItemLevel(40), 1);
  fixture.ReloadShop();
  ASSERT_EQ(game().shop().lastItemBuyed(), 40);
  // Item 40 uses index 41, the last of the 42 factors.
  EXPECT_EQ(game().SnackDropAmount(), (BigRational(60) * perSecond() + taps) * BigRational(1.875));
}

TEST_F(DropsTest, WithNoChanceOfAnItemOnlyEverySecondEventDrops) {
  BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  balance.Chance_item_drop = 0.0f;
  game().OnGetBalanceUpdate(WriteBalanceResponse(balance));
  // Makes sure the changed balance was taken. A refusal would leave the chance at 1 and each event
  // would drop.
  ASSERT_EQ(game().boosters().chance_item_drop(), 0.0f);
  std::string pattern;
  for (int event = 0; event < 6; ++event) {
    const int shown = game().boosters().snackDropsShown();
    NextEvent();
    pattern += game().boosters().snackDropsShown() > shown ? 'D' : '-';
  }
  // An event without a drop makes the next one drop for certain, which gives strict alternation.
  // Which of the two comes first is left open.
  EXPECT_TRUE(pattern == "D-D-D-" || pattern == "-D-D-D") << pattern;
}

TEST_F(DropsTest, AnXTwoBoosterWithTimeLeftMostlyDropsTheXThreeDrop) {
  int x3 = 0;
  for (int event = 0; event < 40; ++event) {
    // The booster and both drops are set back each round, so the time left is the same and an
    // active drop can only come from this round's event.
    game().boosters().StartBooster(BigRational(2), 200.0f);
    game().TheX3Drop->gameObject().SetActive(false);
    game().TheSnackDrop->gameObject().SetActive(false);
    game().boosters().SetNextDropIn(0.001f);
    fixture.Frames(1);
    x3 += game().TheX3Drop->gameObject().activeSelf() ? 1 : 0;
  }
  // The choice is random, so the share has wide bounds. The upper one still demands at least one
  // ordinary drop in 40.
  EXPECT_GE(x3, 25);
  EXPECT_LE(x3, 39);
  EXPECT_EQ(game().boosters().x3DropsShown() + game().boosters().snackDropsShown(), 40);
  // Not with 5 s or less left, nor under x3.
  for (auto [m, timer] : {std::pair{2, 5.0f}, std::pair{3, 200.0f}}) {
    const int before = game().boosters().x3DropsShown();
    for (int event = 0; event < 10; ++event) {
      // The frame takes its time off the booster before the drop is chosen. The added kDt makes up
      // for it, so exactly 5 s remain at the choice and the limit itself is tested.
      game().boosters().StartBooster(BigRational(m), timer + GameFixture::kDt);
      game().boosters().SetNextDropIn(0.001f);
      fixture.Frames(1);
    }
    EXPECT_EQ(game().boosters().x3DropsShown(), before) << m;
  }
}

// The booster and the drops on their own, without a scene: the countdown, its end and the stored booster
// read back.
TEST(BoostersOnTheirOwn, CountDownEndAndComeBackFromTheStore) {
  Boosters boosters;
  boosters.ApplyBalance(*ReadBalanceResponse(BuiltInBalanceText()));
  boosters.StartBooster(BigRational(2), 61.0f);
  // 61 - 0.5 leaves 60.5 s, shown as 01:00. The next step of 60.6 s is longer than that and ends
  // the booster.
  Boosters::CountdownStep step = boosters.UpdateBoosterCountdown(0.5f);
  EXPECT_FALSE(step.ended);
  EXPECT_EQ(step.timerText, "01:00");
  step = boosters.UpdateBoosterCountdown(60.6f);
  EXPECT_TRUE(step.ended);
  EXPECT_EQ(boosters.adMultiplicator(), 1);
  EXPECT_EQ(boosters.adTimer(), 0.0f);

  // The boosted seconds are the smaller of stored time and absence: 100 s stored and 130 s away
  // give 100 boosted and 0 left.
  const struct {
    const char* timer;
    const char* multiplicator;
    float away;
    float boosted;
    float left;
    int multiplicatorAfter;
  } cases[] = {{"100", "2", 30.0f, 30.0f, 70.0f, 2},
               {"100", "9", 130.0f, 100.0f, 0.0f, 3},
               {"-5", "2", 10.0f, 0.0f, 0.0f, 2},
               {"oops", "x", 10.0f, 0.0f, 0.0f, 1}};
  // The cases share one object, so the last one also shows that an unreadable multiplier falls to
  // 1 and does not keep the 2 of the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    EXPECT_FLOAT_EQ(boosters.RestoreStoredBooster(c.away, c.timer, c.multiplicator), c.boosted);
    EXPECT_FLOAT_EQ(boosters.adTimer(), c.left);
    EXPECT_EQ(boosters.adMultiplicator(), c.multiplicatorAfter);
  }
}

}  // namespace
}  // namespace quenvale
