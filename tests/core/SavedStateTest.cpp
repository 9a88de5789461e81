// What the game remembers across pauses, the back key, kills and restarts, and the old-store migration.

#include <climits>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// The wait spreads the taps to about seven or eight a second, far below the limit of 60 per
// window, so none is dropped.
void TapRoll(GameFixture& f, int taps) {
  for (int i = 0; i < taps; ++i) {
    f.TapRoll();
    f.Wait(0.1f);
  }
}

// The whole run takes less than two seconds, so the five-second save cannot come in between and
// store the last three taps. Memory reaches 10 while the store still holds 7.
TEST(SavedState, APauseSavesAndARestartShowsTheSavedAmount) {
  GameFixture f;
  f.Start();
  TapRoll(f, 7);
  f.Pause();
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), "7");
  EXPECT_EQ(f.secure().GetString(keys::OverallPaperCount, ""), "7");
  f.Resume();
  TapRoll(f, 3);  // made after the last save: a kill loses them
  f.Restart();
  EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(7));
  EXPECT_EQ(f.game().TextTotalToiletPaperCounter->text(), "7");
}

TEST(SavedState, TheBackKeySavesAndQuits) {
  GameFixture f;
  f.Start();
  TapRoll(f, 4);
  f.engine().input().PressBack();
  f.Frames(1);
  EXPECT_TRUE(f.engine().QuitRequested());
  // Read before the restart, so the amount must already be in the store when the quit is
  // requested.
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), "4");
  f.Restart();
  EXPECT_EQ(f.game().TextTotalToiletPaperCounter->text(), "4");
}

// The tolerance of 1e-9 is what asks for double text: near one second a float is only good to
// about 6e-8, and a text of six decimals would be further off still.
TEST(SavedState, PlayTimeIsKeptAsDoubleText) {
  GameFixture f;
  f.Start();
  f.Wait(1.0f);
  f.Pause();
  const double stored = std::stod(f.secure().GetString(keys::Overall_Playtime, "0"));
  EXPECT_NEAR(stored, f.game().overallPlayTime, 1e-9);
  f.Restart();
  EXPECT_NEAR(f.game().overallPlayTime, stored + GameFixture::kDt, 1e-6) << "plus the restart's first frame";
}

// Without consent the stored amounts are not loaded, so the controller still holds zero. A save at
// this point would write that zero over the player's 55.
TEST(SavedState, APauseBeforeInitSavesNothing) {
  GameFixture::Options fresh;
  fresh.consented = false;
  GameFixture f(fresh);
  f.beforeStart = [](SecureStore& store, PlainStore&) { store.SetString(keys::TotalPaperCount, "55"); };
  f.Start();
  f.Pause();
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), "55");
}

// While the offline check is pending, the stored timer and multiplicator are what it will be
// settled from, so a save must leave them alone even when another booster runs in memory. Once the
// flag is cleared, the same pause writes the running booster.
TEST(SavedState, APendingOfflineCheckKeepsTheStoredAdState) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore&) {
    store.SetString(keys::Ad_Timer, "120");
    store.SetString(keys::Ad_Multiplicator, "2");
  };
  f.Start();
  ASSERT_TRUE(f.game().CheckOfflineEarnings);
  f.game().boosters().StartBooster(f.game().boosters().adMultiplicator(), 5.0f);
  f.Pause();
  EXPECT_EQ(f.secure().GetString(keys::Ad_Timer, ""), "120");
  EXPECT_EQ(f.secure().GetString(keys::Ad_Multiplicator, ""), "2");

  f.Resume();
  f.game().CheckOfflineEarnings = false;  // the server has settled it
  // The booster starts with the multiplicator in memory, which is 1 although the store says 2. No
  // play time passes before the pause, so the timer is stored as exactly 42.5.
  f.game().boosters().StartBooster(f.game().boosters().adMultiplicator(), 42.5f);
  f.Pause();
  EXPECT_EQ(f.secure().GetString(keys::Ad_Timer, ""), "42.5");
  EXPECT_EQ(f.secure().GetString(keys::Ad_Multiplicator, ""), "1");
}

