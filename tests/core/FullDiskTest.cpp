// A disk that fills up under a running game: purchases change nothing unless they reach the disk, the
// player is told once, play goes on from memory, and saving comes back by itself with the space.

#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/SaveHealth.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "support/PrivateDisk.h"

namespace quenvale {
namespace {

using testing::GameFixture;

int LinesSaying(GameFixture& f, const std::string& text) {
  int lines = 0;
  for (const LogEntry& entry : f.engine().log().entries())
    lines += entry.message == text ? 1 : 0;
  return lines;
}

TEST(FullDisk, APurchaseThatCannotBeSavedChangesNothingAndSavingResumesWithTheSpace) {
  if (!testing::InPrivateMounts())
    return testing::RerunInPrivateMounts();
  GameFixture f;
  testing::PrivateTmpfs disk(f.folder(), "4m");
  f.beforeStart = [](SecureStore& secure, PlainStore&) { secure.SetString(keys::TotalPaperCount, "1000"); };
  f.Start();
  GameManager& game = f.game();
  game.SaveGameState();
  GameObject& notice = *f.Find("SaveFailedNotice");
  const Text& line = *f.Find("SaveFailedText")->GetComponent<Text>();
  ASSERT_FALSE(notice.activeSelf());

  disk.Fill();
  // Purchases and saves until one is refused: a write that fits in space the store already holds may
  // still reach the disk, and then it is whole.
  int refused = 0;
  for (int attempt = 0; attempt < 20 && refused == 0; ++attempt) {
    const BigRational paper = game.totalToiletPaperCount;
    const int hands = game.shop().Level(1);
    const bool bought = (game.OnShopButtonPressed(1), game.shop().Level(1) != hands);
    if (bought) {
      EXPECT_LT(game.totalToiletPaperCount, paper);
      EXPECT_EQ(f.secure().GetInt(keys::ItemLevel(1), 0), hands + 1);
      continue;
    }
    ++refused;
    EXPECT_EQ(game.totalToiletPaperCount, paper) << "nothing paid for a purchase that was not stored";
    EXPECT_EQ(game.handClickerCount, hands);
    EXPECT_EQ(f.secure().GetInt(keys::ItemLevel(1), 0), hands);
  }
  ASSERT_EQ(refused, 1) << "the full disk refused no purchase";
  EXPECT_TRUE(notice.activeInHierarchy());
  EXPECT_EQ(line.text(), kDiskFullNotice);

  // Play goes on from memory; the periodic saves fail on, and the player is not told again.
  const BigRational before = game.totalToiletPaperCount;
  f.TapRoll();
  f.Wait(11.0f);
  EXPECT_GT(game.totalToiletPaperCount, before);
  EXPECT_EQ(LinesSaying(f, kDiskFullNotice), 1);
  EXPECT_TRUE(notice.activeInHierarchy());

  disk.Free();
  f.Wait(6.0f);  // the next periodic save
  EXPECT_FALSE(notice.activeInHierarchy());
  EXPECT_EQ(BigRational::Parse(f.secure().GetString(keys::TotalPaperCount, "")), game.totalToiletPaperCount);
  const int hands = game.shop().Level(1);
  game.OnShopButtonPressed(1);
  EXPECT_EQ(f.secure().GetInt(keys::ItemLevel(1), 0), hands + 1);
}

// A start on a disk already full: the store still opens, the game plays on from memory, the player is
// told, and the save reaches the disk once there is room.
TEST(FullDisk, AStartOnAFullDiskPlaysOnAndSavesOnceThereIsRoom) {
  if (!testing::InPrivateMounts())
    return testing::RerunInPrivateMounts();
  GameFixture f;
  testing::PrivateTmpfs disk(f.folder(), "4m");
  f.beforeStart = [](SecureStore& secure, PlainStore&) { secure.SetString(keys::TotalPaperCount, "500"); };
  f.Start();
  f.Stop();  // a clean end: the log and its index beside the file are gone
  f.beforeStart = nullptr;
  disk.Fill();
  f.Start();
  GameManager& game = f.game();
  ASSERT_TRUE(game.initialized);
  EXPECT_EQ(game.totalToiletPaperCount, 500);
  f.TapRoll();
  f.Wait(6.0f);
  EXPECT_GT(game.totalToiletPaperCount, 500);
  EXPECT_TRUE(f.Find("SaveFailedNotice")->activeInHierarchy());

  disk.Free();
  f.Wait(6.0f);
  EXPECT_FALSE(f.Find("SaveFailedNotice")->activeInHierarchy());
  const BigRational played = game.totalToiletPaperCount;
  f.Restart();
  EXPECT_EQ(f.game().totalToiletPaperCount, played);
}

}  // namespace
}  // namespace quenvale
