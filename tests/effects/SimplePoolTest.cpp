// The pools: copies made ahead and on demand under the pool's object, never destroyed, handed out by each
// pool's free test.

#include "effects/SimplePool.h"

#include <vector>

#include <gtest/gtest.h>

#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
#include "effects/ToiletPaperPool.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

class SimplePoolTest : public ::testing::Test {
 protected:
  SimplePoolTest() {
    engine.log().SetSilent(true);
    templates.SetActive(false);
    GameObject& text = templates.CreateChild("IncreaseScoreText");
    text.AddComponent<IncreaseScoreText>();
    text.CreateChild("Text").AddComponent<Text>();
    textTemplate = &text;
    featherTemplate = &templates.CreateChild("PopOutEffect");
    featherTemplate->SetActive(false);
    featherTemplate->AddComponent<PopOutEffect>();
    rollTemplate = &templates.CreateChild("ToiletPaper");
    rollTemplate->SetActive(false);
    rollTemplate->AddComponent<ToiletPaper>();
  }

  // A pool on an object of its own; it loads (makes its first copies) when that object is activated.
  template <class Pool>
  Pool& MakePool(GameObject* templateObject, int startSize, bool willGrow) {
    GameObject& node = scene.CreateRoot("Pool");
    node.SetActive(false);
    Pool& pool = node.AddComponent<Pool>();
    pool.Template = templateObject;
    pool.StartSize = startSize;
    pool.willGrow = willGrow;
    node.SetActive(true);
    return pool;
  }

  void Step(float dt = 1.0f / 60.0f) { engine.Step(dt); }

  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("pools");
  GameObject& templates = scene.CreateRoot("Templates");
  GameObject* textTemplate = nullptr;
  GameObject* featherTemplate = nullptr;
  GameObject* rollTemplate = nullptr;
};

TEST_F(SimplePoolTest, LoadMakesTheStartSizeOfCopiesUnderThePoolFromTheTemplate) {
  auto& pool = MakePool<PopOutEffectPool>(featherTemplate, 3, false);
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  EXPECT_EQ(pool.currentPoolSize, 3);
  EXPECT_EQ(pool.gameObject().childCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Each entry is the component of its own copy, in creation order, inactive as the template is.
    EXPECT_EQ(&pool.pooledObjects[i]->gameObject(), &pool.gameObject().child(i));
    EXPECT_FALSE(pool.pooledObjects[i]->gameObject().activeSelf());
  }
  EXPECT_EQ(templates.childCount(), 3u);  // the templates themselves stay where they were
}

TEST_F(SimplePoolTest, BusyTextsMakeTheTextPoolGrowByOnePerRequestAndTheCopiesAreKept) {
  auto& pool = MakePool<IncreaseScoreTextPool>(textTemplate, 2, true);
  std::vector<IncreaseScoreText*> handedOut;
  for (int request = 1; request <= 5; ++request) {
    IncreaseScoreText* text = pool.GetNextObject();
    ASSERT_NE(text, nullptr);
    text->SetText("1", Color::white, false, false);
    handedOut.push_back(text);
    // The first two come from the load; every later request finds all texts busy and makes one.
    EXPECT_EQ(pool.currentPoolSize, std::max(2, request)) << "request " << request;
    EXPECT_EQ(pool.BusyCount(), request);
  }
  for (std::size_t i = 0; i < handedOut.size(); ++i)
    EXPECT_EQ(handedOut[i], pool.pooledObjects[i]);

  // Once their rise is over the texts are free again, the oldest first, and nothing more is made.
  for (int i = 0; i < 80; ++i)
    Step();
  EXPECT_EQ(pool.BusyCount(), 0);
  EXPECT_EQ(pool.GetNextObject(), handedOut[0]);
  EXPECT_EQ(pool.currentPoolSize, 5);
  EXPECT_EQ(pool.gameObject().childCount(), 5u);
}

TEST_F(SimplePoolTest, TheTextPoolTestsReadinessNotActivity) {
  auto& pool = MakePool<IncreaseScoreTextPool>(textTemplate, 2, false);
  // Texts stay active all the time: an active, ready text is free.
  ASSERT_TRUE(pool.pooledObjects[0]->gameObject().activeSelf());
  EXPECT_EQ(pool.GetNextObject(), pool.pooledObjects[0]);
  pool.pooledObjects[0]->SetText("1", Color::white, false, false);
  EXPECT_EQ(pool.GetNextObject(), pool.pooledObjects[1]);
  pool.pooledObjects[1]->SetText("1", Color::white, false, false);
  EXPECT_EQ(pool.GetNextObject(), nullptr);
  EXPECT_EQ(pool.currentPoolSize, 2);
}

