// Kill -9 during the partner-event reset: a store holding a player's progress and the reset mark is opened by
// a driver that starts as the app does, with the splash scene, which resets the progress in its first
// frame; the driver is killed at a random moment of that frame. The store read back must hold either the
// whole old progress or the whole reset, never a player with the levels gone and the paper kept (or the
// reverse), and a reset must store the round the player joined, which the mark carries. A driver started
// again after each kill must then hold the whole reset with that round: a relaunch neither loses the round
// nor resets again.
//
// QUENVALE_KILL_TRIALS sets the number of trials (200 by default).

#include <array>
#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "scene/GameServices.h"
#include "support/GameFixture.h"
#include "support/StoredGame.h"

namespace quenvale {
namespace {

// The keys the reset writes, as text.
struct ResetKeys {
  std::array<std::string, testing::kShopItems> levels;
  std::string paper;
  std::string lifetime;
  std::string old;
  std::string round;
  std::string joining;  // the round the mark carries, until the reset is done

  static ResetKeys Read(SecureStore& store) {
    ResetKeys keys;
    for (int item = 0; item < testing::kShopItems; ++item)
      keys.levels[item] = store.GetString(keys::ItemLevel(item), "absent");
    keys.paper = store.GetString(keys::TotalPaperCount, "absent");
    keys.lifetime = store.GetString(keys::OverallPaperCount, "absent");
    keys.old = store.GetString(keys::OLD, "absent");
    keys.round = store.GetString(keys::Last_Stellix_Event_Counter, "absent");
    keys.joining = store.GetString(keys::Pending_Stellix_Event_Counter, "absent");
    return keys;
  }
  bool operator==(const ResetKeys&) const = default;
  // The progress alone: levels, paper and the upload floor, without the round.
  bool SameProgress(const ResetKeys& other) const {
    return levels == other.levels && paper == other.paper && lifetime == other.lifetime && old == other.old;
  }
  static constexpr int kKeys = testing::kShopItems + 5;
  // How many keys equal other's.
  int Matching(const ResetKeys& other) const {
    int same = paper == other.paper;
    same += lifetime == other.lifetime;
    same += old == other.old;
    same += round == other.round;
    same += joining == other.joining;
    for (int item = 0; item < testing::kShopItems; ++item)
      same += levels[item] == other.levels[item];
    return same;
  }
};

constexpr int kRoundBefore = 41;
constexpr int kRoundJoined = 42;

// A player's progress in the round before, with the reset asked for as the reset button asks for it, the
// round joined with the mark; every key differs from its reset value.
ResetKeys WriteProgressAndMark(const std::filesystem::path& data, int trial) {
  GameServices services(data);
  SecureStore& store = *services.secure;
  ResetKeys progress;
  store.Transaction([&] {
    for (int item = 0; item < testing::kShopItems; ++item) {
      const int level = 1 + (item + trial) % 9;
      store.SetInt(keys::ItemLevel(item), level);
    }
    store.SetString(keys::TotalPaperCount, std::to_string(1000003 + trial));
    store.SetString(keys::OverallPaperCount, std::to_string(2000003 + trial));
    store.SetString(keys::OLD, std::to_string(2000003 + trial));
    store.SetInt(keys::Last_Stellix_Event_Counter, kRoundBefore);
    store.SetInt(keys::RESET, 1);
    store.SetInt(keys::Pending_Stellix_Event_Counter, kRoundJoined);
  });
  return ResetKeys::Read(store);
}

ResetKeys ReadBack(const std::filesystem::path& data) {
  GameServices services(data);
  return ResetKeys::Read(*services.secure);
}

TEST(ResetKill, NoTrialLeavesAHalfResetPlayerOrTheWrongRound) {
  const std::filesystem::path data = testing::FreshFolder("reset-kill");
  // The driver's process has heard of no round: the round joined can only come from the store.
  ResetKeys reset;
  reset.levels.fill("0");
  reset.paper = reset.lifetime = reset.old = "0";
  reset.round = std::to_string(kRoundJoined);
  reset.joining = "absent";

  const std::vector<std::string> splash = {"--scene", "splash"};
  const std::string script = "frames 1\n";
  WriteProgressAndMark(data, 0);
  const std::chrono::microseconds span = testing::MeasureScript(data, script, splash);
  EXPECT_EQ(ReadBack(data), reset) << "a whole first frame resets everything";

  const int trials = testing::KillTrials(200);
  int half = 0;
  int kept = 0;
  int cleared = 0;
  int wrongRound = 0;
  int relaunchedWrong = 0;
  std::mt19937 random(20261224);
  for (int trial = 0; trial < trials; ++trial) {
    const ResetKeys before = WriteProgressAndMark(data, trial);
    testing::PlayAndKill(data, script, random, span, splash);
    const ResetKeys after = ReadBack(data);
    if (after == before) {
      ++kept;
    } else if (after == reset) {
      ++cleared;
    } else if (after.SameProgress(reset)) {
      ++wrongRound;
      ADD_FAILURE() << "trial " << trial << ": progress reset, round " << after.round << " (joining "
                    << after.joining << ")";
    } else {
      ++half;
      ADD_FAILURE() << "trial " << trial << ": " << after.Matching(reset) << " of " << ResetKeys::kKeys
                    << " keys reset, " << after.Matching(before) << " kept (paper " << after.paper
                    << ", item 0 level " << after.levels[0] << ")";
    }

    // The app opened again, as its owner would after the kill.
    testing::MeasureScript(data, script, splash);
    if (const ResetKeys relaunched = ReadBack(data); relaunched != reset) {
      ++relaunchedWrong;
      ADD_FAILURE() << "trial " << trial << " relaunched: " << relaunched.Matching(reset) << " of "
                    << ResetKeys::kKeys << " keys reset, round " << relaunched.round;
    }
  }
  std::cout << "reset kill -9 trials: " << trials << ", kept whole: " << kept << ", reset whole: " << cleared
            << ", half reset: " << half << ", wrong round: " << wrongRound
            << ", wrong after a relaunch: " << relaunchedWrong << "\n";
  EXPECT_EQ(half, 0);
  EXPECT_EQ(wrongRound, 0);
  EXPECT_EQ(relaunchedWrong, 0);
  // Kills fell before the reset and after it, so their moments span the writing of it.
  EXPECT_GT(kept, 0);
  EXPECT_GT(cleared, 0);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace quenvale
