// The feather that pops out of a tap: where it starts, its fade in, hold and fade out, its drift and spin,
// and its return to the pool.

#include "effects/PopOutEffect.h"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "effects/PopOutEffectPool.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class PopOutEffectTest : public ::testing::Test {
 protected:
  PopOutEffectTest() {
    engine.log().SetSilent(true);
    GameObject& templates = scene.CreateRoot("Templates");
    templates.SetActive(false);
    GameObject& feather = templates.CreateChild("PopOutEffect");
    feather.SetActive(false);
    feather.CreateChild("Feather").AddComponent<SpriteRenderer>().color = Color::white.WithAlpha(0.0f);
    feather.AddComponent<PopOutEffect>();

    GameObject& node = scene.CreateRoot("PopOutEffectPool");
    node.SetActive(false);
    pool = &node.AddComponent<PopOutEffectPool>();
    pool->Template = &feather;
    pool->StartSize = 1;
    pool->willGrow = false;
    node.SetActive(true);
  }

  // As a tap pops a feather: from the pool, started, activated.
  PopOutEffect& Pop(glm::vec3 at = {0.4f, -0.2f, 7.0f}) {
    PopOutEffect* feather = pool->GetNextObject();
    EXPECT_NE(feather, nullptr);
    feather->Init(at);
    feather->gameObject().SetActive(true);
    return *feather;
  }

  static float Alpha(const PopOutEffect& feather) {
    return feather.gameObject().child(0).GetComponent<SpriteRenderer>()->color.a;
  }

  // The alpha after each frame until the feather goes inactive.
  std::vector<float> Fly(PopOutEffect& feather) {
    std::vector<float> alphas;
    while (feather.gameObject().activeSelf() && alphas.size() < 600) {
      engine.Step(kDt);
      alphas.push_back(Alpha(feather));
    }
    return alphas;
  }

  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("feathers");
  PopOutEffectPool* pool = nullptr;
};

TEST_F(PopOutEffectTest, InitPlacesTheFeatherInItsPlaneWithADriftAndASpinInTheirRanges) {
  std::set<bool> spinSigns;
  for (int pop = 0; pop < 200; ++pop) {
    PopOutEffect& feather = Pop({1.5f, 2.5f, 1000.0f});
    EXPECT_EQ(feather.gameObject().transform.localPosition, glm::vec3(1.5f, 2.5f, 0.0f));
    EXPECT_GE(feather.startSpeed.x, -0.02f);
    EXPECT_LE(feather.startSpeed.x, 0.02f);
    EXPECT_GE(feather.startSpeed.y, 0.01f);
    EXPECT_LE(feather.startSpeed.y, 0.05f);
    const float spin = std::abs(feather.rotationSpeed.z);
    EXPECT_EQ(spin, std::floor(spin));  // whole degrees per second
    EXPECT_GE(spin, 50.0f);
    EXPECT_LE(spin, 299.0f);
    EXPECT_EQ(feather.rotationSpeed.x, 0.0f);
    EXPECT_EQ(feather.rotationSpeed.y, 0.0f);
    spinSigns.insert(feather.rotationSpeed.z > 0.0f);
    EXPECT_FALSE(feather.alphaReached);
    EXPECT_EQ(feather.stayAtFullAlphaTimer, 0.25f);
    EXPECT_EQ(feather.gameObject().child(0).transform.localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    feather.gameObject().SetActive(false);
  }
  EXPECT_EQ(spinSigns.size(), 2u);
}

TEST_F(PopOutEffectTest, AFeatherFadesInHoldsFadesOutAndIsFreeAgain) {
  PopOutEffect& feather = Pop();
  const std::vector<float> alphas = Fly(feather);
  ASSERT_FALSE(feather.gameObject().activeSelf());

  // In: 10 a second from 0, so full after six frames (0.1 s), give or take the float sum.
  std::size_t full = 0;
  while (full < alphas.size() && alphas[full] < 1.0f - 1e-5f)
    ++full;
  EXPECT_LE(full + 1, 7u);
  // Held for 0.25 s, then out at 2 a second: about 0.5 s more.
  std::size_t fading = full;
  while (fading + 1 < alphas.size() && alphas[fading + 1] == alphas[full])
    ++fading;
  EXPECT_NEAR(static_cast<float>(fading - full) * kDt, 0.25f, 1.5f * kDt);
  for (std::size_t i = fading + 1; i < alphas.size(); ++i)
    EXPECT_NEAR(alphas[i - 1] - alphas[i], 2.0f * kDt, 1e-4f);
  EXPECT_LE(alphas.back(), 0.0f);
  EXPECT_NEAR(static_cast<float>(alphas.size()) * kDt, 0.85f, 3.0f * kDt);

  EXPECT_EQ(pool->GetNextObject(), &feather);
}

TEST_F(PopOutEffectTest, AReusedFeatherFadesInFromWhereItsLastFlightEndedAndStillShowsAtOnce) {
  PopOutEffect& feather = Pop();
  Fly(feather);
  const float leftOver = Alpha(feather);
  ASSERT_LE(leftOver, 0.0f);
  ASSERT_GT(leftOver, -2.0f * kDt - 1e-5f);

  EXPECT_EQ(&Pop(), &feather);
  EXPECT_EQ(Alpha(feather), leftOver);  // Init keeps the alpha
  int frames = 0;
  while (!feather.alphaReached && frames < 60) {
    engine.Step(kDt);
    ++frames;
  }
  EXPECT_LE(frames, 7);
  EXPECT_FALSE(Fly(feather).empty());
  EXPECT_FALSE(feather.gameObject().activeSelf());
}

TEST_F(PopOutEffectTest, TheFeatherDriftsUpThenDownAndSpinsAtItsSpeed) {
  PopOutEffect& feather = Pop({0.0f, 0.0f, 7.0f});
  feather.startSpeed = {0.01f, 0.02f};
  feather.rotationSpeed.z = -120.0f;
  glm::vec2 expected{0.0f};
  glm::vec2 speed = feather.startSpeed;
  float highest = 0.0f;
  for (int frame = 1; frame <= 30; ++frame) {
    engine.Step(kDt);
    // Moved by the per-frame speed, which then loses 0.1 a second.
    expected += speed;
    speed.y -= 0.1f * kDt;
    const glm::vec3 at = feather.gameObject().transform.localPosition;
    EXPECT_NEAR(at.x, expected.x, 1e-5f);
    EXPECT_NEAR(at.y, expected.y, 1e-5f);
    highest = std::max(highest, at.y);
  }
  // Rises for 12 frames (0.02 / (0.1 / 60)), then falls: it ends below where it started.
  EXPECT_GT(highest, 0.12f);
  EXPECT_LT(feather.gameObject().transform.localPosition.y, highest - 0.2f);
  const glm::quat spin = feather.gameObject().child(0).transform.localRotation;
  EXPECT_NEAR(glm::degrees(2.0f * std::atan2(spin.z, spin.w)), -120.0f * 30.0f * kDt, 1e-2f);
}

}  // namespace
}  // namespace quenvale
