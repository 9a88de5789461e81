// The game controller as a player meets it: the real game scene, driven by touches and the clock.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/GameFixture.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

std::string CounterText(GameFixture& f) {
  return f.game().TextTotalToiletPaperCounter->text();
}
std::string RateText(GameFixture& f) {
  return f.game().TextToiletPaperPerSecond->text();
}

// What lasts for the process is kept outside the game scene: a reload of the scene (as an import or a
// partner-event reset makes one) gives a new controller on the same values.
TEST(ProcessValues, OutliveAReloadOfTheGameScene) {
  // The controller is asked for again after the load, because the reload replaces it. Comparing
  // addresses shows that the new controller holds the very same process object, not a copy with
  // equal values.
  GameFixture f;
  f.Start();
  f.process().Retry_Count = 0;
  f.process().LastEventCounterResponse = 7;
  f.engine().sceneManager().LoadScene(kGameSceneBuildIndex);
  f.Frames(2);
  EXPECT_EQ(&f.game().process(), &f.process());
  EXPECT_EQ(f.game().process().Retry_Count, 0);
  EXPECT_EQ(f.game().process().LastEventCounterResponse, 7);
}

// Each tap takes two frames and a 0.2 s wait, about 0.23 s, so all ten and the final wait end just
// under three seconds. The rate is compared as the exact fraction 10/3; only the text rounds it to
// 3.3.
TEST(Tapping, TenTapsShowTheCountAndTheRate) {
  GameFixture f;
  f.Start();
  for (int i = 0; i < 10; ++i) {
    f.TapRoll();
    f.Wait(0.2f);
  }
  f.Wait(0.6f);  // the per-second text is rewritten at most every half second
  EXPECT_EQ(CounterText(f), "10");
  EXPECT_EQ(RateText(f), "3.3/s");
  EXPECT_EQ(f.game().currentPaperPerSecond, BigRational(10) / BigRational(3));
}

// The limit is 45% of the screen width, measured from the roll's centre, and the comparison is
// strict: a distance equal to the radius is already a miss.
TEST(Tapping, OnlyTouchesCloserThanTheRadiusCount) {
  GameFixture f;
  f.Start();
  const glm::vec2 roll = f.Roll();
  const float radius = 0.45f * f.game().ScreenWidth();
  f.Tap(roll + glm::vec2(radius, 0.0f));
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(0)) << "exactly on the radius is outside";
  f.Wait(0.1f);
  f.Tap(roll + glm::vec2(radius - 1.0f, 0.0f));
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(1)) << "one pixel closer is a tap";
}

TEST(Tapping, TheSixtyFirstTapOfAWindowIsDropped) {
  GameFixture f;
  f.Start();
  // Longer than one second, so any window opened by the start has run out and the next tap opens a
  // fresh one.
  f.Wait(1.2f);
  f.TapRoll();  // opens a new one-second window
  // 60 more presses within half a second: two fingers land in every frame.
  for (int i = 0; i < 30; ++i) {
    // Frame 0 presses fingers 0 and 1, frame 1 presses 2 and 3 and lifts 0 and 1, frame 2 the
    // reverse. With the opening tap that makes 61 presses in one window, of which 60 count.
    const int down = (i % 2) * 2;  // fingers 0 and 1, then 2 and 3, while the others lift
    f.engine().input().PressFinger(down, f.Roll());
    f.engine().input().PressFinger(down + 1, f.Roll());
    if (i > 0) {
      f.engine().input().ReleaseFinger(2 - down);
      f.engine().input().ReleaseFinger(3 - down);
    }
    f.Frames(1);
  }
  // The last pass, i = 29, leaves fingers 2 and 3 down; they have to lift before the press count
  // can come back to zero.
  f.engine().input().ReleaseFinger(0);
  f.engine().input().ReleaseFinger(1);
  f.engine().input().ReleaseFinger(2);
  f.engine().input().ReleaseFinger(3);
  f.Frames(2);
  // Proves that the opening tap's window is still running; otherwise the total of 60 could come
  // from two windows.
  EXPECT_LT(f.game().clicksPerSecondLockTimer, 1.0f);
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(60));
  EXPECT_EQ(f.game().pointerDownCount, 0) << "the dropped tap's end still unwinds";
  f.Wait(1.1f);
  f.TapRoll();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(61)) << "a new window counts again";
}

