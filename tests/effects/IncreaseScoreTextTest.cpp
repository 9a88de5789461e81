// A floating score text: its size, "+", colour, rise and fade, readiness, and the one tick shared by all.

#include "effects/IncreaseScoreText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

struct RecordingOutput : IAudioOutput {
  struct Played {
    std::string clip;
    float pitch;
    double time;
  };
  void Play(const std::string& clip, float, float pitch, bool, void*) override {
    played.push_back({clip, pitch, engine->time().time});
  }
  void PlayOneShot(const std::string&, float, float, void*) override {}
  void Stop(void*) override {}
  bool IsPlaying(const void*) const override { return false; }
  void SetVolume(void*, float) override {}

  Engine* engine = nullptr;
  std::vector<Played> played;
};

float Smoothstep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

class IncreaseScoreTextTest : public ::testing::Test {
 protected:
  IncreaseScoreTextTest() {
    engine.log().SetSilent(true);
    output.engine = &engine;
    engine.SetService<IAudioOutput>(&output);
    engine.SetService<GameProcess>(&process);
  }

  // A text object as the scene makes it: the placed box, its first child with the label, the tick.
  IncreaseScoreText& MakeText() {
    GameObject& object = scene.CreateRoot("IncreaseScoreText");
    object.SetActive(false);
    object.rect.anchoredPosition = {40.0f, -30.0f};
    object.CreateChild("Text").AddComponent<Text>().color = Color::white.WithAlpha(0.0f);
    AudioSource& tick = object.AddComponent<AudioSource>();
    tick.clip = "pop";
    IncreaseScoreText& text = object.AddComponent<IncreaseScoreText>();
    object.SetActive(true);
    return text;
  }
  static RectTransform& Rising(IncreaseScoreText& text) { return text.gameObject().child(0).rect; }

  void Step(float dt) { engine.Step(dt); }
  void RunUntil(double time, float dt = 0.25f) {
    while (engine.time().time < time - 1e-6)
      Step(dt);
  }

  RecordingOutput output;  // outlives the engine, which stops the texts' sounds as it goes
  GameProcess process;     // the sound setting and the shared time of the last tick
  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("texts");
};

// The size and the height of the rise follow big and superBig: reward texts are larger and rise less.
struct SizeCase {
  const char* name;
  bool big;
  bool superBig;
  float scale;
  float rise;
};

class ScoreTextSizeTest : public IncreaseScoreTextTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScoreTextSizeTest, ScalesTheRisingChildAndRisesWithSmoothstepOverItsTime) {
  const SizeCase& c = GetParam();
  IncreaseScoreText& text = MakeText();
  text.SetText("12", Color::white, c.big, false, c.superBig);
  EXPECT_EQ(Rising(text).scale, glm::vec2(c.scale));

