// The small effects as the game scene wires them: the popped feathers flutter, the leaderboard's roll turns
// while the ranks load, the settings' knobs follow the stored switches, and the start-up notice switches
// itself off.

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/DisableMe.h"
#include "effects/PopOutEffectPool.h"
#include "effects/RotationEffect.h"
#include "effects/SwitchController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "server/Leaderboard.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// The busy feathers of the pool.
std::vector<PopOutEffect*> Flying(GameManager& game) {
  // The pool's list holds resting feathers as well; a feather is active only while it flies.
  std::vector<PopOutEffect*> flying;
  for (PopOutEffect* feather : game.refs().roll.ThePopoutEffectPool->pooledObjects) {
    if (feather->gameObject().activeSelf())
      flying.push_back(feather);
  }
  return flying;
}

// How far the feather's picture has turned out of the plane it pops out in: the pop-out's own spin keeps
// it flat, the flutter tips it.
float OutOfPlane(const GameObject& child) {
  // Turns the picture's x axis and reads its z part, the sine of the tilt: 0 when flat, 0.5 at 30
  // degrees, 1 edge on. A spin about z leaves it at 0, and abs accepts a tip to either side.
  return std::abs((child.transform.localRotation * glm::vec3(1.0f, 0.0f, 0.0f)).z);
}

TEST(SceneEffects, APoppedFeatherFluttersAndStillDoesOnItsNextFlight) {
  GameFixture f;
  f.Start();
  // The second round shows that a flight leaves nothing behind that would stop or pre-tilt the
  // next one.
  for (int flight = 0; flight < 2; ++flight) {
    SCOPED_TRACE(flight);
    f.TapRoll();
    const std::vector<PopOutEffect*> flying = Flying(f.game());
    // One tap pops exactly one feather, so flying[0] below is the one just launched.
    ASSERT_EQ(flying.size(), 1u);
    GameObject& child = flying[0]->gameObject().child(0);
    const RotationEffect* flutter = child.GetComponent<RotationEffect>();
    ASSERT_NE(flutter, nullptr);
    EXPECT_GT(flutter->Speed, 0);
    const float before = OutOfPlane(child);
    // A sine of 0.2 is a tilt of about 11.5 degrees, which leaves room for the little flutter
    // already done by the time of this reading.
    EXPECT_LT(before, 0.2f) << "a flight starts flat, whatever the last one left";
    f.Frames(10);
    EXPECT_GT(OutOfPlane(child), before + 0.2f);
    f.Wait(1.5f);
    EXPECT_TRUE(Flying(f.game()).empty()) << "the feather came back to the pool";
  }
  // Two flights fit in the starting pool: feathers were handed back rather than new ones added.
  EXPECT_EQ(f.game().refs().roll.ThePopoutEffectPool->currentPoolSize,
            f.game().refs().roll.ThePopoutEffectPool->StartSize);
}

TEST(SceneEffects, TheLeaderboardsRollTurnsWhileTheRanksLoad) {
  GameFixture f;
  f.Start();
  ASSERT_TRUE(f.Press("LEADERBOARD"));
  GameObject* spinner = f.Find("LoadingSpinner");
  ASSERT_NE(spinner, nullptr);
  ASSERT_TRUE(spinner->activeInHierarchy());
  ASSERT_NE(spinner->GetComponent<Image>(), nullptr);
  const RotationEffect* spin = spinner->GetComponent<RotationEffect>();
  ASSERT_NE(spin, nullptr);

  const glm::quat before = spinner->transform.localRotation;
  f.Frames(6);
  // Undoing the old rotation first leaves just the turn made during the six frames, expressed in
  // the spinner's own axes. That is why the axis below can be compared with its local y.
  const glm::quat turned = glm::inverse(before) * spinner->transform.localRotation;
  // Speed is in degrees per second, so a Speed of 90 over 0.1 s would give 9 degrees. The count of
  // frames is kept small because the angle of a quaternion cannot tell a full turn from none.
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), spin->Speed * 6 * GameFixture::kDt, 0.5f);
  // The sign is dropped, so either direction of turning passes.
  EXPECT_NEAR(std::abs(glm::axis(turned).y), 1.0f, 1e-3f) << "about its own up axis";
  EXPECT_EQ(spinner->parent(), f.game().LeaderboardScreen()->LoadingBar) << "it goes with the loading bar";
}

