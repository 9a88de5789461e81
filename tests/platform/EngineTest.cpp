/*
 * Drives a real Engine frame by frame and checks the order of its work and how it handles
 * failures, timers, pausing, services and hooks. Probes write their lifecycle calls to a shared
 * journal; a test arranges objects, steps the engine, then compares the journal or the log with
 * what it expects. Adding a probe to an active object already writes Awake and OnEnable, so tests
 * that compare the whole journal clear it after the set-up. A parameterized group makes one kind
 * of callback throw at a time, and one test feeds FailureLog directly with frame numbers.
 */
#include "platform/runtime/Engine.h"

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/Scene.h"

namespace quenvale {
namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using enginetest::Probe;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class EngineTest : public ::testing::Test, public EngineFixture {};

// Resumes twice within one Step: first at the point where tasks run, after Updates and delayed
// calls, then at the very end of that frame. Write adds the probe's label, hence "task:A".
Task MarkAcrossFrameEnd(Probe* probe) {
  co_await NextFrame{};
  probe->Write("task");
  co_await WaitForEndOfFrame{};
  probe->Write("end of frame");
}

TEST_F(EngineTest, StepRunsItsStepsInOrderAndAdvancesTime) {
  Probe& probe = AddProbe(scene.CreateRoot("A"), "A");
  engine.AddPreUpdateHook([this] { journal.push_back("hook"); });
  // A delay of zero is already due in the coming frame, yet the call still waits for its place
  // after the Updates.
  probe.Invoke([this] { journal.push_back("delayed"); }, 0.0f);
  probe.StartCoroutine(MarkAcrossFrameEnd(&probe));
  const double wallBefore = engine.time().wallClock;
  journal.clear();

  engine.Step(0.25f);

  EXPECT_THAT(journal, ElementsAre("hook", "Start:A", "Update:A", "delayed", "task:A", "end of frame:A"));
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.25f);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.25);
  EXPECT_EQ(engine.time().frameCount, 1u);
  EXPECT_DOUBLE_EQ(engine.time().wallClock, wallBefore + 0.25);

  // A long frame is still one frame.
  journal.clear();
  // Start, the delayed call and the task were all used up in the first frame, so just the hook and
  // one Update remain. The ten seconds are not split into smaller updates.
  engine.Step(10.0f);
  EXPECT_THAT(journal, ElementsAre("hook", "Update:A"));
  EXPECT_EQ(engine.time().frameCount, 2u);
}

TEST_F(EngineTest, AnExceptionInOneUpdateIsLoggedOnceAndTheNextUpdateRuns) {
  Probe& failing = AddProbe(scene.CreateRoot("Broken"), "Broken");
  failing.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  AddProbe(scene.CreateRoot("Healthy"), "Healthy");

  engine.Step(0.1f);

  EXPECT_EQ(CountOf(journal, "Update:Healthy"), 1);
  // One entry for the throwing Update; its text must name the error, the call, the component type
  // and the object.
  ASSERT_EQ(ErrorCount(), 1);
  const std::string& line = engine.log().entries().back().message;
  EXPECT_THAT(line, HasSubstr("boom"));
  EXPECT_THAT(line, HasSubstr("Update"));
  EXPECT_THAT(line, HasSubstr("Probe"));
  EXPECT_THAT(line, HasSubstr("'Broken'"));

  engine.Step(0.1f);
  EXPECT_EQ(CountOf(journal, "Update:Healthy"), 2);
  EXPECT_EQ(ErrorCount(), 1);  // the repeat is counted, not written again
}

TEST_F(EngineTest, AnUpdateThatFailsEveryFrameIsWrittenOnceThenCounted) {
  Probe& failing = AddProbe(scene.CreateRoot("Broken"), "Broken");
  int failuresLeft = 100;
  // The counter is captured by reference, so the test can switch the failure off by letting it run
  // out and on again by raising it.
  failing.onUpdate = [&](Probe&) {
    if (failuresLeft > 0) {
      --failuresLeft;
      throw std::runtime_error("boom");
    }
  };

  // Of the 100 failures the first is written and 99 are held back. The test relies on
  // FailureLog::kSummaryFrames being large enough that no periodic count falls inside these
  // frames.
  Steps(100);
  std::vector<std::string> lines;
  for (const LogEntry& entry : engine.log().entries())
    lines.push_back(entry.message);
  const std::string origin = "Update of quenvale::enginetest::Probe on 'Broken'";
  EXPECT_THAT(lines, ElementsAre(origin + " failed: boom"));

  // The frame without the failure writes the count of the repeats that were not written.
  Steps(2);
  lines.clear();
  for (const LogEntry& entry : engine.log().entries())
    lines.push_back(entry.message);
  EXPECT_THAT(lines, ElementsAre(origin + " failed: boom", origin + " failed again 99 more times: boom"));

  // Failing again later starts afresh with a full line.
  failuresLeft = 1;
  // The quiet frames above closed the earlier series, so the same text counts as a new failure
  // rather than as repeat number 100.
  engine.Step(0.1f);
  EXPECT_EQ(engine.log().entries().back().message, origin + " failed: boom");
}

