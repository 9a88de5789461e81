/*
 * Feeds scenario scripts to the headless driver and checks its exit code, its error text and the
 * JSON lines it dumps. Most tests go through a fixture that runs the script inside the test
 * process and parses the output into an Outcome. The fixture builds its runner on the first script
 * and keeps it, so options must be set before that, and later scripts in the same test go on with
 * the same engine. The last tests start the built program instead and see only its output and exit
 * code.
 */
#include "headless/ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Config.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "scenario/ScenarioCommand.h"
#include "support/DriverProcess.h"

namespace quenvale::headless {
namespace {

using ::testing::HasSubstr;

// One in-process run of the demo scene.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
  // One entry for each line of output, in the order the script asked for them.
  std::vector<nlohmann::json> dumps;
};

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() {
    options.silentLog = true;
    options.scene = "demo";
  }

  // Runs one script to its end and returns only what that script printed. Output that is not one
  // whole JSON value per line makes the parser throw, which fails the test.
  Outcome RunScript(const std::string& script) {
    std::istringstream in(script);
    Outcome run;
    // Options reach the runner only here. A test that changes them after a first script has to
    // reset the runner, which also throws away the engine and its state.
    if (!runner)
      runner = std::make_unique<ScenarioRunner>(options, out_, err_);
    run.code = runner->Run(in);
    run.out = out_.str();
    run.err = err_.str();
    // The runner goes on writing to these same two streams, so they are emptied after each script;
    // otherwise the next Outcome would repeat the earlier dumps and errors.
    out_.str("");
    err_.str("");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      run.dumps.push_back(nlohmann::json::parse(line));
    return run;
  }

  Options options;
  std::ostringstream out_;
  std::ostringstream err_;
  // Declared last so that it is destroyed first, while the streams handed to it still exist.
  std::unique_ptr<ScenarioRunner> runner;
};

// A file that cannot be opened gives an empty string, so the failure shows up in the caller's own
// checks.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path kSample =
    std::filesystem::path(QUENVALE_SOURCE_DIR) / "tools/headless/sample.scenario";

TEST_F(HeadlessTest, SampleScenarioTapsTheDemoButtonAndDumps) {
  const Outcome run = RunScript(ReadFile(kSample));

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_FALSE(run.dumps.empty());
  const nlohmann::json& last = run.dumps.back();
  EXPECT_EQ(last["texts"]["Counter"], "3");
  EXPECT_EQ(last["active"]["TAP"], true);
  EXPECT_GT(last["frame"].get<int>(), 0);
}

TEST_F(HeadlessTest, DumpReportsActivityOfNamedObjects) {
  const Outcome run = RunScript("frames 2\ndump Counter Missing\n");

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(run.dumps[0]["frame"], 2);
  EXPECT_EQ(run.dumps[0]["active"]["Counter"], true);
  // An object that does not exist is reported as null, which keeps it apart from one that exists
  // but is inactive, reported as false.
  EXPECT_TRUE(run.dumps[0]["active"]["Missing"].is_null());
  EXPECT_EQ(run.dumps[0]["texts"]["Counter"], "0");
}

TEST_F(HeadlessTest, DumpShowsThePoolSizesAndTheBusyTexts) {
  options.scene = "game";
  const Outcome run = RunScript(
      "press GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n"
      "tap 540 1000\ntap 540 1000\ntap 540 1000\ndump\nwait 1.5\ndump\n");

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  const nlohmann::json& rising = run.dumps[0]["pools"];
  // Three taps put three texts in flight, and 1.5 seconds later none is busy. The other numbers
  // are the sizes of the whole pools, which do not depend on how many are in use.
  EXPECT_EQ(rising["increaseScoreTextsBusy"], 3);
  EXPECT_EQ(rising["increaseScoreTexts"], 20);
  EXPECT_EQ(rising["popOutEffects"], 20);
  EXPECT_EQ(rising["toiletPapers"], 30);
  EXPECT_EQ(run.dumps[1]["pools"]["increaseScoreTextsBusy"], 0);
}

