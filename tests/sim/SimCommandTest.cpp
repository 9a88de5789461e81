// The simulator's command line and balance files: what it accepts, and a clear refusal with exit code 2.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/SimOptions.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::sim {
namespace {

TEST(SimCommand, ReadsEveryOption) {
  const ParsedCommand parsed =
      ParseSimCommand({"--balance", "b.json", "--hours", "168", "--taps-per-second", "7.5", "--strategy",
                       "payback", "--away", "8", "--drops", "off", "--boosters", "off", "--out", "dir"});
  // Stops the test here on a refusal, since the next line dereferences the optional command.
  ASSERT_TRUE(parsed.command) << parsed.error;
  const SimCommand& command = *parsed.command;
  EXPECT_EQ(command.balanceFile, "b.json");
  EXPECT_EQ(command.out, "dir");
  EXPECT_EQ(command.play.hours, 168.0);
  EXPECT_EQ(command.play.tapsPerSecond, 7.5);
  EXPECT_EQ(command.play.strategy, Strategy::Payback);
  EXPECT_EQ(command.play.awayHoursPerDay, 8.0);
  EXPECT_FALSE(command.play.drops);
  EXPECT_FALSE(command.play.boosters);
}

TEST(SimCommand, RefusesWhatIsOutOfRangeOrUnknown) {
  // Each inner list is one whole command line. 8785 is one hour more than a leap year has (366 x
  // 24 = 8784), 1e400 is beyond the range of a double, and 12h starts as a number but has text
  // left over. The last three lack a value, an option known by that name, and the leading dashes.
  const std::vector<std::vector<std::string>> bad = {
      {"--hours", "0"},
      {"--hours", "-1"},
      {"--hours", "8785"},
      {"--hours", "nan"},
      {"--hours", "inf"},
      {"--hours", "1e400"},
      {"--hours", "12h"},
      {"--taps-per-second", "-1"},
      {"--taps-per-second", "1001"},
      {"--strategy", "greedy"},
      {"--away", "24"},
      {"--away", "-0.5"},
      {"--drops", "yes"},
      {"--hours"},
      {"--frobnicate", "1"},
      {"stray"},
  };
  for (const auto& args : bad) {
    const ParsedCommand parsed = ParseSimCommand(args);
    EXPECT_FALSE(parsed.command) << args[0];
    EXPECT_FALSE(parsed.error.empty()) << args[0];
  }
}

TEST(SimCommand, RefusesBalanceFilesThatAreNoBalance) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("quenvale-sim-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  BalanceResponse shortCost = *ReadBalanceResponse(BuiltInBalanceText());
  shortCost.Cost.pop_back();
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything loads it.
  std::ofstream(dir / "short.json") << WriteBalanceResponse(shortCost);
  std::ofstream(dir / "text.json") << "server_error";
  // 2 << 20 is 2097152 spaces, a file of 2 MiB with no JSON value in it.
  std::ofstream(dir / "big.json") << std::string(2 << 20, ' ');
  // Values the game's checks let through but no run can be played with.
  const auto write = [&](const char* name, auto change) {
    // Starts from a fresh built-in balance each time, so a file differs from it only by its own
    // change.
    BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
    change(balance);
    std::ofstream(dir / name) << WriteBalanceResponse(balance);
  };
  write("growth.json", [](BalanceResponse& b) { b.Cost_increase = -1.22f; });
  write("chance.json", [](BalanceResponse& b) { b.Chance_item_drop = 2.0f; });
  write("gap.json", [](BalanceResponse& b) { b.Time_difference_between_bonus_min_in_seconds = -55; });
  write("factor.json", [](BalanceResponse& b) { b.Toilet_paper_package_bonus_factor_array[3] = -1.0f; });
  // No file is written for missing.json, so that case covers a path that cannot be opened.
  for (const char* name : {"short.json", "text.json", "big.json", "missing.json", "growth.json",
                           "chance.json", "gap.json", "factor.json"}) {
    const LoadedBalance loaded = LoadBalance(dir / name);
    EXPECT_FALSE(loaded.balance) << name;
    EXPECT_NE(loaded.error.find(name), std::string::npos) << loaded.error;
  }
  EXPECT_TRUE(LoadBalance("").balance) << "the built-in balance";

  // The program says why on stderr and exits with 2, writing nothing.
  const std::string sim = QUENVALE_SIM_EXECUTABLE;
  for (const std::string& args : {"--balance '" + (dir / "short.json").string() + "'",
                                  std::string("--hours 0"), std::string("--strategy greedy")}) {
    // The quotes keep paths with spaces whole in the shell, and 2> empties the err file on each
    // turn, so the message read below belongs to this run alone.
    const std::string command = "'" + sim + "' " + args + " --out '" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code. A program the shell cannot find gives 127
    // and fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    std::ifstream err(dir / "err");
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so an empty message
    // fails as well.
    EXPECT_EQ(message.rfind("quenvale-sim: ", 0), 0u) << message;
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "progression.csv")) << args;
  }
  // A failed EXPECT does not leave the test, so the folder is removed after failures too.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quenvale::sim
