/*
 * Steps an Animator through a four-state graph and checks the state it reports, the scale it
 * writes to the object's rect and what becomes of its parameters. The fixture puts the animator on
 * a box; a test sets parameters between frames, and the next engine step acts on them. The
 * parameterised suite replays lists of such steps, one frame per step. Keyframe sampling is tested
 * apart, on bare tracks with no engine.
 */
#include "platform/ui/Animator.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// Key values have four components; these tests put their number in x and read back x alone.
glm::vec4 X(float x) {
  return glm::vec4(x, 0.0f, 0.0f, 0.0f);
}

// With one key at each end, the value at time t is from + (to - from) * t / duration: ScaleClip(1,
// 2, 1.0f) gives 1.5 at 0.5 s.
ClipRef ScaleClip(float from, float to, float duration) {
  return std::make_shared<const AnimationClip>(AnimationClip{
      duration, {AnimationTrack{"", AnimatedProperty::RectScale, {{0.0f, X(from)}, {duration, X(to)}}}}});
}

AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              bool hasExitTime = false) {
  AnimatorTransition transition;
  transition.from = std::move(from);
  transition.to = std::move(to);
  transition.conditions = std::move(conditions);
  transition.hasExitTime = hasExitTime;
  return transition;
}

// Idle (default) --trigger go--> Run --bool fast--> Sprint --at its end--> Idle; from any state, n == 2
// leads to Rest. Run lasts 1 s, Sprint 0.5 s.
AnimatorControllerRef TestController() {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"go", AnimatorParameterType::Trigger, 0},
                   {"fast", AnimatorParameterType::Bool, 0},
                   {"n", AnimatorParameterType::Int, 0}};
  c->states = {{"Idle", nullptr},
               {"Run", ScaleClip(1, 2, 1.0f)},
               {"Sprint", ScaleClip(2, 3, 0.5f)},
               {"Rest", nullptr}};
  // The last number of a condition is the value compared with: n must be 2, and fast must be 1,
  // that is true. Sprint's way back to Idle has no condition and waits for the exit time instead.
  c->transitions = {Transition("", "Rest", {{ConditionMode::IntEquals, "n", 2}}),
                    Transition("Idle", "Run", {{ConditionMode::Trigger, "go", 1}}),
                    Transition("Run", "Sprint", {{ConditionMode::BoolEquals, "fast", 1}}),
                    Transition("Sprint", "Idle", {}, true)};
  return c;
}

class AnimatorTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  AnimatorTest() {
    object = &Box("Animated", {0, 0}, {100, 100});
    image = &object->AddComponent<Image>();
    animator = &object->AddComponent<Animator>(TestController());
  }
  // At the default step, ten frames make up Run's 1 s and five make up Sprint's 0.5 s.
  void Frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i)
      engine.Step(dt);
  }

  GameObject* object = nullptr;
  Image* image = nullptr;
  Animator* animator = nullptr;
};

struct Op {
  std::function<void(Animator&)> apply;  // then one 0.1 s frame
  const char* state;                     // expected afterwards
};

struct TransitionCase {
  const char* name;
  std::vector<Op> ops;
};

class AnimatorTransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

// Idle is expected before the first frame has run. The step number in a failure message counts
// from 0 within the case.
TEST_P(AnimatorTransitionTest, FollowsItsTransitions) {
  EXPECT_EQ(animator->currentStateName(), "Idle");
  int step = 0;
  for (const Op& op : GetParam().ops) {
    SCOPED_TRACE("step " + std::to_string(step++));
    // kNothing is an empty std::function, and calling one throws std::bad_function_call, so such a
    // step just runs its frame.
    if (op.apply)
      op.apply(*animator);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), op.state);
  }
}

const auto kNothing = std::function<void(Animator&)>();
const auto kGo = [](Animator& a) { a.SetTrigger("go"); };
const auto kFast = [](Animator& a) { a.SetBool("fast", true); };
const auto kSlow = [](Animator& a) { a.SetBool("fast", false); };

