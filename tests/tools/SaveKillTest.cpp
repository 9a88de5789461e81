// Kill -9 over the whole save path: a driver plays (taps, long waits over the five-second saves, pauses and
// resumes) on one data folder and is killed at a random moment; a second driver then reads the save back.
// Progress that was saved must never go missing, and what is read must be one whole save: the paper and
// the lifetime total move together with every tap, so a save torn between them shows.
//
// QUENVALE_KILL_TRIALS sets the number of trials (500 by default).

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/BigRational.h"
#include "support/DriverProcess.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

int TrialCount() {
  const char* text = std::getenv("QUENVALE_KILL_TRIALS");
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : 500;
}

// A stretch of play that saves often: taps, waits across the five-second tick, pauses and resumes.
std::string PlayScript(std::mt19937& random) {
  std::string lines;
  std::uniform_int_distribution<int> kind(0, 3);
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
      default:
        lines += "pause\nresume 30\n";
        break;
    }
  }
  return lines;
}

struct SavedGame {
  bool readable = false;
  BigRational paper;
  BigRational lifetime;
  std::string playerId;
};

SavedGame ReadBack(const std::filesystem::path& data) {
  testing::DriverProcess reader(QUENVALE_HEADLESS_EXECUTABLE, data);
  reader.Send("frames 1\n");
  const nlohmann::json dump = reader.Dump();
  SavedGame saved;
  if (dump.is_null() || !dump.contains("stored"))
    return saved;
  const nlohmann::json& stored = dump["stored"];
  saved.readable = true;
  saved.paper = BigRational::Parse(stored.value("TotalPaperCount", "0"));
  saved.lifetime = BigRational::Parse(stored.value("OverallPaperCount", "0"));
  saved.playerId = stored.value("UniquePlayerID", "");
  return saved;
}

TEST(SaveKill, NoTrialLosesOrTearsASave) {
  const std::filesystem::path data = testing::FreshFolder("kill");
  {
    testing::DriverProcess first(QUENVALE_HEADLESS_EXECUTABLE, data);
    first.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n" + std::string("tap 540 1040\n") +
               "pause\nresume 1\n");
    ASSERT_TRUE(first.Dump()["game"]["initialized"]);
  }
  SavedGame last = ReadBack(data);
  ASSERT_TRUE(last.readable);
  ASSERT_FALSE(last.playerId.empty());

  const int trials = TrialCount();
  int lost = 0;
  int torn = 0;
  std::mt19937 random(20261223);
  for (int trial = 0; trial < trials; ++trial) {
    {
      testing::DriverProcess player(QUENVALE_HEADLESS_EXECUTABLE, data, {"--seed", std::to_string(trial)});
      player.Send(PlayScript(random));
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(random)));
      player.Kill();
    }
    const SavedGame now = ReadBack(data);
    const bool whole = now.readable && now.paper == now.lifetime && now.playerId == last.playerId;
    if (!whole) {
      ++torn;
      ADD_FAILURE() << "trial " << trial << ": the save read back is not whole";
    } else if (now.paper < last.paper) {
      ++lost;
      ADD_FAILURE() << "trial " << trial << ": saved paper went from " << last.paper.ToString() << " to "
                    << now.paper.ToString();
    }
    if (whole)
      last = now;
  }
  std::cout << "kill -9 trials: " << trials << ", lost: " << lost << ", torn: " << torn
            << ", paper kept at the end: " << last.paper.ToString() << "\n";
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(torn, 0);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
