// The falling background rolls on their own: where they start, how they fall and spin, the drawing order
// they keep, and their return to the pool below the screen.

#include "effects/ToiletPaper.h"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "effects/ToiletPaperPool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

// The game's camera and screen: 1080x1920, 60 degrees high, 10 units in front of the rolls' plane.
constexpr glm::vec2 kScreen{1080.0f, 1920.0f};
constexpr float kTopAtDepth10 = 5.7735027f;  // 10 * tan(30 degrees)
constexpr float kRightAtDepth10 = kTopAtDepth10 * 1080.0f / 1920.0f;

class ToiletPaperTest : public ::testing::Test {
 protected:
  ToiletPaperTest() {
    engine.log().SetSilent(true);
    engine.SetScreenSize(kScreen);
    engine.SetService<GameProcess>(&process);
    GameObject& cameraObject = scene.CreateRoot("Main Camera");
    cameraObject.transform.localPosition = {0.0f, 0.0f, -10.0f};
    camera = &cameraObject.AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 60.0f;

    GameObject& templates = scene.CreateRoot("Templates");
    templates.SetActive(false);
    rollTemplate = &templates.CreateChild("ToiletPaper");
    rollTemplate->SetActive(false);
    rollTemplate->AddComponent<SpriteRenderer>();
    rollTemplate->AddComponent<ToiletPaper>();
  }

  ToiletPaperPool& MakePool(int startSize) {
    GameObject& node = scene.CreateRoot("ToiletPaperPool");
    node.SetActive(false);
    ToiletPaperPool& pool = node.AddComponent<ToiletPaperPool>();
    pool.Template = rollTemplate;
    pool.StartSize = startSize;
    pool.willGrow = true;
    pool.Sprites = {MakeSprite("art:roll", {128, 128}), MakeSprite("art:feather-a", {64, 128}),
                    MakeSprite("art:feather-b", {96, 96})};
    node.SetActive(true);
    return pool;
  }

  // As the spawner releases a roll: tinted, then activated.
  ToiletPaper& Release(ToiletPaperPool& pool, Color tint = Color::white) {
    ToiletPaper* roll = pool.GetNextObject();
    EXPECT_NE(roll, nullptr);
    roll->SetColor(tint);
    roll->gameObject().SetActive(true);
    return *roll;
  }

  static float Angle(const glm::quat& q) {
    // Signed angle about the depth axis of a rotation about that axis only.
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
  }

  GameProcess process;  // the bounds and drawing order the rolls share
  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("rolls");
  Camera* camera = nullptr;
  GameObject* rollTemplate = nullptr;
};

TEST_F(ToiletPaperTest, TheScreenBoundsAreMeasuredOnceByTheFirstRollOfTheProcess) {
  ToiletPaperPool& pool = MakePool(2);
  Release(pool);
  ASSERT_TRUE(process.rolls.initializedStatic);
  // Left is the negated x of the left edge (so it lies right of the centre), right that x itself; the top
  // is inside the upper half, the bottom 2.5 units below the bottom edge.
  EXPECT_NEAR(process.rolls.SCREEN_LEFT, kRightAtDepth10, 1e-4f);
  EXPECT_NEAR(process.rolls.SCREEN_RIGHT, -kRightAtDepth10, 1e-4f);
  EXPECT_NEAR(process.rolls.SCREEN_TOP, 0.45f * kTopAtDepth10, 1e-4f);
  EXPECT_NEAR(process.rolls.SCREEN_DOWN, -kTopAtDepth10 - 2.5f, 1e-4f);

  // Another screen and another camera later in the process change nothing.
  const float left = process.rolls.SCREEN_LEFT;
  const float down = process.rolls.SCREEN_DOWN;
  engine.SetScreenSize({600.0f, 400.0f});
  camera->gameObject().transform.localPosition = {0.0f, 0.0f, -30.0f};
  ToiletPaperPool& other = MakePool(1);
  ToiletPaper& roll = Release(other);
  EXPECT_EQ(process.rolls.SCREEN_LEFT, left);
  EXPECT_EQ(process.rolls.SCREEN_DOWN, down);
  EXPECT_EQ(roll.gameObject().transform.localPosition.y, process.rolls.SCREEN_TOP);
}