TEST_F(SimplePoolTest, AnEmptyGrowingPoolMakesItsFirstCopyOnTheFirstRequest) {
  auto& pool = MakePool<PopOutEffectPool>(featherTemplate, 0, true);
  EXPECT_EQ(pool.currentPoolSize, 0);
  PopOutEffect* feather = pool.GetNextObject();
  ASSERT_NE(feather, nullptr);
  EXPECT_EQ(pool.currentPoolSize, 1);
  // Still inactive, hence still free: a second request without activating it gets the same one.
  EXPECT_EQ(pool.GetNextObject(), feather);
  EXPECT_EQ(pool.currentPoolSize, 1);
}

TEST_F(SimplePoolTest, AFixedPoolWithEveryCopyBusyHandsOutNothingAndMakesNothing) {
  auto& pool = MakePool<PopOutEffectPool>(featherTemplate, 2, false);
  for (PopOutEffect* feather : pool.pooledObjects)
    feather->gameObject().SetActive(true);
  EXPECT_EQ(pool.GetNextObject(), nullptr);
  EXPECT_EQ(pool.currentPoolSize, 2);
  EXPECT_EQ(pool.gameObject().childCount(), 2u);
}

TEST_F(SimplePoolTest, AFeatherThatEndsItsFlightIsFreeAgain) {
  auto& pool = MakePool<PopOutEffectPool>(featherTemplate, 1, false);
  PopOutEffect* feather = pool.GetNextObject();
  ASSERT_NE(feather, nullptr);
  feather->Init({0.5f, -0.25f, 1000.0f});
  feather->gameObject().SetActive(true);
  EXPECT_EQ(feather->gameObject().transform.localPosition, glm::vec3(0.5f, -0.25f, 0.0f));
  EXPECT_EQ(pool.GetNextObject(), nullptr);
  for (int i = 0; i < 60; ++i)
    Step();
  EXPECT_FALSE(feather->gameObject().activeSelf());
  EXPECT_EQ(pool.GetNextObject(), feather);
  EXPECT_EQ(pool.currentPoolSize, 1);
}

// The roll pool stops creating once more than 250 rolls exist, whether they were made at load or on
// demand: the 252nd roll is refused.
struct RollCase {
  const char* name;
  int startSize;
};

class RollPoolLimitTest : public SimplePoolTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollPoolLimitTest, RefusesThe252ndRoll) {
  auto& pool = MakePool<ToiletPaperPool>(rollTemplate, GetParam().startSize, true);
  int handedOut = 0;
  for (int request = 0; request < 260; ++request) {
    ToiletPaper* roll = pool.GetNextObject();
    if (!roll)
      continue;
    roll->gameObject().SetActive(true);  // released: busy until it deactivates itself
    ++handedOut;
  }
  EXPECT_EQ(handedOut, ToiletPaperPool::MAX_POOL_SIZE + 1);
  EXPECT_EQ(pool.currentPoolSize, 251);
  EXPECT_EQ(pool.pooledObjects.size(), 251u);
  EXPECT_EQ(pool.GetNextObject(), nullptr);

  // A roll that comes back is handed out again; the limit only stops new copies.
  pool.pooledObjects[7]->gameObject().SetActive(false);
  EXPECT_EQ(pool.GetNextObject(), pool.pooledObjects[7]);
  EXPECT_EQ(pool.currentPoolSize, 251);
}

INSTANTIATE_TEST_SUITE_P(Pools, RollPoolLimitTest,
                         ::testing::Values(RollCase{"GrownOnDemand", 1}, RollCase{"FullAtLoad", 251}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimplePoolTest, AStartSizeBeyondTheRollLimitFailsTheLoadLoudly) {
  auto& pool = MakePool<ToiletPaperPool>(rollTemplate, 252, false);
  EXPECT_EQ(pool.currentPoolSize, 251);
  EXPECT_EQ(pool.pooledObjects.size(), 251u);
  ASSERT_FALSE(engine.log().entries().empty());
  EXPECT_EQ(engine.log().entries().back().level, LogLevel::Error);
  EXPECT_NE(engine.log().entries().back().message.find("start size"), std::string::npos);
}

TEST_F(SimplePoolTest, ARollTintsItsOwnSpriteNotTheTemplates) {
  SpriteRenderer& templateSprite = rollTemplate->AddComponent<SpriteRenderer>();
  auto& pool = MakePool<ToiletPaperPool>(rollTemplate, 1, false);
  const Color gold = Color::FromHex("#F2C230");
  pool.GetNextObject()->SetColor(gold);
  const auto* copySprite = pool.pooledObjects[0]->gameObject().GetComponent<SpriteRenderer>();
  ASSERT_NE(copySprite, nullptr);
  EXPECT_EQ(copySprite->color, gold);
  EXPECT_EQ(templateSprite.color, Color::white);
}

}  // namespace
}  // namespace quenvale