// The expected states also pin down the pace of one transition per frame: in
// TriggerWaitsUntilUsable the animator is back in Idle at step 7, and the waiting trigger takes it
// to Run at step 8, not within the same frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorTransitionTest,
    ::testing::Values(TransitionCase{"TriggerMoves", {{kNothing, "Idle"}, {kGo, "Run"}, {kNothing, "Run"}}},
                      TransitionCase{"BoolMovesOn", {{kGo, "Run"}, {kFast, "Sprint"}}},
                      TransitionCase{"ExitTimeReturns",
                                     // Sprint lasts 0.5 s: five frames of 0.1 s after it was entered.
                                     {{kGo, "Run"},
                                      {kFast, "Sprint"},
                                      {kSlow, "Sprint"},
                                      {kNothing, "Sprint"},
                                      {kNothing, "Sprint"},
                                      {kNothing, "Sprint"},
                                      {kNothing, "Idle"}}},
                      TransitionCase{
                          "TriggerWaitsUntilUsable",
                          // Set while in Run, where nothing uses it; taken once back in Idle, and used up.
                          {{kGo, "Run"},
                           {kGo, "Run"},
                           {kFast, "Sprint"},
                           {kSlow, "Sprint"},
                           {kNothing, "Sprint"},
                           {kNothing, "Sprint"},
                           {kNothing, "Sprint"},
                           {kNothing, "Idle"},
                           {kNothing, "Run"},
                           {kFast, "Sprint"}}},
                      TransitionCase{"ResetTriggerCancels",
                                     {{[](Animator& a) {
                                         // Both calls come before the frame, so the trigger is
                                         // already gone when Idle's transition is looked at.
                                         a.SetTrigger("go");
                                         a.ResetTrigger("go");
                                       },
                                       "Idle"}}},
                      TransitionCase{"AnyStateWinsAndDoesNotRestartItself",
                                     {{kGo, "Run"},
                                      {[](Animator& a) {
                                         // Now Run has two ways out in the same frame, fast to
                                         // Sprint and n to Rest, and Rest must win. n is still 2
                                         // in the step after.
                                         a.SetBool("fast", true);
                                         a.SetInteger("n", 2);
                                       },
                                       "Rest"},
                                      {kNothing, "Rest"}}}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

TEST(AnimationTrackTest, SamplesLinearlyAndHoldsTheEnds) {
  const AnimationTrack track{"", AnimatedProperty::RectScale, {{0.0f, X(0)}, {1.0f, X(10)}, {2.0f, X(0)}}};
  // Pairs of time and expected value. Halfway down the second segment, 1.5 gives 5; times before
  // the first key or after the last get that key's value.
  const std::pair<float, float> cases[] = {{-1, 0},   {0, 0}, {0.25f, 2.5f}, {1, 10},
                                           {1.5f, 5}, {2, 0}, {9, 0}};
  for (const auto& [t, x] : cases)
    EXPECT_FLOAT_EQ(track.Sample(t).x, x) << "t=" << t;

  // Blending would give 0.01 at 0.99; the first key's 1 has to last until the second key's time is
  // reached.
  const AnimationTrack active{"", AnimatedProperty::Active, {{0.0f, X(1)}, {1.0f, X(0)}}};
  EXPECT_EQ(active.Sample(0.99f).x, 1.0f);  // steps, no blend
  EXPECT_EQ(active.Sample(1.0f).x, 0.0f);
}

TEST_F(AnimatorTest, WritesTheClipAndHoldsItsEnd) {
  animator->SetTrigger("go");
  Frames(1);  // enters Run at time 0
  EXPECT_FLOAT_EQ(object->rect.scale.x, 1.0f);
  // Five frames add 0.5 s to a 1 s clip running from 1 to 2, hence scale 1.5 and normalized time
  // 0.5. The tolerance absorbs the rounding of repeated 0.1 steps.
  Frames(5);
  EXPECT_NEAR(object->rect.scale.x, 1.5f, 1e-4f);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
  // This takes the time to 1.5 s, past the end of the clip, so the last key's 2 must have been
  // written and not overshot.
  Frames(10);
  EXPECT_FLOAT_EQ(object->rect.scale.x, 2.0f);
  // Once ended, the clip leaves the property to the game.
  object->rect.scale = {7.0f, 7.0f};
  // fast was never set, so Run is still the current state here; an animator that kept writing the
  // held end would put 2 back.
  Frames(2);
  EXPECT_FLOAT_EQ(object->rect.scale.x, 7.0f);
}

TEST_F(AnimatorTest, ALoopingStateWrapsAround) {
  auto c = std::make_shared<AnimatorController>();
  // The trailing true makes the state loop.
  c->states = {{"Spin", ScaleClip(0, 1, 1.0f), true}};
  animator->controller = c;
  // The default state plays from the first frame, so all 1.3 s count: the clip wraps to 0.3, while
  // normalized time keeps the finished loop and reads 1.3.
  Frames(13);  // 1.3 s
  EXPECT_NEAR(object->rect.scale.x, 0.3f, 1e-4f);
  EXPECT_NEAR(animator->normalizedTime(), 1.3f, 1e-4f);
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndParameters) {
  animator->SetTrigger("go");
  animator->SetBool("fast", true);
  // 5 is a value the any-state transition does not match, so it gives Rebind something to reset
  // without leading to Rest.
  animator->SetInteger("n", 5);
  // Two frames for two transitions: go leads to Run, then fast leads to Sprint.
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Sprint");
  // No frame follows, so the state and the parameters must be back by the time the call returns.
  animator->Rebind();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(animator->GetBool("fast"));
  EXPECT_EQ(animator->GetInteger("n"), 0);
}

TEST_F(AnimatorTest, GoingInactiveReturnsToTheDefaultStateButKeepsParameters) {
  animator->SetTrigger("go");
  Frames(1);
  animator->SetBool("fast", true);
  // The state is reset within this call, with no frame needed.
  object->SetActive(false);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(animator->GetBool("fast"));

  animator->keepStateOnDisable = true;
  object->SetActive(true);
  animator->SetTrigger("go");
  // fast is still true from before, so a second frame would move on to Sprint; a single one stops
  // in Run.
  Frames(1);
  object->SetActive(false);
  EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, UnknownParametersAreIgnoredWithOneWarning) {
  // Starts the count from zero, whatever the setup may have logged.
  engine.log().Clear();
  animator->SetTrigger("Nope");
  animator->SetTrigger("Nope");
  animator->SetBool("go", true);  // a trigger, not a bool
  EXPECT_FALSE(animator->GetBool("Nope"));
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Four wrong uses leave two entries: one for Nope, named three times, and one for go, used as
  // the wrong type.
  EXPECT_EQ(engine.log().entries().size(), 2u);
}

}  // namespace
}  // namespace quenvale
