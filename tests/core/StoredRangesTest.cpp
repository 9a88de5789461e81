/*
 * Holds texts read from the store to the range of their key. For a key and its raw text the check
 * gives the text itself, the upper limit when the value is too high, or nothing when it is too low
 * or unreadable, and then the caller's default applies. Keys the game does not know pass through
 * unchanged. A table covers these outcomes key by key, and further tests cover the log, which
 * names a bad key once however often it is read, and the wording shown to the player.
 */
#include "core/StoredRanges.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/StoreKeys.h"
#include "platform/runtime/Log.h"
#include "wire/Limits.h"

namespace quenvale {
namespace {

// A stored text and what a read of its key gives (nothing: the caller's default).
struct StoredCase {
  std::string key;
  std::string text;
  std::optional<std::string> read;
};

// Cut to 40 characters, because some cases hold a megabyte of text or more.
void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << c.key << " = " << c.text.substr(0, 40);
}

class StoredRead : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredRead, GivesTheValueItsLimitOrTheDefault) {
  Log log;
  // Silent only keeps the entries off the output; they are still recorded and can be read back, as
  // the logging test does.
  log.SetSilent(true);
  const StoredRanges ranges(&log);
  EXPECT_EQ(ranges.Checked(GetParam().key, GetParam().text), GetParam().read);
}

const std::string kLevelMax = std::to_string(kMaxShopLevel);
const std::string kMegabyteOfDigits(1 << 20, '7');
// The largest whole number with the permitted count of digits. A 1 followed by that many zeros is
// the next number up and must come back as this one.
const std::string kHighestAmount(kMaxStoredAmountDigits, '9');

// Size alone does not make a number unreadable: 23 digits, 1e400 and inf all come down to the
// upper limit, though none fits its plain type as a finite value. NaN has no place in any order
// and gives the default. The long Balance text is four megabytes and one byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredRead,
    ::testing::Values(
        StoredCase{"Item_0_Level", "-1000000", std::nullopt}, StoredCase{"Item_0_Level", "-1", std::nullopt},
        StoredCase{"Item_0_Level", "0", "0"}, StoredCase{"Item_40_Level", "10000", "10000"},
        StoredCase{"Item_1_Level", "20000000", kLevelMax},
        StoredCase{"Item_1_Level", "99999999999999999999999", kLevelMax},
        StoredCase{"Item_5_Level", "-99999999999999999999999", std::nullopt},
        StoredCase{"Item_5_Level", "1.5", std::nullopt}, StoredCase{"Item_5_Level", "", std::nullopt},
        StoredCase{"Item_5_Level", kMegabyteOfDigits, kLevelMax},
        // Keys the game never composes are not its keys.
        StoredCase{"Item_41_Level", "-5", "-5"}, StoredCase{"Item_05_Level", "-5", "-5"},
        StoredCase{"SOUNDS_ENABLED", "5", "1"}, StoredCase{"SOUNDS_ENABLED", "-1", std::nullopt},
        StoredCase{"Skin_13_Unlocked", "1", "1"}, StoredCase{"Skin_3_Unlocked", "2", "1"},
        StoredCase{"Active_ToiletPaper_Index", "5", "2"},
        StoredCase{"Active_Background_Index", "-3", std::nullopt},
        StoredCase{"Clicks_Per_Second_Lock", "0", std::nullopt},
        StoredCase{"Clicks_Per_Second_Lock", "1000", "60"}, StoredCase{"Last_Player_Rank", "-1", "-1"},
        StoredCase{"Last_Player_Rank", "-2", std::nullopt}, StoredCase{"Last_Running_Version", "500", "114"},
        StoredCase{"Ad_Multiplicator", "3", "3"}, StoredCase{"Ad_Multiplicator", "7", "3"},
        StoredCase{"Ad_Multiplicator", "0.5", std::nullopt},
        StoredCase{"Ad_Multiplicator", "NaN", std::nullopt}, StoredCase{"Ad_Timer", "299.5", "299.5"},
        StoredCase{"Ad_Timer", "1e300", "86400"}, StoredCase{"Ad_Timer", "inf", "86400"},
        StoredCase{"Ad_Timer", "nan", std::nullopt}, StoredCase{"Ad_Timer", "-4", std::nullopt},
        StoredCase{"Overall_Playtime", "1e400", "100000000000"},
        StoredCase{"LastTimeOpen", "-inf", std::nullopt}, StoredCase{"TotalPaperCount", "12.5", "12.5"},
        StoredCase{"TotalPaperCount", "-5", std::nullopt}, StoredCase{"TotalPaperCount", "NaN", std::nullopt},
        StoredCase{"OLD", kMegabyteOfDigits, kHighestAmount},
        StoredCase{"OverallPaperCount", "1" + std::string(kMaxStoredAmountDigits, '0'), kHighestAmount},
        StoredCase{"Country_Code", "DE", "DE"}, StoredCase{"Country_Code", "\xC3(", std::nullopt},
        StoredCase{"UniquePlayerID", "0f8fad5b-d9cb-469f-a165-70867728950e",
                   "0f8fad5b-d9cb-469f-a165-70867728950e"},
        StoredCase{"UniquePlayerID", "'; DROP TABLE players; --", std::nullopt},
        StoredCase{"PlayerName", "J\xC3\xBCrgen", "J\xC3\xBCrgen"},
        StoredCase{"PlayerName", "Bad\xFF", std::nullopt},
        StoredCase{"Balance",
                   kMegabyteOfDigits + kMegabyteOfDigits + kMegabyteOfDigits + kMegabyteOfDigits + "x",
                   std::nullopt},
        StoredCase{"__install_salt", "anything", "anything"}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return "Case" + std::to_string(info.index); });

// Nine reads, six of them out of range, leave two entries in the order in which the keys first
// failed. Level 4 is in range and leaves none.
TEST(StoredRanges, EachKeyOutsideItsRangeIsLoggedOnceByName) {
  Log log;
  log.SetSilent(true);
  const StoredRanges ranges(&log);
  for (int read = 0; read < 3; ++read) {
    ranges.Checked(keys::ItemLevel(0), "-1000000");
    ranges.Checked(keys::Ad_Multiplicator, "7");
    ranges.Checked(keys::ItemLevel(2), "4");
  }
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_NE(log.entries()[0].message.find("\"Item_0_Level\""), std::string::npos) << log.entries()[0].message;
  EXPECT_NE(log.entries()[1].message.find("\"Ad_Multiplicator\""), std::string::npos);
}

// An item's level gets a sentence of its own, a number out of range is shown with its range, and a
// broken byte is escaped while the readable bracket after it stays.
TEST(StoredRanges, ThePlayerReadsWhichValueIsOutside) {
  EXPECT_EQ(DescribeStoredValue(keys::ItemLevel(0), "-1000000"), "item 0 has level -1000000");
  EXPECT_EQ(DescribeStoredValue(keys::Ad_Multiplicator, "7"), "\"Ad_Multiplicator\" holds 7 (1 to 3)");
  EXPECT_EQ(DescribeStoredValue(keys::Country_Code, "\xC3("), "\"Country_Code\" holds \"\\xC3(\"");
}

}  // namespace
}  // namespace quenvale
