/*
 * Runs coroutine tasks on a real engine, one step at a time, and checks in which frame they
 * resume, when they end and when their frames are destroyed. A test starts a small coroutine on a
 * Probe component; its body runs at once up to the first wait, and later steps of the engine
 * resume it. Coroutines report back through raw pointers to test locals or fixture members, so
 * those must outlive the task. A resumedFrame of 0 means the task never got past its wait, as the
 * first step is frame 1.
 */
#include "platform/runtime/Task.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

using enginetest::EngineFixture;
using enginetest::Probe;
using ::testing::ElementsAre;

// What a test coroutine did: the frame it resumed in, and whether its frame has been destroyed.
struct Record {
  std::uint64_t resumedFrame = 0;
  bool frameDestroyed = false;
};

// Lives in the coroutine frame, so its destructor runs both when the body ends and when a
// suspended task is destroyed.
struct FrameGuard {
  Record* record;
  ~FrameGuard() { record->frameDestroyed = true; }
};

Task WaitSeconds(float seconds, const Engine* engine, Record* record) {
  FrameGuard guard{record};
  co_await WaitForSeconds{seconds};
  record->resumedFrame = engine->time().frameCount;
}

class TaskTest : public ::testing::Test, public EngineFixture {
 protected:
  Probe& owner = AddProbe(scene.CreateRoot("Owner"), "Owner");
  // Destroyed before the engine in the base class, so each test lets its task finish or stops it;
  // a guard running later would write to a dead record.
  Record record;
};

struct SecondsCase {
  const char* name;
  float seconds;
  std::vector<float> frameTimes;
  std::uint64_t resumesInFrame;  // counted from the frame the wait began in
};

class WaitForSecondsTest : public ::testing::TestWithParam<SecondsCase>, public EngineFixture {};

TEST_P(WaitForSecondsTest, ResumesInTheFirstFrameAtOrAfterTheWait) {
  Probe& owner = AddProbe(scene.CreateRoot("Owner"), "Owner");
  Record record;
  // The wait begins before any step, at frame 0, so the frame count at resumption equals the
  // number of steps waited.
  owner.StartCoroutine(WaitSeconds(GetParam().seconds, &engine, &record));

  for (float dt : GetParam().frameTimes)
    engine.Step(dt);

  EXPECT_EQ(record.resumedFrame, GetParam().resumesInFrame);
}

std::vector<float> Repeat(float dt, int n) {
  return std::vector<float>(static_cast<std::size_t>(n), dt);
}

