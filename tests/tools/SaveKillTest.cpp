// Kill -9 over the whole save path: a driver plays on one data folder (taps, waits across the five-second
// saves, purchases, pauses and resumes, exports) and is killed at a random moment; a second driver then
// reads the save back. What was saved must never go missing, and what is read must be one whole save: the
// paper left is the paper earned minus the price of every stored level, so a save torn between the
// amounts, or between an amount and a level, shows.
//
// QUENVALE_KILL_TRIALS overrides the number of trials (500 by default).

#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/DriverProcess.h"
#include "support/GameFixture.h"
#include "support/StoredGame.h"

namespace quenvale {
namespace {

// A stretch of play that saves in every way the game does.
std::string PlayScript(std::mt19937& random, const std::filesystem::path& exportFile) {
  std::string lines;
  std::uniform_int_distribution<int> kind(0, 5);
  for (int chunk = 0; chunk < 40; ++chunk) {
    switch (kind(random)) {
      case 0:
      case 1:
        for (int i = std::uniform_int_distribution<int>(1, 6)(random); i > 0; --i)
          lines += "tap 540 1040\nwait 0.05\n";
        break;
      case 2:
        lines += "wait " + std::to_string(std::uniform_int_distribution<int>(1, 6)(random)) + "\n";
        break;
      case 3:
        lines += "shop " + std::to_string(std::uniform_int_distribution<int>(0, 1)(random)) + "\n";
        break;
      case 4:
        lines += "export " + exportFile.string() + "\n";
        break;
      default:
        lines += "pause\nresume 30\n";
        break;
    }
  }
  return lines;
}

TEST(SaveKill, NoTrialLosesOrTearsASave) {
  const std::filesystem::path data = testing::FreshFolder("kill");
  const std::filesystem::path exportFile = data / "export.txt";
  {
    testing::DriverProcess first(QUENVALE_HEADLESS_EXECUTABLE, data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\ntap 540 1040\npause\nresume 1\n");
    ASSERT_TRUE(first.Dump()["game"]["initialized"]);
  }
  testing::StoredGame last = testing::ReadStoredGame(data);
  ASSERT_TRUE(last.readable);
  ASSERT_FALSE(last.playerId.empty());

  std::mt19937 random(20261223);
  const std::chrono::microseconds span = testing::MeasureScript(data, PlayScript(random, exportFile));
  last = testing::ReadStoredGame(data);
  const int trials = testing::KillTrials(500);
  int lost = 0;
  int torn = 0;
  for (int trial = 0; trial < trials; ++trial) {
    testing::PlayAndKill(data, PlayScript(random, exportFile), random, span,
                         {"--seed", std::to_string(trial)});
    const testing::StoredGame now = testing::ReadStoredGame(data);
    const bool whole = testing::PaidExactly(now) && now.playerId == last.playerId;
    if (!whole) {
      ++torn;
      ADD_FAILURE() << "trial " << trial << ": the save read back is not whole (paper "
                    << now.paper.ToString() << ", lifetime " << now.lifetime.ToString() << ", levels "
                    << now.bought << ")";
    } else if (now.lifetime < last.lifetime || now.bought < last.bought) {
      ++lost;
      ADD_FAILURE() << "trial " << trial << ": the saved lifetime total went from "
                    << last.lifetime.ToString() << " to " << now.lifetime.ToString() << ", levels from "
                    << last.bought << " to " << now.bought;
    }
    if (whole)
      last = now;
  }
  std::cout << "kill -9 trials: " << trials << ", lost: " << lost << ", torn: " << torn
            << "; kept at the end: lifetime " << last.lifetime.ToString() << ", levels " << last.bought
            << "\n";
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_GT(last.bought, 0) << "purchases were part of the play";
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