// The single counted tap is the press made before the screen opened. The screen has already ended
// that press, so the later lift must not take the count to -1, and the tap on the open screen adds
// nothing.
TEST(Tapping, AScreenOpenBlocksTapsButTheFingerStillLifts) {
  GameFixture f;
  f.Start();
  f.Down(f.Roll());
  ASSERT_EQ(f.game().pointerDownCount, 1);
  ASSERT_TRUE(f.Press("SETTINGS"));
  EXPECT_EQ(f.game().pointerDownCount, 0) << "opening a screen ends the roll press";
  f.Up();
  f.TapRoll();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(1));
  EXPECT_EQ(f.game().pointerDownCount, 0);
}

TEST(Tapping, ATouchOnAPopupIsNotATapOnTheRollBehindIt) {
  GameFixture f;
  f.Start();
  f.game().OnButtonPressed("OrderOfNumber");
  f.Wait(0.3f);
  f.TapRoll();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(0));
  // The next tap follows with no wait, so the roll has to take touches again as soon as the popup
  // is closed.
  f.game().OnButtonPressed("Exit_OrderOfNumber");
  f.TapRoll();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(1));
}

TEST(Tapping, LiftingTheLastOfTwoFingersStartsTheWobble) {
  GameFixture f;
  f.Start();
  f.engine().input().PressFinger(0, f.Roll());
  f.engine().input().PressFinger(1, f.Roll() + glm::vec2(10.0f, 0.0f));
  f.Frames(1);
  ASSERT_EQ(f.game().pointerDownCount, 2);
  f.Up(0);
  EXPECT_FALSE(f.game().bubbleEffectActive);
  f.Up(1);
  EXPECT_TRUE(f.game().bubbleEffectActive);
  f.Frames(30);
  // The scale is compared for equality below, so the wobble must end by setting the initial scale,
  // not merely by coming close to it.
  EXPECT_FALSE(f.game().bubbleEffectActive) << "the wobble runs about 26 frames";
  EXPECT_EQ(f.game().ToiletPaperTransform->transform.localScale, f.game().initialeToiletPaperScale);
}

// The second tap comes 33 ms after the first and stays silent; the third comes some 130 ms after
// it and vibrates again. Three counted taps therefore give two vibrations.
TEST(Tapping, EveryCountedTapVibratesAtMostEveryFiftyMilliseconds) {
  GameFixture f;
  f.Start();
  f.haptics.played.clear();
  f.TapRoll();  // two frames: 33 ms
  f.TapRoll();
  f.Wait(0.1f);
  f.TapRoll();
  EXPECT_EQ(f.haptics.played.size(), 2u);

  f.process().HAPTIC_ENABLED = false;
  f.haptics.played.clear();
  f.game().DoHaptic(HapticType::Heavy);
  EXPECT_TRUE(f.haptics.played.empty());
  f.process().HAPTIC_ENABLED = true;
}

TEST(Roll, TiltsTowardTheFingerAndComesBack) {
  GameFixture f;
  f.Start();
  const glm::quat rest = GameManager::RestRotation();
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between the two: above 0.999 means within about 5 degrees of
  // rest, below 0.995 means more than 11 degrees away.
  EXPECT_GT(std::abs(glm::dot(rest, f.game().ToiletPaperModel->transform.localRotation)), 0.999f);
  f.Down(f.Roll() + glm::vec2(300.0f, 0.0f));
  f.Frames(20);
  const glm::quat pressed = f.game().ToiletPaperModel->transform.localRotation;
  EXPECT_LT(std::abs(glm::dot(rest, pressed)), 0.995f) << "the roll turned toward the finger";
  EXPECT_LT(f.game().ToiletPaperTransform->transform.localScale.x, f.game().initialeToiletPaperScale.x)
      << "and squashed";
  f.Up();
  f.Frames(120);
  EXPECT_GT(std::abs(glm::dot(rest, f.game().ToiletPaperModel->transform.localRotation)), 0.999f);
}