TEST_F(HeadlessTest, DropRunsOutTheDropTimerOrLetsOneKindFall) {
  options.scene = "game";
  const Outcome run = RunScript(
      "press GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\ndump\n"
      "drop\nframes 1\ndump\ndrop x3\nframes 1\ndump\n");

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 3u);
  const nlohmann::json& before = run.dumps[0]["boosters"];
  // More than a second must be left on the timer, or the drop one frame later could be the timer's
  // natural end and not the work of the command.
  ASSERT_GT(before["nextDropTimer"].get<float>(), 1.0f);
  EXPECT_EQ(before["dropEvents"], 0);
  // The timer's own event: with nothing bought and no booster, the bonus drop falls with its amount, and
  // the timer starts over.
  const nlohmann::json& timed = run.dumps[1]["boosters"];
  EXPECT_EQ(timed["dropEvents"], 1);
  EXPECT_EQ(timed["snackDropsShown"], 1);
  EXPECT_EQ(timed["snackDrop"]["active"], true);
  EXPECT_NE(timed["snackDrop"]["amountText"], "");
  EXPECT_EQ(timed["x3Drop"]["active"], false);
  // At least 59 seconds after a single frame shows that the timer was started again, not just left
  // near zero.
  EXPECT_GE(timed["nextDropTimer"].get<float>(), 59.0f);
  // A named kind falls at once, beside the other, and is no drop event.
  const nlohmann::json& named = run.dumps[2]["boosters"];
  EXPECT_EQ(named["dropEvents"], 1);
  EXPECT_EQ(named["x3DropsShown"], 1);
  EXPECT_EQ(named["x3Drop"]["active"], true);
  EXPECT_EQ(named["snackDrop"]["active"], true);
}

TEST_F(HeadlessTest, DumpCountsTheFeathersAndRollsOnTheirWay) {
  options.scene = "game";
  const Outcome run = RunScript(
      "press GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\ndump\n"
      "tap 540 1000\ntap 540 1000\ntap 540 1000\ndump\nwait 30\ndump\n");

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(run.dumps[0]["pools"]["popOutEffectsBusy"], 0);
  EXPECT_EQ(run.dumps[0]["pools"]["toiletPapersBusy"], 0);
  const nlohmann::json& tapped = run.dumps[1]["pools"];
  EXPECT_EQ(tapped["popOutEffectsBusy"], 3);  // a feather from every tap
  // Only a lower bound is checked for the rolls, unlike the feathers. The golden ones are counted
  // among all rolls, so their number can never be the larger.
  EXPECT_GE(tapped["toiletPapersBusy"], 1);
  EXPECT_LE(tapped["goldenToiletPapersBusy"], tapped["toiletPapersBusy"]);
  const nlohmann::json& later = run.dumps[2]["pools"];
  EXPECT_EQ(later["popOutEffectsBusy"], 0);
  EXPECT_EQ(later["toiletPapersBusy"], 0);  // every roll fell below the screen
}