TEST(SavedState, TheFiveSecondTickSavesAndKeepsAPendingAdState) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore&) {
    store.SetString(keys::Ad_Timer, "120");
    store.SetString(keys::Ad_Multiplicator, "2");
  };
  f.Start();
  ASSERT_TRUE(f.game().CheckOfflineEarnings) << "no server has answered";
  TapRoll(f, 3);
  // A running booster (that outlasts the wait, so its end does not write the key) is not saved over it.
  f.game().boosters().StartBooster(f.game().boosters().adMultiplicator(), 50.0f);
  // With the taps before it, this wait passes the five-second mark once.
  f.Wait(5.0f);
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), "3")
      << "the tick posted a balance request and saved";
  EXPECT_EQ(f.secure().GetString(keys::Ad_Timer, ""), "120");
  EXPECT_EQ(f.secure().GetString(keys::Ad_Multiplicator, ""), "2");

  f.game().CheckOfflineEarnings = false;
  // Turns the next tick from a balance request into an upload, so that both kinds of tick are
  // shown to save.
  f.game().firstBalanceResponse = false;
  TapRoll(f, 2);
  f.Wait(5.0f);
  EXPECT_EQ(f.game().traffic()->gameStateUploadsPosted(), 1);
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), "5") << "the tick posted an upload and saved";
  // Only a change is checked, because the booster has been counting down and its remaining time
  // depends on the frames played.
  EXPECT_NE(f.secure().GetString(keys::Ad_Timer, ""), "120");
}

// The new stamp comes from the stored one plus the time played, not from the device's clock, so
// the result is the same whenever the test runs.
TEST(SavedState, APauseMovesTheServerClockByThePlayedTime) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore&) { store.SetString(keys::LastTimeOpen, "1700000000"); };
  f.Start();
  f.Wait(2.5f);
  f.Pause();
  // 2.5 s and a frame, rounded up to whole seconds.
  EXPECT_EQ(f.secure().GetString(keys::LastTimeOpen, ""), "1700000003");
}

// A resume uploads only if the launch lies more than three seconds back and the pause was not
// caused by a consent link.
TEST(SavedState, AResumeUploadsOnlyWhenTheTripWasThePlayers) {
  GameFixture f;
  f.Start();
  f.Pause();
  f.Resume();
  EXPECT_EQ(f.game().traffic()->gameStateUploadsPosted(), 0) << "within 3 s of launch";

  // Passes the three-second limit but stays short of the five-second tick, so the one upload
  // counted below can only come from the resume.
  f.Wait(3.5f);
  f.Pause();
  f.Resume();
  EXPECT_EQ(f.game().traffic()->gameStateUploadsPosted(), 1);
  EXPECT_TRUE(f.game().CheckOfflineEarnings);
  // The resume's upload starts the periodic timer over, so the next periodic one is a full
  // interval away.
  EXPECT_EQ(f.game().gameStateUpdateTimer, 0.0f);

  f.game().pausedThroughGDPR = true;
  f.Pause();
  f.Resume();
  EXPECT_EQ(f.game().traffic()->gameStateUploadsPosted(), 1)
      << "a consent link's trip uploads when the popup closes";
}

struct MigrationCase {
  const char* name;
  int storedVersion;  // 0: none stored
  bool migrates;
};

// Each case starts on a store with its own data version. Below 114, or with none stored, the
// balance is replaced, the first three skins are unlocked and the active indices return to 0; at
// 114 all of these stay. Amounts and item levels survive either way.
class Migration : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(Migration, OldStoresGetTheBuiltInBalanceAndTheFirstSkins) {
  GameFixture f;
  const MigrationCase c = GetParam();
  f.beforeStart = [c](SecureStore& store, PlainStore&) {
    // For version 0 the key is left out altogether, so this case tests a missing version and not a
    // stored zero.
    if (c.storedVersion)
      store.SetInt(keys::Last_Running_Version, c.storedVersion);
    store.SetString(keys::Balance, "{\"kept\":true}");
    // All three indices start away from 0, so a reset to 0 can be told from a value that was left
    // alone.
    store.SetInt(keys::Active_Background_Index, 4);
    store.SetInt(keys::Active_ToiletPaper_Index, 2);
    store.SetInt(keys::Active_BackgroundObjects_Index, 1);
    store.SetString(keys::TotalPaperCount, "1234");
    store.SetInt(keys::ItemLevel(3), 9);
  };
  f.Start();
  SecureStore& store = f.secure();
  EXPECT_EQ(store.GetInt(keys::Last_Running_Version, 0), 114);
  EXPECT_EQ(store.GetString(keys::TotalPaperCount, ""), "1234") << "amounts are always kept";
  EXPECT_EQ(store.GetInt(keys::ItemLevel(3), 0), 9) << "item levels are always kept";
  if (c.migrates) {
    EXPECT_EQ(store.GetString(keys::Balance, ""), BuiltInBalanceText());
    for (int skin = 0; skin < 3; ++skin)
      EXPECT_EQ(store.GetInt(keys::SkinUnlocked(skin), 0), 1);
    // The default of -1 makes a missing key fail: the migration has to store the 0, not just
    // delete the old index.
    EXPECT_EQ(store.GetInt(keys::Active_Background_Index, -1), 0);
    EXPECT_EQ(store.GetInt(keys::Active_ToiletPaper_Index, -1), 0);
    EXPECT_EQ(store.GetInt(keys::Active_BackgroundObjects_Index, -1), 0);
  } else {
    EXPECT_EQ(store.GetString(keys::Balance, ""), "{\"kept\":true}");
    EXPECT_FALSE(store.HasKey(keys::SkinUnlocked(0)));
    EXPECT_EQ(store.GetInt(keys::Active_Background_Index, -1), 4);
    EXPECT_EQ(store.GetInt(keys::Active_ToiletPaper_Index, -1), 2);
    EXPECT_EQ(store.GetInt(keys::Active_BackgroundObjects_Index, -1), 1);
  }
}