TEST(FrameLoop, ALongFrameAddsAtMostTheCap) {
  GameFixture f;
  f.Start();
  // With this flag off, overallPlaytime2 stands still. It counts in milliseconds, so the capped
  // 0.16 s appears there as 160.
  f.game().gotFirstServerResponse = true;
  const double before = f.game().overallPlayTime;
  const double before2 = f.game().overallPlaytime2;
  f.Frames(1, 2.0f);
  EXPECT_NEAR(f.game().overallPlayTime - before, 0.16, 1e-6);
  EXPECT_NEAR(f.game().overallPlaytime2 - before2, 160.0, 1e-3);
}

TEST(FrameLoop, TheCapAddsExactlyASixthOfASecondRounded) {
  GameFixture f;
  f.Start();
  GameManager& game = f.game();
  game.gotFirstServerResponse = true;
  // Starting both clocks from zero leaves no earlier sum to round, so the cap can be compared
  // exactly. A single-precision 0.16 widened to double would not be equal and would fail here.
  game.overallPlayTime = 0.0;
  game.overallPlaytime2 = 0.0;
  f.Frames(1, 2.0f);
  EXPECT_EQ(game.overallPlayTime, 0.16);
  EXPECT_EQ(game.overallPlaytime2, 160.0);
}

// The emission grows from 5 by 95 per 50,000 paper a second and stops at 100: a rate of 1,234
// gives about 7.34, and 50,000 just reaches the cap. The text groups digits up to 999,999 and
// turns to words at a million.
struct RateCase {
  int rate;
  const char* text;
  float emission;
};

class PerSecondText : public ::testing::TestWithParam<RateCase> {};

TEST_P(PerSecondText, ShowsTheRateAndSetsTheEmission) {
  GameFixture f;
  f.Start();
  f.game().additionalBoostersPerSecond = BigRational(GetParam().rate);
  f.Wait(0.6f);
  EXPECT_EQ(RateText(f), GetParam().text);
  EXPECT_FLOAT_EQ(f.game().TPParticleSystem->emissionRate, GetParam().emission);
}

INSTANTIATE_TEST_SUITE_P(Rates, PerSecondText,
                         ::testing::Values(RateCase{1234, "1,234.0/s", 5.0f + 95.0f * 1234.0f / 50000.0f},
                                           RateCase{999999, "999,999.0/s", 100.0f},
                                           RateCase{1000000, "1.000 Million/s", 100.0f},
                                           RateCase{50000, "50,000.0/s", 100.0f}));

// 3:4 is 0.75 wide per unit of height against a reference of 0.5625, a factor of 1.333. The roll's
// scale stops at 1.25, while the particles take the full factor.
TEST(StartUp, TheRollFitsWideScreensUpToTheCap) {
  GameFixture::Options tablet;
  tablet.screen = {1536.0f, 2048.0f};  // 3:4
  GameFixture f(tablet);
  f.Start();
  EXPECT_FLOAT_EQ(f.game().initialeToiletPaperScale.x, 1.25f);
  EXPECT_NEAR(f.game().TPParticleSystem->gameObject().transform.localScale.x, (0.75f / 0.5625f), 1e-4f);

  GameFixture phone;
  phone.Start();
  EXPECT_FLOAT_EQ(phone.game().initialeToiletPaperScale.x, 1.0f);
}

TEST(StartUp, AResizedWindowMeasuresTapsFromWhereTheRollNowShows) {
  GameFixture f;
  f.Start();
  f.engine().SetScreenSize({540.0f, 960.0f});
  f.game().OnScreenResized();
  EXPECT_EQ(f.game().ScreenWidth(), 540.0f);
  EXPECT_NEAR(f.Roll().x, 270.0f, 0.5f);
  f.TapRoll();
  // The radius is now 243 pixels, so this tap at x = 513 lies exactly on it and must not count. A
  // radius kept from a wider screen would take it and make the total 2.
  f.Tap(f.Roll() + glm::vec2(0.45f * 540.0f, 0.0f));
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(1));
}

TEST(StartUp, WithoutConsentNothingRuns) {
  GameFixture::Options fresh;
  fresh.consented = false;
  GameFixture f(fresh);
  f.Start();
  f.Frames(10);
  EXPECT_FALSE(f.game().initialized);
  EXPECT_TRUE(f.game().firstGameStart);
  EXPECT_TRUE(f.game().GDPRAnimator->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(f.game().BlurMaterial->GetFloat("_Size"), 15.0f);
  f.TapRoll();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(0));
}

}  // namespace
}  // namespace quenvale