// With thirtieths, four frames add up to 0.133 and five to 0.167, so the wait ends in frame 5. The
// uneven frames reach only 0.14 after four, and the long fifth one ends the wait. Even a zero wait
// gives up one frame.
INSTANTIATE_TEST_SUITE_P(FrameTimes, WaitForSecondsTest,
                         ::testing::Values(SecondsCase{"Sixtieths", 0.15f, Repeat(1.0f / 60.0f, 20), 9},
                                           SecondsCase{"Twentieths", 0.15f, Repeat(0.05f, 6), 3},
                                           SecondsCase{"Thirtieths", 0.15f, Repeat(1.0f / 30.0f, 10), 5},
                                           SecondsCase{
                                               "Uneven", 0.15f, {0.1f, 0.01f, 0.01f, 0.02f, 0.5f, 0.1f}, 5},
                                           SecondsCase{"SumHitsExactly", 0.15f, {0.1f, 0.05f, 0.1f}, 2},
                                           SecondsCase{"OneLongFrame", 0.15f, {2.0f, 0.1f}, 1},
                                           SecondsCase{"ZeroLengthFrames", 0.1f, {0.0f, 0.0f, 0.1f, 0.1f}, 3},
                                           SecondsCase{"ZeroSecondsMeansNextFrame", 0.0f, {0.1f, 0.1f}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait starts in frame 1, whose own length does not count towards it; nine more frames follow,
// hence frame 10.
TEST_F(TaskTest, WaitBegunDuringAFrameCountsFromThatFrame) {
  owner.onStart = [this](Probe& self) { self.StartCoroutine(WaitSeconds(0.15f, &engine, &record)); };

  Steps(20);

  EXPECT_EQ(record.resumedFrame, 1u + 9u);
}

TEST_F(TaskTest, StoppedTaskNeverResumesAndItsFrameIsDestroyed) {
  TaskHandle handle = owner.StartCoroutine(WaitSeconds(0.05f, &engine, &record));
  Steps(1);
  EXPECT_TRUE(owner.IsRunning(handle));

  owner.StopCoroutine(handle);
  Steps(10);

  EXPECT_FALSE(owner.IsRunning(handle));
  EXPECT_EQ(record.resumedFrame, 0u);
  EXPECT_TRUE(record.frameDestroyed);
}

TEST_F(TaskTest, StopAllCoroutinesStopsOnlyThisComponentsTasks) {
  Probe& other = AddProbe(scene.CreateRoot("Other"), "Other");
  Record otherRecord;
  owner.StartCoroutine(WaitSeconds(0.05f, &engine, &record));
  other.StartCoroutine(WaitSeconds(0.05f, &engine, &otherRecord));

  owner.StopAllCoroutines();
  Steps(10);

  EXPECT_EQ(record.resumedFrame, 0u);
  EXPECT_NE(otherRecord.resumedFrame, 0u);
}

TEST_F(TaskTest, DestroyedComponentsTasksNeverResume) {
  owner.StartCoroutine(WaitSeconds(0.05f, &engine, &record));
  // The object goes away in its first update, while the wait is pending. The checks below
  // therefore read the record and the engine's count, not the owner.
  owner.onUpdate = [](Probe& self) { self.gameObject().Destroy(); };

  Steps(10);

  EXPECT_EQ(record.resumedFrame, 0u);
  EXPECT_TRUE(record.frameDestroyed);
  EXPECT_EQ(engine.tasks().runningCount(), 0u);
}

TEST_F(TaskTest, DeactivatingTheObjectStopsItsTasks) {
  TaskHandle handle = owner.StartCoroutine(WaitSeconds(0.05f, &engine, &record));
  // No step lies between the two calls, so the stop has to happen within SetActive(false); a check
  // made in the next frame would find the object active again.
  owner.gameObject().SetActive(false);
  owner.gameObject().SetActive(true);  // coming back does not restart it

  Steps(10);

  EXPECT_FALSE(owner.IsRunning(handle));
  EXPECT_EQ(record.resumedFrame, 0u);
}

TEST_F(TaskTest, NoTaskStartsOnAnInactiveObject) {
  owner.gameObject().SetActive(false);

  // A zero wait would resume in frame 1, so three steps are enough to show that nothing was
  // started.
  TaskHandle handle = owner.StartCoroutine(WaitSeconds(0.0f, &engine, &record));
  Steps(3);

  EXPECT_FALSE(handle);
  EXPECT_EQ(record.resumedFrame, 0u);
  EXPECT_EQ(engine.log().entries().back().level, LogLevel::Warn);
}

Task Child(std::vector<std::string>* steps) {
  steps->push_back("child begins");
  co_await NextFrame{};
  steps->push_back("child ends");
}

Task Parent(std::vector<std::string>* steps) {
  steps->push_back("parent begins");
  co_await Child(steps);
  steps->push_back("parent goes on");
  co_await NextFrame{};
  steps->push_back("parent ends");
}

// Awaiting a sub-task costs no frame of its own: the child begins inside StartCoroutine, and when
// it ends in frame 1 the parent goes on in that same frame. Only the parent's own NextFrame moves
// its end to frame 2.
TEST_F(TaskTest, AwaitedTaskRunsToItsEndBeforeTheAwaiterGoesOn) {
  std::vector<std::string> steps;
  TaskHandle handle = owner.StartCoroutine(Parent(&steps));
  EXPECT_THAT(steps, ElementsAre("parent begins", "child begins"));

  Steps(1);
  EXPECT_THAT(steps, ElementsAre("parent begins", "child begins", "child ends", "parent goes on"));

  Steps(1);
  EXPECT_EQ(steps.back(), "parent ends");
  EXPECT_FALSE(owner.IsRunning(handle));
}

// Throws only after a suspension, so the exception arises in a resumed frame and not inside
// StartCoroutine.
Task FailAfterAFrame() {
  co_await NextFrame{};
  throw std::runtime_error("request failed");
}

Task CatchSubTaskFailure(std::string* caught) {
  try {
    co_await FailAfterAFrame();
  } catch (const std::exception& e) {
    *caught = e.what();
  }
}

TEST_F(TaskTest, SubTaskExceptionComesOutOfTheAwait) {
  std::string caught;
  owner.StartCoroutine(CatchSubTaskFailure(&caught));

  Steps(2);

  EXPECT_EQ(caught, "request failed");
  EXPECT_EQ(ErrorCount(), 0);
}

Task WaitForFlag(const bool* flag, int* checks, const Engine* engine, Record* record) {
  co_await WaitUntil{[flag, checks] {
    ++*checks;
    return *flag;
  }};
  record->resumedFrame = engine->time().frameCount;
}

// The condition is not tested at the co_await itself, so three steps make three checks. Frame 4
// sees the flag set and resumes the task, and frames 5 and 6 check nothing more.
TEST_F(TaskTest, WaitUntilIsCheckedOnceAFrameUntilTrue) {
  bool flag = false;
  int checks = 0;
  owner.StartCoroutine(WaitForFlag(&flag, &checks, &engine, &record));

  Steps(3);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(record.resumedFrame, 0u);

  flag = true;
  Steps(3);
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(record.resumedFrame, 4u);
}

Task ReturnAtOnce(int* runs) {
  ++*runs;
  co_return;
}

TEST_F(TaskTest, TaskWithoutWaitsFinishesInsideStartCoroutine) {
  int runs = 0;
  TaskHandle handle = owner.StartCoroutine(ReturnAtOnce(&runs));

  EXPECT_EQ(runs, 1);
  // A task that is already finished yields an empty handle, just like one that was refused.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(owner.IsRunning(handle));
}

Task DestroyAndReturn(GameObject* victim) {
  victim->Destroy();
  co_return;
}

TEST_F(TaskTest, TaskThatDestroysSomethingAndEndsInItsFirstStepIsSafe) {
  GameObject& victim = scene.CreateRoot("Victim");

  TaskHandle handle = owner.StartCoroutine(DestroyAndReturn(&victim));

  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.FindRoot("Victim"), nullptr);
}

}  // namespace
}  // namespace quenvale