// 113 and 114 are the two sides of the boundary: the last version that migrates and the first that
// does not.
INSTANTIATE_TEST_SUITE_P(DataVersions, Migration,
                         ::testing::Values(MigrationCase{"None", 0, true}, MigrationCase{"V113", 113, true},
                                           MigrationCase{"V114", 114, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneTimeFixes, ThePlayTimeResetHappensOnce) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore&) {
    store.SetInt(keys::Got_First_Server_Response, 1);
    store.SetString(keys::Overall_Playtime_2, "5000");
  };
  f.Start();
  EXPECT_FALSE(f.game().gotFirstServerResponse);
  EXPECT_EQ(f.game().overallPlaytime2, 0.0);
  // Puts back what the first start cleared. The second start must keep it, or each launch would
  // wipe the play time; the 5,000 ms grow only by the restart's one frame, about 16.7 ms.
  f.secure().SetInt(keys::Got_First_Server_Response, 1);
  f.secure().SetString(keys::Overall_Playtime_2, "5000");
  f.Restart();
  EXPECT_TRUE(f.game().gotFirstServerResponse);
  EXPECT_NEAR(f.game().overallPlaytime2, 5000.0 + 1000.0 * GameFixture::kDt, 1e-3);
}

TEST(OneTimeFixes, TheNameMovesToThePlainStoreOnce) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore& plain) {
    // The setup runs again before the restart. Without this check it would delete the new name
    // from the plain store and put the old one back, and the last expectation would test the setup
    // instead of the game.
    if (!store.HasKey(keys::Name_Convert)) {
      plain.DeleteKey(keys::PlayerName);
      store.SetString(keys::PlayerName, "Old Name");
    }
  };
  f.Start();
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Old Name");
  f.plain().SetString(keys::PlayerName, "New Name");
  f.Restart();
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "New Name");
}

// A stored amount the game cannot read, and how the log shows it.
struct UnreadableAmount {
  const char* key;
  std::string text;
  // The expected form in the log: quoted, with control and invalid bytes escaped, and cut after 64
  // characters with the full size added.
  std::string logged;
};

// Prints the escaped form, so the raw line breaks and broken bytes of some cases do not reach the
// test output.
void PrintTo(const UnreadableAmount& amount, std::ostream* os) {
  *os << amount.key << " = " << amount.logged;
}

class UnreadableAmounts : public ::testing::TestWithParam<UnreadableAmount> {};

// One of two good amounts is overwritten with an unreadable text. If the total is bad, the game
// starts with 0 and 90 and two taps make 2 and 92; if the overall amount is bad, it starts with 30
// and 0 and ends with 32 and 2.
TEST_P(UnreadableAmounts, CountAsTheDefaultAndTheRestLoads) {
  const UnreadableAmount bad = GetParam();
  GameFixture f;
  f.beforeStart = [bad](SecureStore& store, PlainStore&) {
    store.SetString(keys::TotalPaperCount, "30");
    store.SetString(keys::OverallPaperCount, "90");
    // Must come last, as it replaces one of the two good amounts set just above.
    store.SetString(bad.key, bad.text);
  };
  f.Start();
  GameManager& game = f.game();
  ASSERT_TRUE(game.initialized) << "the start goes on";
  const bool total = std::string(bad.key) == keys::TotalPaperCount;
  EXPECT_EQ(game.totalToiletPaperCount, BigRational(total ? 0 : 30));
  EXPECT_EQ(game.overallToiletPaperCount, BigRational(total ? 90 : 0));
  EXPECT_EQ(game.TextTotalToiletPaperCounter->text(), total ? "0" : "30");
  // The flag names and the drop timer stand for steps of the start that have to run even though an
  // amount failed to load.
  EXPECT_FALSE(game.FlagsNamesList.empty()) << "the rest of the start still runs";
  EXPECT_GT(game.boosters().nextDropTimer(), 0.0f);

  // One line for the key, with the text in its short, escaped form; never the text on screen.
  int mentions = 0;
  for (const LogEntry& entry : f.engine().log().entries()) {
    if (entry.message.find(bad.key) != std::string::npos) {
      ++mentions;
      EXPECT_EQ(entry.level, LogLevel::Warn);
      EXPECT_NE(entry.message.find("(" + bad.logged + ")"), std::string::npos) << entry.message;
      // A stored line break written as it is would split the entry and let the rest of the text
      // pass for a log line of its own.
      EXPECT_EQ(entry.message.find('\n'), std::string::npos);
    }
  }
  EXPECT_EQ(mentions, 1);

  TapRoll(f, 2);
  f.Pause();
  EXPECT_EQ(f.secure().GetString(keys::TotalPaperCount, ""), total ? "2" : "32") << "taps and saves work";
  EXPECT_EQ(f.secure().GetString(keys::OverallPaperCount, ""), total ? "92" : "2");
}