TEST(FailureLog, CountsRepeatsAtABoundedRateAndSplitsDifferentFailures) {
  Log log;
  log.SetSilent(true);
  FailureLog failures(log);
  std::uint64_t frame = 1;
  // Runs 1 + 2 * kSummaryFrames frames with one failure in each. Frame 1 gives the full line and
  // the remaining frames fill two whole counting periods, which makes the three entries expected
  // below.
  for (; frame <= 1 + 2 * FailureLog::kSummaryFrames; ++frame) {
    failures.Report("Update of A", "boom", frame);
    failures.EndFrame(frame);
  }
  // The first line, then one count per kSummaryFrames frames while it goes on.
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[1].message,
            "Update of A failed again " + std::to_string(FailureLog::kSummaryFrames) + " more times: boom");

  // Another failure of the same callback ends the count and is written in full; other callbacks have their
  // own counts.
  log.Clear();
  // The last count was written in the final frame of the loop, so this is the single repeat since
  // then, and the message says "1 more time" in the singular.
  failures.Report("Update of A", "boom", frame);
  // The changed text forces out the pending count of "boom" before its own full line, so the log
  // keeps the order in which things happened.
  failures.Report("Update of A", "bang", frame);
  failures.Report("Update of B", "bang", frame);
  // No repeats of "bang" are waiting for A or B, so the flush adds nothing and the log stays at
  // three entries.
  failures.Flush();
  EXPECT_THAT(log.entries(), ::testing::SizeIs(3));
  EXPECT_EQ(log.entries()[0].message, "Update of A failed again 1 more time: boom");
  EXPECT_EQ(log.entries()[1].message, "Update of A failed: bang");
  EXPECT_EQ(log.entries()[2].message, "Update of B failed: bang");
}

// Each kind of callback, made to throw: the failure is logged once, naming the callback, and the rest of
// the frame goes on.
struct FailureCase {
  // Also becomes the suffix of the generated test name, so it must be unique in the list and hold
  // only letters, digits or underscores.
  const char* name;
  const char* expectedOrigin;
  // Runs while the victim's object is still inactive, before its Awake.
  std::function<void(EngineFixture&, Probe&)> arrange;
};

Task ThrowAfterAFrame() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

// Fails inside an awaited task, two frame waits deep. The exception has to travel through the
// outer task and still end as one logged failure.
Task ThrowFromSubTask() {
  co_await NextFrame{};
  co_await ThrowAfterAFrame();
}

class FailureContainmentTest : public ::testing::TestWithParam<FailureCase>, public EngineFixture {};

TEST_P(FailureContainmentTest, FailureIsLoggedAndTheFrameGoesOn) {
  GameObject& object = scene.CreateRoot("Victim");
  // Holds back Awake and OnEnable until SetActive(true) below. On an active object AddProbe would
  // run them at once, before arrange could install a throwing callback.
  object.SetActive(false);
  Probe& victim = AddProbe(object, "Victim");
  AddProbe(scene.CreateRoot("Witness"), "Witness");
  GetParam().arrange(*this, victim);
  object.SetActive(true);

  // Three frames reach the late cases too: the 0.02 s call is due in the second frame, as one
  // frame lasts about 0.0167 s.
  Steps(3);

  EXPECT_EQ(CountOf(journal, "Update:Witness"), 3);
  // Exactly one, so each case must throw once; a repeat would be held back as a count and could
  // hide here.
  ASSERT_EQ(ErrorCount(), 1);
  const std::string& line = engine.log().entries().back().message;
  EXPECT_THAT(line, HasSubstr("boom"));
  EXPECT_THAT(line, HasSubstr(GetParam().expectedOrigin));
}