TEST_F(HeadlessTest, AScriptedListAnswerFillsTheLeaderboardAndTheDumpShowsIt) {
  options.scene = "game";
  // The rank counts from zero: 1 marks the second row as the player's own and is shown as "Rank:
  // 2". The end time is in milliseconds: 3723000 is 3723 seconds, or 1 hour, 2 minutes and 3
  // seconds, shown as 01:02:03.
  const std::string answer =
      R"({"PlayerNames":["Ann","<b>Bo</b>"],"PlayerScores":["2500","1200"],"PlayerCountryCodes":["FR","XX"],)"
      R"("PlayerRank":1,"ResponseType":32,"ListEndTime":3723000})";
  const Outcome run = RunScript(
      "set secure Country_Code string DE\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n"
      "press LEADERBOARD\nframes 1\ndump\nanswer getleaderboard " +
      answer +
      "\nframes 1\ndump\n"
      "answer getleaderboard not json\nanswer getlist {}\n");

  // The script ends in an error, but lines take effect as they are read, so both dumps before it
  // were already printed and can be checked.
  EXPECT_EQ(run.code, ScenarioRunner::kBadScenario);
  EXPECT_THAT(run.err, HasSubstr("expected uploadsave|getbalance|getleaderboard TEXT"));
  ASSERT_EQ(run.dumps.size(), 2u);
  const nlohmann::json& loading = run.dumps[0]["leaderboard"];
  EXPECT_TRUE(loading["open"]);
  EXPECT_TRUE(loading["loading"]);
  EXPECT_EQ(loading["own"]["rank"], "Rank: -");
  const nlohmann::json& shown = run.dumps[1]["leaderboard"];
  EXPECT_FALSE(shown["loading"]);
  EXPECT_EQ(shown["timer"], "01:02:03");
  ASSERT_EQ(shown["rows"].size(), 2u);
  EXPECT_EQ(shown["rows"][0],
            (nlohmann::json{
                {"rank", "1"}, {"name", "Ann"}, {"score", "2,500"}, {"flag", "France"}, {"own", false}}));
  EXPECT_EQ(shown["rows"][1]["name"], "<b>Bo</b>");
  EXPECT_EQ(shown["rows"][1]["flag"], "UNKNOWN");
  EXPECT_TRUE(shown["rows"][1]["own"]);
  EXPECT_EQ(shown["own"]["rank"], "Rank: 2");
  // The player's own panel takes its flag from the stored country code DE, not from the answer,
  // whose row for the player has the unknown code XX.
  EXPECT_EQ(shown["own"]["flag"], "Germany");
}

struct BadLine {
  const char* line;
  const char* expected;  // part of the error message
};

