// The scene's small behaviours: a spinner, a switch-off for animation events and buttons, an on/off toggle.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "effects/DisableMe.h"
#include "effects/RotationEffect.h"
#include "effects/SwitchController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Animator.h"

namespace quenvale {
namespace {

// Runs each behaviour in a bare scene of its own silent Engine, on objects the test builds by
// hand. A test adds the component, sets its public fields and steps the engine, calls the
// behaviour's method where it has one, and then reads the rotation, the active flags or the switch
// state. The parameterised suites derive from this fixture too, so each case gets a fresh engine
// and scene and no state carries over between cases.
class SmallEffectsTest : public ::testing::Test {
 protected:
  SmallEffectsTest() { engine.log().SetSilent(true); }

  Engine engine;
  // Initialised from engine, so it has to stay declared below it: members are built in declaration
  // order.
  Scene& scene = engine.sceneManager().CreateScene("effects");
};

struct SpinCase {
  const char* name;
  int speed;
  float dt;
  int frames;
  float degrees;  // about the object's own up axis
};

class RotationEffectTest : public SmallEffectsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotationEffectTest, SpinsAboutItsUpAxisBySpeedTimesFrameTime) {
  const SpinCase& c = GetParam();
  GameObject& spinner = scene.CreateRoot("Spinner");
  // Speed counts whole degrees per second, so the turn depends on the time stepped and not on the
  // number of frames.
  spinner.AddComponent<RotationEffect>().Speed = c.speed;
  for (int frame = 0; frame < c.frames; ++frame)
    engine.Step(c.dt);
  const glm::quat turn = spinner.transform.localRotation;
  // A turn by angle a about the up axis has y = sin(a/2) and w = cos(a/2), so twice atan2(y, w)
  // gives the signed angle back. At 90 degrees both are about 0.7071, atan2 yields 45 and the
  // result is 90. This holds only while x and z stay near zero, which the next two checks cover.
  EXPECT_NEAR(glm::degrees(2.0f * std::atan2(turn.y, turn.w)), c.degrees, 1e-2f);
  EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
}

// Expected angle is speed * dt * frames: 90 * 1/60 * 60 and 90 * 0.25 * 4 both give 90, and -45 *
// 1/30 * 30 gives -45.
INSTANTIATE_TEST_SUITE_P(Spins, RotationEffectTest,
                         ::testing::Values(SpinCase{"QuarterTurnInASecond", 90, 1.0f / 60.0f, 60, 90.0f},
                                           SpinCase{"LongFramesSameRate", 90, 0.25f, 4, 90.0f},
                                           SpinCase{"NegativeSpeedTurnsBack", -45, 1.0f / 30.0f, 30, -45.0f},
                                           SpinCase{"ZeroStandsStill", 0, 1.0f / 60.0f, 30, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallEffectsTest, AnInactiveSpinnerDoesNotTurn) {
  GameObject& spinner = scene.CreateRoot("Spinner");
  spinner.AddComponent<RotationEffect>().Speed = 90;
  // One active half second turns it by 45 degrees first, so the comparison below is made against a
  // real turn and not the starting rotation.
  engine.Step(0.5f);
  spinner.SetActive(false);
  const glm::quat before = spinner.transform.localRotation;
  engine.Step(0.5f);
  EXPECT_EQ(spinner.transform.localRotation, before);
}

struct DisableCase {
  const char* name;
  bool disableParent;
  // Both expected values are the objects' own flags. With DisableParent set, the object keeps its
  // own flag on and is inactive only through its parent.
  bool parentActive;
  bool selfActive;
};

class DisableMeTest : public SmallEffectsTest, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(DisableMeTest, SwitchesOffItsObjectOrItsWholeParent) {
  const DisableCase& c = GetParam();
  GameObject& parent = scene.CreateRoot("Parent");
  GameObject& self = parent.CreateChild("Self");
  GameObject& sibling = parent.CreateChild("Sibling");
  self.AddComponent<DisableMe>().DisableParent = c.disableParent;
  engine.Step(1.0f / 60.0f);
  self.GetComponent<DisableMe>()->DisableMeMethod();
  EXPECT_EQ(parent.activeSelf(), c.parentActive);
  EXPECT_EQ(self.activeSelf(), c.selfActive);
  // Switching off the parent takes its own object and the rest of the parent's children with it.
  EXPECT_EQ(self.activeInHierarchy(), false);
  // The sibling's own flag is left on in both cases, so its state in the hierarchy simply follows
  // the parent's.
  EXPECT_EQ(sibling.activeInHierarchy(), c.parentActive);
}

INSTANTIATE_TEST_SUITE_P(Targets, DisableMeTest,
                         ::testing::Values(DisableCase{"Parent", true, false, true},
                                           DisableCase{"Self", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no parent to act on, DisableParent falls back to the object itself.
TEST_F(SmallEffectsTest, ARootThatShouldSwitchOffItsParentSwitchesOffItself) {
  GameObject& root = scene.CreateRoot("Root");
  root.AddComponent<DisableMe>().DisableParent = true;
  engine.Step(1.0f / 60.0f);
  root.GetComponent<DisableMe>()->DisableMeMethod();
  EXPECT_FALSE(root.activeSelf());
}

struct SwitchCase {
  const char* name;
  bool firstValue;
};

class SwitchControllerTest : public SmallEffectsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchControllerTest, EachSwitchFlipsIsOnAndHandsItToTheAnimator) {
  auto controller = std::make_shared<AnimatorController>();
  // Seeded with the same value as isOn, so the switch and the animator agree before the first
  // flip.
  controller->parameters.push_back({"isOn", AnimatorParameterType::Bool, GetParam().firstValue ? 1 : 0});
  controller->states.push_back({"Idle", nullptr, false, 1.0f});
  GameObject& toggle = scene.CreateRoot("Toggle");
  Animator& animator = toggle.AddComponent<Animator>(controller);
  SwitchController& toggleSwitch = toggle.AddComponent<SwitchController>();
  toggleSwitch.isOn = GetParam().firstValue;
  engine.Step(1.0f / 60.0f);
  // The test never assigns this field; the component has found the Animator on its own object by
  // the end of the first step.
  ASSERT_EQ(toggleSwitch.animator, &animator);

  toggleSwitch.Switch();
  EXPECT_EQ(toggleSwitch.isOn, !GetParam().firstValue);
  EXPECT_EQ(animator.GetBool("isOn"), !GetParam().firstValue);
  // The second flip must restore the first value, which tells a toggle from a method that sets a
  // fixed value.
  toggleSwitch.Switch();
  EXPECT_EQ(toggleSwitch.isOn, GetParam().firstValue);
  EXPECT_EQ(animator.GetBool("isOn"), GetParam().firstValue);
}

INSTANTIATE_TEST_SUITE_P(FirstValues, SwitchControllerTest,
                         ::testing::Values(SwitchCase{"StartsOn", true}, SwitchCase{"StartsOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallEffectsTest, ASwitchWithoutAnAnimatorStillKeepsItsState) {
  GameObject& toggle = scene.CreateRoot("Toggle");
  SwitchController& toggleSwitch = toggle.AddComponent<SwitchController>();
  engine.Step(1.0f / 60.0f);
  toggleSwitch.Switch();
  // isOn is left at its default here, so one flip ending in true also relies on that default being
  // false.
  EXPECT_TRUE(toggleSwitch.isOn);
}

}  // namespace
}  // namespace quenvale
