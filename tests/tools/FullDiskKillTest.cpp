// Kill -9 during purchases on a disk that fills up and empties again: a driver earns paper and buys over
// and over on a small tmpfs of the test's own while the test fills the disk, frees it, or both, at random
// moments, and kills the driver at another. The stored levels must have been paid for exactly, whatever
// reached the disk: no payment without its level (paid for nothing), no level without its payment.
//
// QUENVALE_KILL_TRIALS sets the number of trials (200 by default).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "support/DriverProcess.h"
#include "support/GameFixture.h"
#include "support/PrivateDisk.h"
#include "support/StoredGame.h"

namespace quenvale {
namespace {

enum class DiskPlan { Free, FullThroughout, FillsDuringPlay, FreedDuringPlay };

void PlayAndKillOnAChangingDisk(const std::filesystem::path& data, testing::PrivateTmpfs& disk) {
  ASSERT_NO_FATAL_FAILURE(testing::StartWithPaper(data));
  const std::string script = testing::TapAndBuyScript();
  const std::chrono::microseconds span = testing::MeasureScript(data, script);

  const int trials = testing::KillTrials(200);
  int torn = 0;
  int paidForNothing = 0;
  int fullTrials = 0;
  int maxBought = 0;
  int unchangedWhileFull = 0;  // trials whose play on a full disk stored nothing new
  int boughtBefore = testing::ReadStoredGame(data).bought;
  std::mt19937 random(20270103);
  for (int trial = 0; trial < trials; ++trial) {
    const auto plan = static_cast<DiskPlan>(trial % 4);
    fullTrials += plan != DiskPlan::Free ? 1 : 0;
    const auto moment = [&] {
      return std::chrono::microseconds(
          std::uniform_int_distribution<std::int64_t>(0, std::max<std::int64_t>(span.count(), 1))(random));
    };
    const std::chrono::microseconds changeAt = moment();
    const std::chrono::microseconds killAt = moment();
    if (plan == DiskPlan::FullThroughout || plan == DiskPlan::FreedDuringPlay)
      disk.Fill();
    {
      testing::DriverProcess player(QUENVALE_HEADLESS_EXECUTABLE, data, {"--seed", std::to_string(trial)});
      ASSERT_FALSE(player.Dump().is_null()) << "trial " << trial << ": the driver did not start";
      std::thread change;
      if (plan == DiskPlan::FillsDuringPlay || plan == DiskPlan::FreedDuringPlay) {
        change = std::thread([&disk, plan, changeAt] {
          std::this_thread::sleep_for(changeAt);
          if (plan == DiskPlan::FillsDuringPlay)
            disk.Fill();
          else
            disk.Free();
        });
      }
      player.Send(script);
      std::this_thread::sleep_for(killAt);
      player.Kill();
      if (change.joinable())
        change.join();
    }
    disk.Free();

    const testing::StoredGame now = testing::ReadStoredGame(data);
    ASSERT_TRUE(now.readable) << "trial " << trial;
    maxBought = std::max(maxBought, now.bought);
    unchangedWhileFull += plan == DiskPlan::FullThroughout && now.bought == boughtBefore ? 1 : 0;
    boughtBefore = now.bought;
    const BigRational gap =
        now.paper - (now.lifetime - testing::PaidFor(now.levels) - testing::PaidForSkins(now.skins));
    if (gap <= -1) {
      ++paidForNothing;
      ADD_FAILURE() << "trial " << trial << ": paid for nothing, paper " << now.paper.ToString()
                    << ", lifetime " << now.lifetime.ToString() << ", levels bought " << now.bought;
    } else if (gap >= 1) {
      ++torn;
      ADD_FAILURE() << "trial " << trial << ": a level without its payment, paper " << now.paper.ToString();
    }
  }
  std::cout << "full-disk kill -9 trials: " << trials << " (" << fullTrials
            << " with a full disk), torn: " << torn << ", paid for nothing: " << paidForNothing
            << ", levels bought: " << maxBought
            << ", full-disk trials that stored nothing: " << unchangedWhileFull << "\n";
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(paidForNothing, 0);
  EXPECT_GT(maxBought, trials / 2) << "the kills fall inside the purchases";
  EXPECT_GT(unchangedWhileFull, 0) << "the full disk kept some purchases from being stored";
}

TEST(FullDiskKill, NoTrialTearsAPurchaseOrPaysForNothing) {
  if (!testing::InPrivateMounts())
    return testing::RerunInPrivateMounts();
  // A driver that ends early fails its trial instead of ending the test on the next line sent to it.
  std::signal(SIGPIPE, SIG_IGN);
  const std::filesystem::path data = testing::FreshFolder("full-disk-kill");
  {
    testing::PrivateTmpfs disk(data, "8m");
    PlayAndKillOnAChangingDisk(data, disk);
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

}  // namespace
}  // namespace quenvale