// GoogleTest finds this by argument-dependent lookup and prints the scenario line as the
// parameter's value, instead of the raw bytes of the struct.
void PrintTo(const BadLine& bad, std::ostream* os) {
  *os << '"' << bad.line << '"';
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadScenarioTest : public HeadlessTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadScenarioTest, StopsWithTheLineNumberAndExitCodeTwo) {
  const Outcome run = RunScript(std::string("# a comment\nframes 1\n") + GetParam().line + "\ndump\n");

  EXPECT_EQ(run.code, ScenarioRunner::kBadScenario);
  EXPECT_THAT(run.err, HasSubstr("line 3: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().expected));
  EXPECT_TRUE(run.dumps.empty());  // nothing after the bad line ran
}

// The limits are one day: 86400 seconds, or 5184000 frames at 60 a second. 86401 and 5184001 lie
// just past them, and the twenty-digit count does not fit in 64 bits, so it must be refused and
// not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScenarioTest,
    ::testing::Values(
        BadLine{"jump 3", "unknown command 'jump'"}, BadLine{"wait", "wait: expected SECONDS"},
        BadLine{"wait -1", "wait: expected SECONDS"}, BadLine{"wait soon", "wait: expected SECONDS"},
        BadLine{"wait nan", "wait: expected SECONDS"},
        BadLine{"wait 1e30", "wait: expected SECONDS from 0 to 86400"},
        BadLine{"wait 1e12", "wait: expected SECONDS from 0 to 86400"},
        BadLine{"wait 86401", "wait: expected SECONDS from 0 to 86400"},
        BadLine{"frames 1.5", "frames: expected a count"},
        BadLine{"frames -1", "frames: expected a count N from 0 to 5184000"},
        BadLine{"frames 1e12", "frames: expected a count N from 0 to 5184000"},
        BadLine{"frames 5184001", "frames: expected a count N from 0"},
        BadLine{"frames 99999999999999999999", "frames: expected a count"},
        BadLine{"down 10", "down: expected X Y"}, BadLine{"move 1 2 thumb", "move: expected X Y [FINGER]"},
        BadLine{"tap 1 2 3", "tap: expected X Y"},
        BadLine{"set secure Key float 1", "set: expected secure|plain"},
        BadLine{"set cloud Key int 1", "set: expected secure|plain"},
        BadLine{"set plain Key int one", "set: expected an integer"},
        BadLine{"key space", "key: unknown key 'space'"}, BadLine{"drop x4", "drop: expected [x3|bonus]"},
        BadLine{"drop x3 bonus", "drop: expected [x3|bonus]"}, BadLine{"resume later", "resume: expected"},
        BadLine{"quit now", "quit: takes no arguments"}));

TEST_F(HeadlessTest, PressingAMissingButtonFails) {
  const Outcome run = RunScript("press NOPE\n");

  // The line is well formed but cannot be carried out, which gives a different exit code from a
  // line that cannot be read.
  EXPECT_EQ(run.code, ScenarioRunner::kFailed);
  EXPECT_THAT(run.err, HasSubstr("line 1: no button named 'NOPE'"));
}

TEST_F(HeadlessTest, SetWritesTheStores) {
  ASSERT_EQ(RunScript("set secure Coins int 42\nset plain PlayerName string Paper  Hero\n").code,
            ScenarioRunner::kOk);

  Engine& engine = runner->engine();
  EXPECT_EQ(engine.GetService<SecureStore>()->GetInt("Coins", 0), 42);
  // Both spaces survive: the string value is the rest of the line as written, not words joined
  // again with one space.
  EXPECT_EQ(engine.GetService<PlainStore>()->GetString("PlayerName"), "Paper  Hero");
}

// A wait is rounded up to whole frames: 0.05 seconds at 0.02 is 2.5 frames and runs 3, and 0.1 at
// 0.5 still runs 1. One second at 1/60, which a float cannot hold exactly, must give 60 and not
// 61.
TEST_F(HeadlessTest, WaitRunsWholeFramesOfDt) {
  const struct {
    float dt;
    const char* wait;
    std::uint64_t frames;
  } cases[] = {
      {1.0f / 60.0f, "wait 1", 60}, {0.02f, "wait 0.05", 3}, {0.1f, "wait 0", 0}, {0.5f, "wait 0.1", 1}};
  for (const auto& c : cases) {
    options.dt = c.dt;
    // A new runner is needed for each case, both to take up the new dt and to count frames from
    // zero again.
    runner.reset();
    ASSERT_EQ(RunScript(std::string(c.wait) + "\n").code, ScenarioRunner::kOk);
    EXPECT_EQ(runner->engine().time().frameCount, c.frames) << c.wait << " at dt " << c.dt;
  }
}

// By default the JSON library throws when it writes a string that is not valid UTF-8, so a bad
// name in a store or a script could otherwise end the dump. Here \xFF and \xFE each become one
// replacement character, \xC3 becomes one and leaves the "(" after it alone, and the cut-off pair
// \xE2\x82 becomes a single one.
TEST_F(HeadlessTest, TheDumpReplacesInvalidUtf8WhereverItComesFrom) {
  options.scene = "game";
  const std::string replacement = "\xEF\xBF\xBD";
  const Outcome run = RunScript(
      "set secure Name_Convert int 1\n"
      "set plain PlayerName string Bad\xFF\xFEName\n"
      "set secure Initialized int 1\n"
      "frames 2\n"
      "press SETTINGS\n"
      "set secure Country_Code string \xC3(\n"
      "frames 1\n"
      "dump Cut\xE2\x82\n");

  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 1u);
  const nlohmann::json& dump = run.dumps[0];
  EXPECT_EQ(dump["stored"]["PlayerName"], "Bad" + replacement + replacement + "Name");
  EXPECT_EQ(dump["stored"]["Country_Code"], replacement + "(");
  bool shown = false;  // the name field of the settings screen shows the stored name
  for (const auto& [object, text] : dump["texts"].items())
    shown = shown || text == "Bad" + replacement + replacement + "Name";
  EXPECT_TRUE(shown) << dump["texts"].dump();
  ASSERT_EQ(dump["active"].size(), 1u);
  EXPECT_EQ(dump["active"].begin().key(), "Cut" + replacement);
}

