/*
 * Plays each ready-made animator controller on objects of the test's own and checks the state it
 * reaches along with the alpha, scale or position it writes. The usual order is to add the
 * Animator, run one frame so that the resting state takes hold, then set a parameter and step past
 * the end of the change. Frame lengths are picked so that the values in between can be worked out
 * by hand.
 */
#include "scene/AnimatorPresets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/UiTestFixture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// Track keys hold four numbers; this fills the first and leaves the others at zero.
glm::vec4 X(float x) {
  return glm::vec4(x, 0.0f, 0.0f, 0.0f);
}

// Two keys, at the start and at the end of the clip. Equal values hold the scale still, which lets
// a test tell from the scale alone which clip is playing.
ClipRef ScaleClip(float from, float to, float duration) {
  return std::make_shared<const AnimationClip>(AnimationClip{
      duration, {AnimationTrack{"", AnimatedProperty::RectScale, {{0.0f, X(from)}, {duration, X(to)}}}}});
}

// The presets drive their own objects; the fixture only runs frames.
class AnimatorPresetsTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  void Frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i)
      engine.Step(dt);
  }
};

TEST_F(AnimatorPresetsTest, PopupShowsAndHidesItsWholeSubtree) {
  GameObject& popup = Box("Popup", {0, 0}, {500, 500});
  Image& background = popup.AddComponent<Image>();
  // An alpha other than 1 shows whether the fade scales the image's own alpha or overwrites it.
  background.color.a = 0.5f;
  Text& label = popup.CreateChild("Label").AddComponent<Text>("Consent");
  Animator& popupAnimator = popup.AddComponent<Animator>(MakePopupController());

  Frames(1);
  EXPECT_EQ(popupAnimator.currentStateName(), "Shown");
  popupAnimator.Rebind();
  popupAnimator.SetTrigger("Show");
  // A frame of no length takes in the trigger without moving time, so the very first values of
  // "Show" can be seen.
  Frames(1, 0.0f);
  EXPECT_EQ(popupAnimator.currentStateName(), "Show");
  EXPECT_FLOAT_EQ(popup.rect.scale.x, 0.8f);
  EXPECT_FLOAT_EQ(label.color.a, 0.0f);
  Frames(1, 0.1f);
  EXPECT_NEAR(background.color.a, 0.25f, 1e-4f);  // half of its own alpha, half way in
  EXPECT_NEAR(label.color.a, 0.5f, 1e-4f);
  // The fade was half way after 0.1 seconds, so two more frames take it past its end.
  Frames(2, 0.1f);
  EXPECT_FLOAT_EQ(popup.rect.scale.x, 1.0f);
  EXPECT_FLOAT_EQ(background.color.a, 0.5f);

  popupAnimator.SetTrigger("Hide");
  // The popup has to stay active while "Hide" plays, or nobody would see it fade. It is still on
  // after 0.1 seconds and off by 0.3.
  Frames(1);
  EXPECT_TRUE(popup.activeSelf());
  Frames(2);
  EXPECT_FALSE(popup.activeSelf());

  // Shown again the way the game does: activate, rebind, "Show".
  popup.SetActive(true);
  popupAnimator.Rebind();
  popupAnimator.SetTrigger("Show");
  Frames(3);
  EXPECT_TRUE(popup.activeSelf());
  // Back at 0.5, not 0: the alpha left by hiding was not mistaken for the image's own.
  EXPECT_FLOAT_EQ(background.color.a, 0.5f);
  EXPECT_FLOAT_EQ(label.color.a, 1.0f);
}

TEST_F(AnimatorPresetsTest, FlashPeaksAndReturnsToIdle) {
  Image& flash = Box("Flash", {0, 0}, {10, 10}).AddComponent<Image>();
  Animator& flashAnimator = flash.gameObject().AddComponent<Animator>(MakeFlashController(0.6f, 0.25f));
  Frames(1);
  EXPECT_FLOAT_EQ(flash.color.a, 0.0f);
  flashAnimator.SetTrigger("Flash");
  float peak = 0.0f;
  // Thirty steps of 0.01 cover 0.3 seconds, a little more than the 0.25 given to the controller.
  // The peak is the highest sample and can fall between two steps, hence the tolerance of 0.03.
  for (int i = 0; i < 30; ++i) {
    Frames(1, 0.01f);
    peak = std::max(peak, flash.color.a);
  }
  EXPECT_NEAR(peak, 0.6f, 0.03f);
  EXPECT_FLOAT_EQ(flash.color.a, 0.0f);
  EXPECT_EQ(flashAnimator.currentStateName(), "Idle");
}

TEST_F(AnimatorPresetsTest, VisibleFadesInAndOut) {
  Image& widget = Box("LiveRank", {0, 0}, {10, 10}).AddComponent<Image>();
  Animator& visible = widget.gameObject().AddComponent<Animator>(MakeVisibleController(0.25f));
  Frames(1);
  EXPECT_FLOAT_EQ(widget.color.a, 0.0f);
  visible.SetBool("Visible", true);
  // Four frames are 0.4 seconds, well past the 0.25 given to the controller.
  Frames(4);
  EXPECT_FLOAT_EQ(widget.color.a, 1.0f);
  visible.SetBool("Visible", false);
  Frames(5);
  EXPECT_FLOAT_EQ(widget.color.a, 0.0f);
  EXPECT_EQ(visible.currentStateName(), "Hidden");
}

TEST_F(AnimatorPresetsTest, StateControllerFollowsTheInteger) {
  GameObject& arrow = Box("Arrow", {0, 0}, {10, 10});
  Animator& state = arrow.AddComponent<Animator>(
      MakeStateController({ScaleClip(1, 1, 1), ScaleClip(2, 2, 1), ScaleClip(3, 3, 1)}));
  // The values jump over a state, go back, move up by one and then repeat. Value n picks clip n,
  // whose scale is n + 1, so 2 gives 3; setting 1 again must leave "State1" in place.
  for (int value : {2, 0, 1, 1}) {
    state.SetInteger("State", value);
    Frames(1);
    EXPECT_EQ(state.currentStateName(), "State" + std::to_string(value));
    EXPECT_FLOAT_EQ(arrow.rect.scale.x, static_cast<float>(value + 1));
  }
}

TEST_F(AnimatorPresetsTest, ToggleSlidesItsKnob) {
  GameObject& toggle = Box("Sound", {0, 0}, {100, 50});
  GameObject& knob = toggle.CreateChild("Knob");
  Animator& animator = toggle.AddComponent<Animator>(MakeToggleController("Knob", {-25, 0}, {25, 0}, 0.15f));
  // "isOn" has not been set yet, so the first frame must put the knob at the off position.
  Frames(1);
  EXPECT_EQ(knob.rect.anchoredPosition, glm::vec2(-25, 0));
  animator.SetBool("isOn", true);
  // Three frames are 0.3 seconds, twice the slide's 0.15, so the knob can be compared exactly with
  // its end position.
  Frames(3);
  EXPECT_EQ(knob.rect.anchoredPosition, glm::vec2(25, 0));
  animator.SetBool("isOn", false);
  Frames(3);
  EXPECT_EQ(knob.rect.anchoredPosition, glm::vec2(-25, 0));
  EXPECT_FALSE(animator.GetBool("isOn"));
}

}  // namespace
}  // namespace quenvale