const auto Throw = [](Probe&) { throw std::runtime_error("boom"); };

INSTANTIATE_TEST_SUITE_P(
    Callbacks, FailureContainmentTest,
    ::testing::Values(FailureCase{"Awake", "Awake of", [](EngineFixture&, Probe& p) { p.onAwake = Throw; }},
                      FailureCase{"OnEnable", "OnEnable of",
                                  [](EngineFixture&, Probe& p) { p.onEnable = Throw; }},
                      FailureCase{"Start", "Start of", [](EngineFixture&, Probe& p) { p.onStart = Throw; }},
                      FailureCase{"DelayedCall", "delayed call of",
                                  [](EngineFixture&, Probe& p) {
                                    p.onAwake = [](Probe& self) {
                                      // Invoked from Awake, so the delay starts when the test
                                      // activates the object, just before the first frame.
                                      self.Invoke([] { throw std::runtime_error("boom"); }, 0.02f);
                                    };
                                  }},
                      FailureCase{"TaskStep", "task of",
                                  [](EngineFixture&, Probe& p) {
                                    p.onAwake = [](Probe& self) { self.StartCoroutine(ThrowAfterAFrame()); };
                                  }},
                      FailureCase{"SubTaskStep", "task of",
                                  [](EngineFixture&, Probe& p) {
                                    p.onAwake = [](Probe& self) { self.StartCoroutine(ThrowFromSubTask()); };
                                  }},
                      FailureCase{"PreUpdateHook", "pre-update hook",
                                  [](EngineFixture& f, Probe&) {
                                    f.engine.AddPreUpdateHook([&f] {
                                      // The frame count equals 2 in just one of the three frames,
                                      // so the hook throws once.
                                      if (f.engine.time().frameCount == 2)
                                        throw std::runtime_error("boom");
                                    });
                                  }},
                      FailureCase{"Pause", "OnApplicationPause of",
                                  [](EngineFixture& f, Probe& p) {
                                    p.onPause = [](Probe&, bool paused) {
                                      // Resume calls the same callback with false; throwing then
                                      // as well would be a second failure.
                                      if (paused)
                                        throw std::runtime_error("boom");
                                    };
                                    // Pausing from inside Start puts the failing call in the
                                    // middle of a frame, and resuming at once lets the following
                                    // frames be counted as usual.
                                    p.onStart = [&f](Probe&) {
                                      f.engine.Pause();
                                      f.engine.Resume();
                                    };
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, DelayedCallRunsInTheFirstFrameAtOrAfterItsDelay) {
  Probe& probe = AddProbe(scene.CreateRoot("A"), "A");
  std::uint64_t ranIn = 0;
  // Timed from inside Start to fix the frame in which the delay begins. The delay ends right on a
  // frame boundary, which tests the "at" in "at or after": the call belongs to frame 10, not 11.
  probe.onStart = [&](Probe& self) { self.Invoke([&] { ranIn = engine.time().frameCount; }, 0.15f); };

  Steps(20);

  EXPECT_EQ(ranIn, 1u + 9u);  // scheduled in frame 1; 9 frames of 1/60 s make 0.15 s
}

TEST_F(EngineTest, CancelledDelayedCallNeverRuns) {
  Probe& probe = AddProbe(scene.CreateRoot("A"), "A");
  int kept = 0;
  int cancelled = 0;
  TimerHandle cancelMe = probe.Invoke([&] { ++cancelled; }, 0.1f);
  probe.Invoke([&] { ++kept; }, 0.1f);
  EXPECT_TRUE(probe.IsInvoking(cancelMe));

  // The handle picks out one of two calls with the same delay; the other must survive. Twenty
  // frames last about 0.33 s, well past both.
  probe.CancelInvoke(cancelMe);
  Steps(20);

  EXPECT_FALSE(probe.IsInvoking(cancelMe));
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(kept, 1);

  probe.Invoke([&] { ++cancelled; }, 0.1f);
  probe.Invoke([&] { ++cancelled; }, 0.2f);
  // Without a handle, all of the component's waiting calls are dropped, whatever their delay.
  probe.CancelInvoke();
  Steps(20);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(EngineTest, DestroyedComponentsDelayedCallsNeverRun) {
  GameObject& object = scene.CreateRoot("A");
  Probe& probe = AddProbe(object, "A");
  int runs = 0;
  probe.Invoke([&] { ++runs; }, 0.05f);
  object.Destroy();  // outside a frame: at once

  Steps(10);

  EXPECT_EQ(runs, 0);
  // The destroyed component's entry must also leave the queue, not merely be skipped when it falls
  // due.
  EXPECT_EQ(engine.timers().pendingCount(), 0u);
}

TEST_F(EngineTest, DelayedCallsStillRunWhileTheObjectIsInactive) {
  GameObject& object = scene.CreateRoot("A");
  Probe& probe = AddProbe(object, "A");
  int runs = 0;
  probe.Invoke([&] { ++runs; }, 0.05f);
  object.SetActive(false);

  Steps(10);

  EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, PauseAndResumeReachActiveComponentsOnce) {
  AddProbe(scene.CreateRoot("Active"), "Active");
  GameObject& hidden = scene.CreateRoot("Hidden");
  AddProbe(hidden, "Hidden");
  hidden.SetActive(false);
  journal.clear();

  // The second Pause changes nothing and so sends nothing; the same goes for the second Resume.
  // The hidden object hears of neither.
  engine.Pause();
  engine.Pause();
  EXPECT_TRUE(engine.paused());
  engine.Resume();
  engine.Resume();

  EXPECT_THAT(journal, ElementsAre("Pause:Active", "Unpause:Active"));
  EXPECT_FALSE(engine.paused());
}

TEST_F(EngineTest, ObjectDestroyedDuringPauseGetsNoPauseCall) {
  Probe& first = AddProbe(scene.CreateRoot("First"), "First");
  GameObject& later = scene.CreateRoot("Later");
  AddProbe(later, "Later");
  // Destroys an object that the running pause pass has yet to reach. The pass must notice this
  // before each call, and the object must be gone by the time Pause returns.
  first.onPause = [&](Probe&, bool) { later.Destroy(); };
  journal.clear();

  engine.Pause();

  EXPECT_THAT(journal, ElementsAre("Pause:First", "OnDisable:Later"));
  EXPECT_EQ(scene.FindRoot("Later"), nullptr);
}

TEST_F(EngineTest, ServicesAreFoundByTypeUntilRemoved) {
  struct Haptics {
    int played = 0;
  } haptics;
  struct Audio {};

  EXPECT_EQ(engine.GetService<Haptics>(), nullptr);
  // The type alone is the key and the same address comes back, so the service has to outlive its
  // registration.
  engine.SetService(&haptics);
  EXPECT_EQ(engine.GetService<Haptics>(), &haptics);
  EXPECT_EQ(engine.GetService<Audio>(), nullptr);
  // The type must be spelled out, because it cannot be deduced from nullptr.
  engine.SetService<Haptics>(nullptr);
  EXPECT_EQ(engine.GetService<Haptics>(), nullptr);
}

TEST_F(EngineTest, PreUpdateHooksRunBeforeUpdatesAndCanRemoveThemselves) {
  AddProbe(scene.CreateRoot("A"), "A");
  // Declared before the hook, which captures it by reference: the id is known only once
  // AddPreUpdateHook returns, and the hook first reads it during a later Step.
  Engine::HookId self = 0;
  self = engine.AddPreUpdateHook([&] {
    journal.push_back("once");
    engine.RemovePreUpdateHook(self);
  });
  const Engine::HookId kept = engine.AddPreUpdateHook([&] { journal.push_back("kept"); });
  journal.clear();

  // In the first frame a hook removes itself while the hooks are being run; "kept" must still get
  // its turn in that frame, and "once" must not return in the second.
  Steps(2);
  engine.RemovePreUpdateHook(kept);
  Steps(1);

  EXPECT_THAT(journal, ElementsAre("once", "kept", "Start:A", "Update:A", "kept", "Update:A", "Update:A"));
}

TEST_F(EngineTest, SettingsAskedOfThePlatformAreKept) {
  EXPECT_EQ(engine.platformName(), "LINUX");
  engine.SetTargetFrameRate(60);
  engine.SetKeepAwake(true);
  engine.SetScreenSize({720.0f, 1280.0f});
  // Leaves a flag for the host to read and does not stop the engine by itself.
  engine.RequestQuit();
  EXPECT_EQ(engine.targetFrameRate(), 60);
  EXPECT_TRUE(engine.keepAwake());
  EXPECT_EQ(engine.screenSize(), glm::vec2(720.0f, 1280.0f));
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace quenvale