// The raw strings hold a backslash and a letter where the stored text holds the real byte. The
// last case is 100 sevens and an x, 101 bytes, of which the log shows 64.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableAmounts,
    ::testing::Values(UnreadableAmount{keys::TotalPaperCount, "abc", R"("abc")"},
                      UnreadableAmount{keys::TotalPaperCount, "", R"("")"},
                      UnreadableAmount{keys::TotalPaperCount, "12..5", R"("12..5")"},
                      UnreadableAmount{keys::OverallPaperCount, "1e9", R"("1e9")"},
                      UnreadableAmount{keys::OverallPaperCount, "-", R"("-")"},
                      UnreadableAmount{keys::TotalPaperCount, "12\n[quenvale] error: \x1B[31m",
                                       R"("12\n[quenvale] error: \x1B[31m")"},
                      UnreadableAmount{keys::OverallPaperCount, "9\xFF\xC3", R"("9\xFF\xC3")"},
                      UnreadableAmount{keys::TotalPaperCount, std::string(100, '7') + "x",
                                       "\"" + std::string(64, '7') + "\"... (101 bytes)"}));

// A cap of zero or less taken literally would drop every tap, so the game falls back to 60.
// INT_MIN stands for the far end of the range.
TEST(StoredRanges, ATapCapOfZeroOrBelowMeansTheDefault) {
  for (const int stored : {0, -1, INT_MIN}) {
    GameFixture f;
    f.beforeStart = [stored](SecureStore& store, PlainStore&) {
      store.SetInt(keys::Clicks_Per_Second_Lock, stored);
    };
    f.Start();
    EXPECT_EQ(f.game().CLICKS_PER_SECOND_LOCK, 60) << stored;
    f.TapRoll();
    EXPECT_EQ(f.game().totalToiletPaperCount, BigRational(1)) << stored;
  }
}

// A start raises the count by one, and adding one to INT_MAX overflows a signed int, which is
// undefined in C++. The count therefore has to stay where it is.
TEST(StoredRanges, TheSessionCountStopsAtTheLargestInt) {
  GameFixture f;
  f.beforeStart = [](SecureStore& store, PlainStore&) { store.SetInt(keys::Session_Count, INT_MAX); };
  f.Start();
  EXPECT_EQ(f.secure().GetInt(keys::Session_Count, 0), INT_MAX);
  f.Restart();
  EXPECT_EQ(f.secure().GetInt(keys::Session_Count, 0), INT_MAX);
}

}  // namespace
}  // namespace quenvale

namespace quenvale {
namespace {

// The save file deleted while the game runs: the next save notices and writes the whole state anew, so
// the next start is the same game, not a new one.
TEST(SaveFileGone, TheNextSaveWritesTheWholeStateAnew) {
  GameFixture f;
  f.beforeStart = [](SecureStore& secure, PlainStore&) { secure.SetString(keys::TotalPaperCount, "1000"); };
  f.Start();
  f.beforeStart = nullptr;  // the restart below reads what the game saved
  f.game().OnShopButtonPressed(1);
  ASSERT_EQ(f.secure().GetInt(keys::ItemLevel(1), 0), 1);
  const std::string id = f.secure().GetString(keys::UniquePlayerID, "");
  // On POSIX systems a file that is still open can be removed, and writes through the open handle
  // go on without an error. The store has to notice by itself that the path is gone.
  std::filesystem::remove(f.folder() / "preferences.db");
  f.TapRoll();
  f.Wait(6.0f);  // the periodic save
  ASSERT_TRUE(std::filesystem::exists(f.folder() / "preferences.db"));
  const BigRational paper = f.game().totalToiletPaperCount;

  f.Restart();
  EXPECT_TRUE(f.game().initialized);
  // The level and the id were stored before the file was removed and have not changed since. They
  // are there only if the save wrote the whole state and not just what the tap changed.
  EXPECT_EQ(f.secure().GetInt(keys::ItemLevel(1), 0), 1);
  EXPECT_EQ(f.secure().GetString(keys::UniquePlayerID, ""), id) << "the same player, not a new one";
  EXPECT_EQ(f.game().totalToiletPaperCount, paper);
}

}  // namespace
}  // namespace quenvale