// One switch and its starting state; button is both the name of the object to find and the press
// to send, key the stored integer behind it.
struct ToggleCase {
  const char* button;
  const char* key;
  bool storedOn;
};

class SettingsKnob : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(SettingsKnob, FollowsTheStoredSwitchOnOpeningAndOnEveryPress) {
  const ToggleCase& c = GetParam();
  GameFixture f;
  // Written before the game starts, so the knob has to pick the value up from the store and not
  // from a press.
  f.beforeStart = [&c](SecureStore& secure, PlainStore&) { secure.SetInt(c.key, c.storedOn ? 1 : 0); };
  f.Start();
  GameObject& toggle = *f.Find(c.button);
  const SwitchController& knob = *toggle.GetComponent<SwitchController>();
  const Animator& animator = *toggle.GetComponent<Animator>();
  const GameObject& slider = toggle.child(0);
  // Pins the child order that right() relies on.
  ASSERT_EQ(slider.name(), "Knob");
  // On is the right half: the knob's x lies above 0 there, and at or below 0 when off.
  const auto right = [&] { return slider.rect.anchoredPosition.x > 0.0f; };

  ASSERT_TRUE(f.Press("SETTINGS"));
  // Gives the knob time to finish sliding before its position is read.
  f.Wait(0.3f);
  bool on = c.storedOn;
  // Checks the state, then presses to flip it. Starting from on, the rounds see on, off, on, and
  // the last press leaves it off, so the reopening below is tested with the opposite of the stored
  // start.
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    EXPECT_EQ(knob.isOn, on);
    EXPECT_EQ(animator.GetBool("isOn"), on);
    EXPECT_EQ(right(), on);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(f.secure().GetInt(c.key, -1), on ? 1 : 0) << "the store holds what the knob shows";
    ASSERT_TRUE(f.Press(c.button));
    f.Wait(0.3f);
    on = !on;
  }

  // Closed and opened again: the knob stays at rest where the setting is.
  ASSERT_TRUE(f.Press("SETTINGS_EXIT"));
  ASSERT_TRUE(f.Press("SETTINGS"));
  // There is no wait after reopening, so a knob that had to slide into place again would be caught
  // on the wrong side.
  EXPECT_EQ(right(), on);
  EXPECT_EQ(animator.currentStateName(), on ? "On" : "Off");
}

// Each switch starts once on and once off, so a knob that merely shows its built-in position fails
// one of the two.
INSTANTIATE_TEST_SUITE_P(Toggles, SettingsKnob,
                         ::testing::Values(ToggleCase{"SOUNDS", keys::SOUNDS_ENABLED, true},
                                           ToggleCase{"SOUNDS", keys::SOUNDS_ENABLED, false},
                                           ToggleCase{"HAPTIC", keys::HAPTIC_ENABLED, true},
                                           ToggleCase{"HAPTIC", keys::HAPTIC_ENABLED, false}));

// The parameter is true for the tap and false for waiting out the fade.
class StartupNoticeOff : public ::testing::TestWithParam<bool> {};

TEST_P(StartupNoticeOff, ATapOrTheEndOfItsFadeSwitchesTheNoticeOff) {
  GameFixture f;
  // Bytes that are no database: the game starts with the notice of a damaged save.
  std::ofstream(f.folder() / "preferences.db", std::ios::binary) << std::string(4096, '\x5a');
  // The stream above is a temporary that closes at the end of its statement, so the bytes are on
  // disk before the game opens the file.
  f.Start();
  GameObject& notice = *f.Find("StartupNotice");
  ASSERT_TRUE(notice.activeSelf());
  const DisableMe* off = notice.GetComponent<DisableMe>();
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->DisableParent) << "only the notice goes, not the canvas";
  if (GetParam()) {
    ASSERT_TRUE(f.Press("StartupNotice"));
  } else {
    // Together with the wait below, this puts the end of the fade between 10 and 12 seconds.
    f.Wait(10.0f);
    EXPECT_TRUE(notice.activeSelf()) << "still fading";
    f.Wait(2.0f);
  }
  EXPECT_FALSE(notice.activeSelf());
  EXPECT_TRUE(notice.parent()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(TapOrFade, StartupNoticeOff, ::testing::Bool());

}  // namespace
}  // namespace quenvale