TEST_F(HeadlessTest, PausedGameRunsNoFramesWhileTheWallClockMoves) {
  ASSERT_EQ(RunScript("frames 3\n").code, ScenarioRunner::kOk);
  const double wallBefore = runner->engine().time().wallClock;

  ASSERT_EQ(RunScript("pause\nwait 10\nframes 60\nresume 100\n").code, ScenarioRunner::kOk);

  EXPECT_EQ(runner->engine().time().frameCount, 3u);
  EXPECT_FALSE(runner->engine().paused());
  // While paused, the waited 10 seconds and the 60 frames (1 second at the default step) still
  // move the wall clock, and resume adds its own 100. The tolerance covers rounding of the step.
  EXPECT_NEAR(runner->engine().time().wallClock, wallBefore + 10 + 1 + 100, 1e-3);
}

TEST_F(HeadlessTest, RunEndsWhenTheGameAsksToQuit) {
  ASSERT_EQ(RunScript("frames 1\n").code, ScenarioRunner::kOk);
  runner->engine().RequestQuit();

  // The request was made between two scripts, so the second one ends before its first frame and
  // before its dump, and still counts as a success.
  const Outcome run = RunScript("frames 5\ndump\n");

  EXPECT_EQ(run.code, ScenarioRunner::kOk);
  EXPECT_TRUE(run.dumps.empty());
  EXPECT_EQ(runner->engine().time().frameCount, 1u);
}

TEST_F(HeadlessTest, WithoutASceneItOpensAsTheAppDoesWithTheIntroThenTheGame) {
  options.scene = "";
  // The dumps fall at about 0.5, 3.9 and 5.9 seconds: during the intro, just past its 3.5 seconds,
  // and after the fade.
  const Outcome run = RunScript("frames 30\ndump\nwait 3.4\ndump\nwait 2\ndump\n");
  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(run.dumps[0]["scenes"], nlohmann::json::array({"splash"}));
  // Thirty frames give 29 steps of video time, because the first frame shows the video at zero.
  EXPECT_NEAR(run.dumps[0]["splash"]["videoTime"].get<double>(), 29.0 / 60.0, 1e-4);
  EXPECT_EQ(run.dumps[0]["splash"]["logo"], true);
  // Past 3.5 s of intro the game scene runs on top while the sound fades; then the splash is gone.
  EXPECT_EQ(run.dumps[1]["scenes"], nlohmann::json::array({"splash", "game"}));
  EXPECT_EQ(run.dumps[1]["splash"]["untilWhite"], true);
  EXPECT_LT(run.dumps[1]["splash"]["volume"].get<float>(), 0.9f);
  EXPECT_EQ(run.dumps[2]["scenes"], nlohmann::json::array({"game"}));
  EXPECT_FALSE(run.dumps[2].contains("splash"));
  EXPECT_TRUE(run.dumps[2].contains("game")) << "the game controller runs";
}

TEST_F(HeadlessTest, ATapSkipsTheIntro) {
  options.scene = "splash";
  const Outcome run = RunScript("wait 1\ntap 540 960\nframes 1\ndump\n");
  ASSERT_EQ(run.code, ScenarioRunner::kOk) << run.err;
  ASSERT_EQ(run.dumps.size(), 1u);
  // The tap comes after one second, long before the intro would end by itself, so only the skip
  // can have brought up the game scene.
  EXPECT_EQ(run.dumps[0]["scenes"], nlohmann::json::array({"splash", "game"}));
  EXPECT_EQ(run.dumps[0]["splash"]["selfSkipped"], true);
  EXPECT_EQ(run.dumps[0]["splash"]["untilWhite"], false);
}

