#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "support/GameFixture.h"
#include "wire/Limits.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// One key of each kind the game keeps, and the plain key of the player's name.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = {
      keys::TotalPaperCount,
      keys::OverallPaperCount,
      keys::ItemLevel(0),
      keys::ItemLevel(1),
      keys::ItemLevel(5),
      keys::ItemLevel(40),
      keys::Ad_Timer,
      keys::Ad_Multiplicator,
      keys::SOUNDS_ENABLED,
      keys::SkinUnlocked(3),
      keys::Active_Background_Index,
      keys::Active_ToiletPaper_Index,
      keys::Clicks_Per_Second_Lock,
      keys::LastTimeOpen,
      keys::Overall_Playtime,
      keys::Last_Running_Version,
      keys::Country_Code,
      keys::Balance,
      keys::Flag_Index,
      keys::Last_Stellix_Event_Counter,
      keys::PlayerName,
  };
  return keys;
}

const std::vector<std::string>& HostileValues() {
  static const std::vector<std::string> values = {
      "-1000000",  "-1", "0", "2000000000", "99999999999999999999999", "NaN", "", std::string(1 << 20, '7'),
      "\xFF\xC3(",
  };
  return values;
}

// Every start on a store with one hostile value comes up, and no purchase raises the paper count or makes
// production negative.
TEST(StoredValueFuzz, NoStoredValueBreaksAStartOrMakesPaper) {
  for (const std::string& key : Keys()) {
    for (const std::string& value : HostileValues()) {
      SCOPED_TRACE(key + " = " + value.substr(0, 30) + (value.size() > 30 ? "..." : ""));
      GameFixture f;
      f.beforeStart = [&](SecureStore& secure, PlainStore& plain) {
        secure.SetString(keys::TotalPaperCount, "1000000000");
        if (key == keys::PlayerName)
          plain.SetString(key, value);
        else
          secure.SetString(key, value);
      };
      f.Start();
      GameManager& game = f.game();
      ASSERT_TRUE(game.initialized);
      f.Frames(3);
      for (const int row : {0, 1, 2, 3, 10003, 10000}) {
        const BigRational before = game.totalToiletPaperCount;
        game.OnShopButtonPressed(row);
        ASSERT_LE(game.totalToiletPaperCount, before) << "row " << row;
      }
      f.Frames(3);
      EXPECT_GE(game.additionalBoostersPerSecond, 0);
      EXPECT_GE(game.handClickerCount, 0);
      EXPECT_LE(game.handClickerCount, kMaxShopLevel + 1);
      EXPECT_GE(game.boosters().adMultiplicator(), 1);
      EXPECT_LE(game.boosters().adMultiplicator(), 3);
      EXPECT_GE(game.shop().Level(0), 0);
      f.Pause();
    }
  }
}

// The hands of a huge stored level are a count, not objects: the start adds the drawn ones alone.
TEST(StoredValueFuzz, AHugeHandLevelIsClampedAndOnlyTheDrawnHandsAreMade) {
  GameFixture f;
  f.beforeStart = [](SecureStore& secure, PlainStore&) { secure.SetInt(keys::ItemLevel(1), 2000000000); };
  f.Start();
  EXPECT_EQ(f.game().handClickerCount, kMaxShopLevel);
  EXPECT_EQ(f.game().handBoosters.size(), static_cast<std::size_t>(GameManager::MAX_HAND_OBJECTS));
  EXPECT_EQ(f.game().shop().Level(1), kMaxShopLevel);
}

// At the highest level an item is no longer sold: a level above it would read back as the highest, and
// the paper would be gone for nothing.
TEST(StoredValueFuzz, AtTheHighestLevelAnItemIsNoLongerSold) {
  GameFixture f;
  f.beforeStart = [](SecureStore& secure, PlainStore&) {
    secure.SetInt(keys::ItemLevel(2), kMaxShopLevel);
    secure.SetString(keys::TotalPaperCount, "1" + std::string(4000, '0'));  // more than that level's price
  };
  f.Start();
  GameManager& game = f.game();
  ASSERT_GT(game.totalToiletPaperCount, game.shop().ItemPrice(2, kMaxShopLevel));
  const BigRational paper = game.totalToiletPaperCount;
  game.OnShopButtonPressed(2);
  EXPECT_EQ(game.totalToiletPaperCount, paper);
  EXPECT_EQ(f.secure().GetInt(keys::ItemLevel(2), 0), kMaxShopLevel);
  EXPECT_EQ(game.shop().ItemPrice(0, -1000000), game.shop().ItemPrice(0, 0))
      << "no level below zero reaches the table";
}

TEST(StoredValueFuzz, HandsAddedAtOnceEndWhereHandsAddedOneByOneEnd) {
  for (const int count : {1, 431, 432, 433, 468, 469, 1000, 10000}) {
    SCOPED_TRACE(count);
    GameFixture one;
    one.Start();
    GameFixture all;
    all.Start();
    for (int k = 0; k < count; ++k)
      one.game().AddBoosterHand();
    all.game().AddBoosterHands(BigRational(count));
    EXPECT_EQ(all.game().handClickerCount, one.game().handClickerCount);
    EXPECT_EQ(all.game().lastHandBoosterLayer, one.game().lastHandBoosterLayer);
    EXPECT_FLOAT_EQ(all.game().lastHandBoosterSpawnAngle, one.game().lastHandBoosterSpawnAngle);
    EXPECT_EQ(all.game().handBoosters.size(), one.game().handBoosters.size());
  }
}

}  // namespace
}  // namespace quenvale