  // Frames of a quarter second land exactly on the thresholds.
  for (int frame = 1; frame <= 5; ++frame) {
    Step(0.25f);
    const float timer = 0.25f * static_cast<float>(frame);
    EXPECT_FLOAT_EQ(text.slerpTimer, Smoothstep(timer / 1.25f)) << timer;
    EXPECT_FLOAT_EQ(Rising(text).anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(Rising(text).anchoredPosition.y, Smoothstep(timer / 1.25f) * c.rise) << timer;
  }
  // The box the text starts from is not moved by the rise.
  EXPECT_EQ(text.gameObject().rect.anchoredPosition, glm::vec2(40.0f, -30.0f));
}

INSTANTIATE_TEST_SUITE_P(Texts, ScoreTextSizeTest,
                         ::testing::Values(SizeCase{"Tap", false, true, 1.7f, 385.0f},
                                           SizeCase{"TapNotSuperBig", false, false, 1.7f, 385.0f},
                                           SizeCase{"Big", true, false, 1.9f, 200.0f},
                                           SizeCase{"SuperBig", true, true, 2.2f, 200.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IncreaseScoreTextTest, ShowsFullyAfterAShortFadeInThenFadesOutAndIsReadyAfterItsTime) {
  IncreaseScoreText& text = MakeText();
  const Color amber = Color::FromHex("#FFB020");
  text.SetText("3", amber, false, false);
  EXPECT_FALSE(text.isReady);
  EXPECT_TRUE(text.active);

  // Within the first 0.075 s the factor is the smoothed progress over 0.075: barely visible.
  Step(0.0625f);
  EXPECT_NEAR(text.TheText->color.a, Smoothstep(0.05f) / 0.075f, 1e-5f);
  EXPECT_LT(text.TheText->color.a, 0.1f);
  EXPECT_FLOAT_EQ(text.TheText->color.r, amber.r);

  // Then at full colour until the smoothed progress passes one half.
  Step(0.1875f);  // 0.25 s
  EXPECT_EQ(text.TheText->color, amber);
  Step(0.25f);  // 0.5 s: not past 0.5 yet
  EXPECT_EQ(text.TheText->color, amber);
  Step(0.25f);  // 0.75 s
  EXPECT_NEAR(text.TheText->color.a, 1.0f - (Smoothstep(0.6f) - 0.5f) * 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(text.TheText->color.g, amber.g);
  Step(0.5f);  // 1.25 s: faded out, but only ready after the first frame past its time
  EXPECT_FLOAT_EQ(text.TheText->color.a, 0.0f);
  EXPECT_FALSE(text.isReady);
  Step(0.01f);
  EXPECT_TRUE(text.isReady);
  EXPECT_FALSE(text.active);

  // A ready text stays where it ended, transparent, and active in the scene.
  const glm::vec2 end = Rising(text).anchoredPosition;
  Step(0.25f);
  EXPECT_EQ(Rising(text).anchoredPosition, end);
  EXPECT_FLOAT_EQ(text.TheText->color.a, 0.0f);
  EXPECT_TRUE(text.gameObject().activeSelf());
}

TEST_F(IncreaseScoreTextTest, SetTextPrefixesOnePlusAndKeepsTheColourAndItsClear) {
  IncreaseScoreText& text = MakeText();
  text.SetText("1.5 Million", Color::white, true, false, false);
  text.SetText("1.5 Million", Color::white, true, false, false);
  EXPECT_EQ(text.TheText->text(), "+1.5 Million");
  EXPECT_EQ(text.mCurrentText, "1.5 Million");

  const Color pink = Color::FromHex("#E0409A");
  text.SetText("7", pink, false, false);
  EXPECT_EQ(text.TheText->text(), "+7");
  EXPECT_EQ(text.TheText->color, pink);
  EXPECT_EQ(text.mCurrentColor, pink);
  EXPECT_EQ(text.clear, pink.WithAlpha(0.0f));

  // A restart while rising begins the animation again.
  Step(0.5f);
  text.SetText("7", pink, false, false);
  EXPECT_FLOAT_EQ(text.timer, 0.0f);
  EXPECT_FALSE(text.isReady);
}

TEST_F(IncreaseScoreTextTest, OneTickPer75MillisecondsAcrossAllTextsAndNoneInTheFirstSecond) {
  IncreaseScoreText& a = MakeText();
  IncreaseScoreText& b = MakeText();
  IncreaseScoreText& c = MakeText();

  RunUntil(1.0);  // the shared time starts at 1 s: nothing before 1.075 s
  a.SetText("1", Color::white, false, true);
  EXPECT_TRUE(output.played.empty());
  EXPECT_FLOAT_EQ(process.lastSoundTimePlayed, 1.0f);

  RunUntil(1.5);
  a.SetText("1", Color::white, false, true);
  Step(0.05f);  // 1.55 s: within 0.075 s of the last tick, even from another text
  b.SetText("1", Color::white, false, true);
  ASSERT_EQ(output.played.size(), 1u);
  EXPECT_EQ(output.played[0].clip, "pop");
  EXPECT_DOUBLE_EQ(output.played[0].time, 1.5);
  EXPECT_FLOAT_EQ(process.lastSoundTimePlayed, 1.5f);

  Step(0.05f);  // 1.6 s: 0.1 s after the last tick
  c.SetText("1", Color::white, false, true);
  ASSERT_EQ(output.played.size(), 2u);

  Step(0.25f);  // a text that asks for no sound plays none and leaves the shared time alone
  a.SetText("2", Color::white, false, false);
  EXPECT_EQ(output.played.size(), 2u);
  EXPECT_NEAR(process.lastSoundTimePlayed, 1.6f, 1e-5f);

  process.SOUNDS_ENABLED = false;  // sounds off: no tick, and the shared time stays
  Step(0.25f);
  b.SetText("2", Color::white, false, true);
  EXPECT_EQ(output.played.size(), 2u);
  EXPECT_NEAR(process.lastSoundTimePlayed, 1.6f, 1e-5f);

  for (const auto& tick : output.played) {
    EXPECT_GE(tick.pitch, 0.9f);
    EXPECT_LE(tick.pitch, 1.1f);
  }
}

TEST_F(IncreaseScoreTextTest, TickPitchesVaryWithinTheirRange) {
  IncreaseScoreText& text = MakeText();
  RunUntil(2.0);
  for (int i = 0; i < 40; ++i) {
    text.SetText("1", Color::white, false, true);
    Step(0.1f);
  }
  ASSERT_EQ(output.played.size(), 40u);
  float low = 2.0f;
  float high = 0.0f;
  for (const auto& tick : output.played) {
    low = std::min(low, tick.pitch);
    high = std::max(high, tick.pitch);
  }
  EXPECT_GE(low, 0.9f);
  EXPECT_LE(high, 1.1f);
  EXPECT_GT(high - low, 0.1f);  // not one fixed pitch
}

TEST_F(IncreaseScoreTextTest, DisableMeSwitchesOffTheParent) {
  GameObject& parent = scene.CreateRoot("Holder");
  parent.SetActive(false);
  GameObject& object = parent.CreateChild("IncreaseScoreText");
  object.CreateChild("Text").AddComponent<Text>();
  IncreaseScoreText& text = object.AddComponent<IncreaseScoreText>();
  parent.SetActive(true);
  text.DisableMe();
  EXPECT_FALSE(parent.activeSelf());
  EXPECT_TRUE(object.activeSelf());
}

// The colour of a text of paper gained under the earnings multiplier.
struct ColourCase {
  int numerator;
  int denominator;
  int expected;  // -1 white, else the index into BoosterMultiplicatorColors
};

class RewardTextColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RewardTextColourTest, FollowsTheMultiplier) {
  GameManager game;
  game.BoosterMultiplicatorColors = {Color::FromHex("#FFB020"), Color::FromHex("#E0409A")};
  game.boosters().StartBooster(BigRational(GetParam().numerator) / BigRational(GetParam().denominator),
                               game.boosters().adTimer());
  const int index = GetParam().expected;
  EXPECT_EQ(game.RewardTextColor(), index < 0 ? Color::white : game.BoosterMultiplicatorColors[index]);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, RewardTextColourTest,
                         ::testing::Values(ColourCase{1, 1, -1}, ColourCase{199, 100, -1},
                                           ColourCase{2, 1, 0}, ColourCase{5, 2, 0}, ColourCase{299, 100, 0},
                                           ColourCase{3, 1, 1}, ColourCase{10, 1, 1}));

}  // namespace
}  // namespace quenvale