TEST_F(HeadlessTest, UnknownSceneIsABadArgument) {
  options.scene = "nowhere";
  const Outcome run = RunScript("dump\n");
  EXPECT_EQ(run.code, ScenarioRunner::kBadScenario);
  EXPECT_THAT(run.err, HasSubstr("unknown scene 'nowhere'"));
}

TEST(CommandLineTest, ReadsOptionsAndRejectsBadOnes) {
  std::string error;
  const auto line = ParseCommandLine({"--data", "/tmp/q", "--seed", "7", "--dt", "0.05", "--screen",
                                      "720x1280", "--scene", "demo", "--scenario", "-"},
                                     error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->options.dataDir, "/tmp/q");
  EXPECT_EQ(line->options.seed, 7u);
  EXPECT_FLOAT_EQ(line->options.dt, 0.05f);
  EXPECT_EQ(line->options.screen, glm::vec2(720.0f, 1280.0f));
  EXPECT_EQ(line->options.scene, "demo");
  EXPECT_EQ(line->scenario, "-");

  // Each list breaks one rule: a zero or unreadable step, a screen without a height or with a
  // width of 0, a negative seed, an unknown option, and an option without its value.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--dt", "0"},
                                              {"--dt", "fast"},
                                              {"--screen", "720"},
                                              {"--screen", "0x5"},
                                              {"--seed", "-1"},
                                              {"--bogus", "1"},
                                              {"--scene"}}) {
    EXPECT_FALSE(ParseCommandLine(bad, error)) << bad[0];
  }
}

// The built driver, fed a scenario on standard input.
struct Spawned {
  int code;
  std::string out;
};

// Options given by the caller replace the default list entirely, so a caller that passes its own
// no longer gets the demo scene unless it asks for it.
Spawned SpawnDriver(const std::string& script, std::vector<std::string> options = {"--scene", "demo"}) {
  testing::DriverProcess driver(QUENVALE_HEADLESS_EXECUTABLE, {}, std::move(options));
  driver.Send(script);
  Spawned result{-1, {}};
  result.code = driver.Finish(&result.out);
  return result;
}

TEST(HeadlessBinaryTest, RunsAScenarioFromStandardInput) {
  const Spawned ok = SpawnDriver(ReadFile(kSample));
  ASSERT_EQ(ok.code, 0);
  std::istringstream lines(ok.out);
  std::string last;
  // Only the last line is kept, which is the final dump, taken after all of the sample's taps.
  for (std::string line; std::getline(lines, line);)
    last = line;
  EXPECT_EQ(nlohmann::json::parse(last)["texts"]["Counter"], "3");

  EXPECT_EQ(SpawnDriver("frames 1\nfly away\n").code, 2);
}

TEST(HeadlessBinaryTest, HelpListsTheCommandsAsTheReadmeDoes) {
  const Spawned help = SpawnDriver("", {"--help"});
  EXPECT_EQ(help.code, 0);
  const std::string commands = scenario::CommandHelp(scenario::BuiltInCommands());
  for (const scenario::ScenarioCommand& command : scenario::BuiltInCommands())
    EXPECT_THAT(commands, HasSubstr("\n  " + command.name)) << "every command has its line";
  // The command list must be the very end of the help text and must also stand word for word in
  // the README's text block, so a command that is added or reworded needs the README changed with
  // it.
  EXPECT_TRUE(help.out.ends_with(commands)) << help.out;
  EXPECT_THAT(ReadFile(std::filesystem::path(QUENVALE_SOURCE_DIR) / "README.md"),
              HasSubstr("```text\n" + commands + "```\n"))
      << "the README lists the driver's commands as quenvale-headless --help prints them";
}

}  // namespace
}  // namespace quenvale::headless
