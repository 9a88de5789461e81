// The scenario language over a host of the test's own: extra commands, errors with their line, the end
// of the game.

#include <sstream>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioScript.h"
#include "scene/GameServices.h"
#include "support/GameFixture.h"

namespace quenvale::scenario {
namespace {

using ::testing::HasSubstr;

// Stands in for the game with a real engine and real stores in a fresh folder, and keeps plain
// counters a test can read. A script drives it through StepFrame, which steps the engine, counts
// the frame and may raise over, and through the beep command, which adds to beeps.
class FakeHost : public ScenarioHost {
 public:
  FakeHost() : folder_(quenvale::testing::FreshFolder("script")), services_(folder_) {
    services_.secure->Init();
    engine_.log().SetSilent(true);
  }
  ~FakeHost() override { std::filesystem::remove_all(folder_); }

  Engine& engine() override { return engine_; }
  SecureStore& secure() override { return *services_.secure; }
  PlainStore& plain() override { return *services_.plain; }
  // At 0.1 s a frame, a scripted wait of 0.3 s comes to three frames.
  float frameTime() const override { return 0.1f; }
  void StepFrame() override {
    engine_.Step(frameTime());
    ++frames;
    // frames is at least 1 here, so the default endAfter of -1 never matches and the game runs on.
    if (frames == endAfter)
      over = true;
  }
  bool ended() const override { return over; }
  std::string_view endedMessage() const override { return "the fake game ended"; }
  bool pointerFollowsFingers() const override { return withPointer; }
  std::vector<ScenarioCommand> Commands() {
    // The command captures this, so the host must outlive each script that was given its commands.
    return {{"beep", "COUNT", "beeps COUNT times", [this](CommandCall& call) {
               // argc leaves out the command's own word: for "beep 3" it is 1, and the number is
               // words[1].
               if (call.argc != 1)
                 return call.bad("expected beep COUNT");
               beeps += std::stoi(call.words[1]);
               return ScenarioScript::kOk;
             }}};
  }

  int frames = 0;
  int endAfter = -1;
  bool over = false;
  bool withPointer = false;
  int beeps = 0;

 private:
  // Must stay declared before services_, which is constructed from it: members are built in
  // declaration order, whatever the initializer list says.
  std::filesystem::path folder_;
  GameServices services_;
  Engine engine_;
};

struct Outcome {
  int code;
  std::string err;
};

// Each call builds a new script over the host it is given, so counters carry over only if a test
// reuses the host. Normal output is dropped; only the code and the error text come back.
Outcome RunScript(FakeHost& host, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int code = ScenarioScript(host, out, err, host.Commands()).Run(in);
  return {code, err.str()};
}

TEST(ScenarioScript, AHostsOwnCommandsRunBetweenTheCommonOnes) {
  FakeHost host;
  // Two frames plus three for the wait make 5, and 3 + 1 beeps make 4, so both kinds of command
  // ran in turn.
  const Outcome run = RunScript(host, "frames 2\nbeep 3\nwait 0.3\nbeep 1\n");
  EXPECT_EQ(run.code, ScenarioScript::kOk) << run.err;
  EXPECT_EQ(host.beeps, 4);
  EXPECT_EQ(host.frames, 5);
}

TEST(ScenarioScript, AHostsCommandCannotTakeAnotherCommandsName) {
  FakeHost host;
  std::ostringstream out;
  std::ostringstream err;
  // "wait" is one of the common commands; "beep" clashes with an entry of the very same list.
  for (const char* taken : {"wait", "beep"}) {
    std::vector<ScenarioCommand> commands = host.Commands();
    commands.push_back({taken, "", "", [](CommandCall&) { return ScenarioScript::kOk; }});
    EXPECT_THROW(ScenarioScript(host, out, err, std::move(commands)), std::logic_error) << taken;
  }
  const std::string help = CommandHelp(ScenarioScript(host, out, err, host.Commands()).commands());
  // The leading line break pins the entry to the start of its own line.
  EXPECT_THAT(help, HasSubstr("\n  wait SECONDS "));
  EXPECT_THAT(help, HasSubstr("\n  beep COUNT                  beeps COUNT times\n"));
}

TEST(ScenarioScript, ErrorsNameTheirLine) {
  FakeHost host;
  Outcome run = RunScript(host, "frames 1\n# a comment\nbeep\n");
  EXPECT_EQ(run.code, ScenarioScript::kBadScenario);
  EXPECT_THAT(run.err, HasSubstr("line 3"));
  EXPECT_THAT(run.err, HasSubstr("expected beep COUNT"));

  FakeHost other;
  run = RunScript(other, "jump 3\n");
  EXPECT_EQ(run.code, ScenarioScript::kBadScenario);
  EXPECT_THAT(run.err, HasSubstr("line 1"));
}

TEST(ScenarioScript, TheRunStopsWhenTheGameEnds) {
  FakeHost host;
  // The third of the ten frames raises over, so the remaining seven are dropped along with the
  // beep line.
  host.endAfter = 3;
  const Outcome run = RunScript(host, "frames 10\nbeep 1\n");
  EXPECT_EQ(host.frames, 3);
  EXPECT_EQ(host.beeps, 0) << "nothing after the end runs";
  EXPECT_THAT(run.err, HasSubstr("the fake game ended"));
}

TEST(ScenarioScript, AFingerGoesDownWhereTheScriptSays) {
  FakeHost mouse;
  mouse.withPointer = true;
  // The script never lifts the finger, so the touch is still there to inspect after the run.
  RunScript(mouse, "down 100 200\nframes 1\n");
  ASSERT_EQ(mouse.engine().input().touchCount(), 1);
  EXPECT_EQ(mouse.engine().input().GetTouch(0).position, glm::vec2(100.0f, 200.0f));
  EXPECT_EQ(mouse.engine().input().mousePosition(), glm::vec2(100.0f, 200.0f));
}

}  // namespace
}  // namespace quenvale::scenario