TEST_F(ToiletPaperTest, AReleasedRollStartsAcrossTheTopWithASpeedAndASpinInTheirRanges) {
  ToiletPaperPool& pool = MakePool(1);
  std::set<bool> spinSigns;
  float leftmost = 1e9f;
  float rightmost = -1e9f;
  for (int release = 0; release < 200; ++release) {
    ToiletPaper& roll = Release(pool);
    const glm::vec3 at = roll.gameObject().transform.localPosition;
    EXPECT_EQ(at.y, process.rolls.SCREEN_TOP);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_LE(std::abs(at.x), kRightAtDepth10 + 1e-4f);
    leftmost = std::min(leftmost, at.x);
    rightmost = std::max(rightmost, at.x);
    EXPECT_GE(roll.mDownSpeed, ToiletPaper::MIN_SPEED_DOWN);
    EXPECT_LE(roll.mDownSpeed, ToiletPaper::MAX_SPEED_DOWN);
    EXPECT_GE(std::abs(roll.mRotationSpeed), ToiletPaper::MIN_ROTATION_SPEED);
    EXPECT_LE(std::abs(roll.mRotationSpeed), ToiletPaper::MAX_ROTATION_SPEED);
    spinSigns.insert(roll.mRotationSpeed > 0.0f);
    roll.gameObject().SetActive(false);
  }
  // The whole width is used, and rolls turn both ways.
  EXPECT_LT(leftmost, -0.8f * kRightAtDepth10);
  EXPECT_GT(rightmost, 0.8f * kRightAtDepth10);
  EXPECT_EQ(spinSigns.size(), 2u);
}

TEST_F(ToiletPaperTest, ARollFallsStraightDownAndReturnsToThePoolOnceBelowTheScreen) {
  ToiletPaperPool& pool = MakePool(1);
  ToiletPaper& roll = Release(pool);
  roll.mDownSpeed = 2.0f;
  const float x = roll.gameObject().transform.localPosition.x;
  constexpr float kDt = 1.0f / 60.0f;
  // From the top to 2.5 units below the bottom edge at 2 units a second.
  const int framesBelow =
      static_cast<int>(std::ceil((process.rolls.SCREEN_TOP - process.rolls.SCREEN_DOWN) / (2.0f * kDt)));
  float lastY = process.rolls.SCREEN_TOP;
  int frames = 0;
  while (roll.gameObject().activeSelf() && frames < 1000) {
    engine.Step(kDt);
    ++frames;
    const glm::vec3 at = roll.gameObject().transform.localPosition;
    EXPECT_EQ(at.x, x);  // never out through a side
    EXPECT_NEAR(lastY - at.y, 2.0f * kDt, 1e-4f);
    lastY = at.y;
    if (roll.gameObject().activeSelf()) {
      EXPECT_GE(at.y, process.rolls.SCREEN_DOWN);
    }
  }
  EXPECT_NEAR(frames, framesBelow, 1);
  EXPECT_LT(lastY, process.rolls.SCREEN_DOWN);
  EXPECT_EQ(pool.GetNextObject(), &roll);
}

// The spin is a fixed angle per frame, whatever the frame's length.
class ToiletPaperSpinTest : public ToiletPaperTest, public ::testing::WithParamInterface<float> {};

TEST_P(ToiletPaperSpinTest, TurnsItsSpinEveryFrameAboutTheDepthAxis) {
  ToiletPaperPool& pool = MakePool(1);
  ToiletPaper& roll = Release(pool);
  roll.mDownSpeed = 0.75f;
  roll.mRotationSpeed = -0.8f;
  for (int frame = 0; frame < 20; ++frame)
    engine.Step(GetParam());
  const glm::quat turn = roll.gameObject().transform.localRotation;
  EXPECT_NEAR(Angle(turn), -16.0f, 1e-3f);
  EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turn.y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, ToiletPaperSpinTest,
                         ::testing::Values(1.0f / 120.0f, 1.0f / 60.0f, 0.1f));

TEST_F(ToiletPaperTest, EachRollDrawsInFrontOfThoseFirstReleasedBeforeItAndKeepsItsOrder) {
  ToiletPaperPool& pool = MakePool(4);
  std::vector<int> orders;
  for (int release = 0; release < 6; ++release)
    orders.push_back(Release(pool).gameObject().GetComponent<SpriteRenderer>()->sortingOrder);
  for (std::size_t i = 1; i < orders.size(); ++i)
    EXPECT_EQ(orders[i], orders[i - 1] + 1);
  EXPECT_EQ(process.rolls.layerCount, orders.back() + 1);

  // A roll handed out again keeps the order it got first, and the counter does not move.
  ToiletPaper& second = *pool.pooledObjects[1];
  second.gameObject().SetActive(false);
  EXPECT_EQ(&Release(pool), &second);
  EXPECT_EQ(second.gameObject().GetComponent<SpriteRenderer>()->sortingOrder, orders[1]);
  EXPECT_EQ(process.rolls.layerCount, orders.back() + 1);
}

TEST_F(ToiletPaperTest, TheTintReachesTheRollsSpriteBeforeItIsReleased) {
  ToiletPaperPool& pool = MakePool(1);
  const Color gold = Color::FromHex("#F2B933");
  ToiletPaper& roll = Release(pool, gold);
  EXPECT_EQ(roll.gameObject().GetComponent<SpriteRenderer>()->color, gold);
  roll.gameObject().SetActive(false);
  EXPECT_EQ(Release(pool).gameObject().GetComponent<SpriteRenderer>()->color, Color::white);
}

}  // namespace
}  // namespace quenvale
