/*
 * Drives scene loading and unloading frame by frame and checks the order in which components hear
 * of it. Probes and Tracked components write their callbacks to a journal, Steps advances the
 * engine, and the tests compare the journal with the expected sequence. Requests made during a
 * frame take effect later in that frame or in the next, while those made outside a frame can act
 * at once, so where a call stands relative to Steps matters.
 */
#include "platform/runtime/SceneManager.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineProbe.h"

namespace quenvale {
namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using enginetest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes its destruction, to show that OnDisable comes before the destructor.
class Tracked : public ComponentBase<Tracked> {
 public:
  // The journal is borrowed and must outlive the component, because the destructor still writes to
  // it.
  explicit Tracked(std::vector<std::string>* journal) : journal_(journal) {}
  ~Tracked() override { journal_->push_back("destroyed"); }
  void OnDisable() override { journal_->push_back("OnDisable"); }

 private:
  std::vector<std::string>* journal_;
};

// Never finishes by itself, so a task running it can only disappear from the running count when
// something else ends it.
Task WaitForever() {
  for (;;)
    co_await NextFrame{};
}

class SceneTest : public ::testing::Test, public EngineFixture {
 protected:
  SceneTest() {
    // Build index 0: one object with a probe labelled by the scene's name; 1: a splash-like scene.
    for (int index : {0, 1}) {
      // The builder runs when the scene is loaded, not here, so builds counts the scenes really
      // built. The probe takes its label from the scene's name, which is how entries such as
      // Awake:Game arise.
      engine.sceneManager().Register(index, index == 0 ? "Game" : "Splash", [this](Scene& s, Engine&) {
        ++builds;
        AddProbe(s.CreateRoot("Root").CreateChild("Controller"), s.name());
      });
    }
  }
  SceneManager& scenes() { return engine.sceneManager(); }
  int builds = 0;
};

TEST_F(SceneTest, LoadSceneReplacesEverySceneAtTheEndOfTheFrame) {
  GameObject& old = scene.CreateRoot("Old");
  old.AddComponent<Tracked>(&journal);
  AddProbe(old, "Old").onUpdate = [this](Probe& self) {
    // Limits the request to the first frame.
    if (engine.time().frameCount == 1) {
      scenes().LoadScene(0);
      self.Write("asked");
    }
  };
  // Drops the entries made while setting up, so the comparison starts with the first frame.
  journal.clear();

  Steps(1);
  // The entry "asked" follows LoadScene directly, so the call only queues the load. Both
  // components on the old object are disabled before either is destroyed, and the old scene is
  // gone before the new one wakes. Start:Game has to wait for the next frame.
  EXPECT_THAT(journal, ElementsAre("Start:Old", "Update:Old", "asked:Old", "OnDisable", "OnDisable:Old",
                                   "destroyed", "Awake:Game", "OnEnable:Game"));
  ASSERT_EQ(scenes().scenes().size(), 1u);
  Scene& game = *scenes().scenes().front();
  EXPECT_EQ(game.name(), "Game");
  EXPECT_EQ(game.buildIndex(), 0);
  EXPECT_TRUE(game.isLoaded());
  EXPECT_NE(game.Find("Root/Controller"), nullptr);
  journal.clear();

  Steps(1);
  EXPECT_THAT(journal, ElementsAre("Start:Game", "Update:Game"));
}

TEST_F(SceneTest, AsyncLoadWithActivationHeldWaitsAtNinetyPercent) {
  auto load = scenes().LoadSceneAsync(0, /*additive=*/true);
  // Must be set before the first step, or the scene would be activated in the frame that builds
  // it.
  load->allowSceneActivation = false;
  journal.clear();
  EXPECT_EQ(builds, 0);

  Steps(1);  // built in the next frame, but asleep
  EXPECT_EQ(builds, 1);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  Scene* game = scenes().GetSceneByBuildIndex(0);
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->isLoaded());
  EXPECT_FALSE(game->Find("Root/Controller")->activeInHierarchy());

  // Further frames must neither move the progress nor run the builder again while activation is
  // held.
  Steps(5);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(builds, 1);

  load->allowSceneActivation = true;
  Steps(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_TRUE(game->isLoaded());
  EXPECT_TRUE(scene.isLoaded());  // additive: the first scene stays
  // Activated in the frame's activation step, so it starts and updates in that same frame.
  EXPECT_THAT(journal, ElementsAre("Awake:Game", "OnEnable:Game", "Start:Game", "Update:Game"));
}

TEST_F(SceneTest, SingleAsyncLoadReplacesTheOtherScenesWhenItActivates) {
  AddProbe(scene.CreateRoot("Old"), "Old");
  auto load = scenes().LoadSceneAsync(1);

  // One frame is enough here because allowSceneActivation keeps its default.
  Steps(1);

  EXPECT_TRUE(load->isDone);
  ASSERT_EQ(scenes().scenes().size(), 1u);
  EXPECT_EQ(scenes().scenes().front()->name(), "Splash");
  EXPECT_EQ(CountOf(journal, "OnDisable:Old"), 1);
}

TEST_F(SceneTest, UnloadSceneAsyncRemovesTheSceneAndEndsItsTasks) {
  Scene& doomed = scenes().CreateScene("doomed");
  Probe& probe = AddProbe(doomed.CreateRoot("Holder"), "Holder");
  probe.StartCoroutine(WaitForever());
  // The scene asks for its own removal while its probe is being updated, so the removal has to
  // wait until the update is over. After the step the reference doomed must not be used, which is
  // why the scene is looked up by name.
  probe.onUpdate = [this, &doomed](Probe&) { scenes().UnloadSceneAsync(doomed); };
  std::shared_ptr<AsyncOperation> unload;

  Steps(1);

  EXPECT_EQ(scenes().GetSceneByName("doomed"), nullptr);
  EXPECT_EQ(CountOf(journal, "OnDisable:Holder"), 1);
  EXPECT_EQ(engine.tasks().runningCount(), 0u);
  EXPECT_EQ(scenes().scenes().size(), 1u);

  unload = scenes().UnloadSceneAsync(scene);  // outside a frame: at once
  EXPECT_TRUE(unload->isDone);
  EXPECT_TRUE(scenes().scenes().empty());
}

TEST_F(SceneTest, UnknownBuildIndexFailsLoudly) {
  EXPECT_THROW(scenes().LoadScene(7), std::out_of_range);
  EXPECT_THROW(scenes().LoadSceneAsync(-1), std::out_of_range);
}

TEST_F(SceneTest, BuilderFailureIsLoggedAndTheSceneStillLoads) {
  // The builder adds a root before it throws, so the test can see that the work done up to the
  // failure is kept.
  scenes().Register(2, "Broken", [](Scene& s, Engine&) {
    s.CreateRoot("Half");
    throw std::runtime_error("missing asset");
  });

  scenes().LoadScene(2);  // outside a frame: at once

  Scene* broken = scenes().GetSceneByName("Broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_NE(broken->FindRoot("Half"), nullptr);
  EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(SceneTest, EngineShutdownDisablesAndDestroysEverything) {
  // Declared outside the block because the engine's destructor causes the entries, and the list
  // must still exist then.
  std::vector<std::string> shutdown;
  {
    Engine local;
    local.log().SetSilent(true);
    Scene& s = local.sceneManager().CreateScene("s");
    s.CreateRoot("Tracked").AddComponent<Tracked>(&shutdown);
  }
  EXPECT_THAT(shutdown, ElementsAre("OnDisable", "destroyed"));
}

}  // namespace
}  // namespace quenvale
