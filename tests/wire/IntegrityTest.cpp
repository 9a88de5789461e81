/*
 * Pins down AuthorizationCodeOf, which folds seven GameState fields and seven constants into one
 * wrapping 32-bit sum. One shared baseline state and one set of constants feed all the tests. The
 * first rebuilds the sum by hand, the parameterized one alters a single field and compares the
 * code with the baseline's, and the last passes extreme values that would overflow or divide by
 * zero in plain arithmetic.
 */
#include "wire/Integrity.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace quenvale {
namespace {

// Order matters: the constant at index 1 divides the squared leaderboard count, while the other
// six multiply their terms.
constexpr IntegrityConstants kC = {7919, 104729, 1299709, 15485863, 179424673, 2038074743, 982451653};

// The hand-made sum depends on these lengths: player id 36, country 2, total 6, device id 8.
// Changing a value here means changing the expected terms too.
GameState State() {
  GameState s;
  s.UniquePlayerID = "0f8fad5b-d9cb-469f-a165-70867728950e";
  s.CountryCode = "DE";
  s.TotalToiletPaperCount = "123456";
  s.LeaderboardToiletPaperCount = 977;
  s.TotalPlayTime = 3600.25;
  s.TotalPlayTime2 = 3'600'250;
  s.UniqueDeviceID = "device-1";
  return s;
}

TEST(Integrity, SumsTheSevenTermsWrappingIn32Bits) {
  const GameState s = State();
  // Unsigned, so that the sum wraps modulo 2^32, where signed overflow would be undefined.
  std::uint32_t expected = 0;
  expected += 7919u * 6;
  // Text fields count by length, not by value: "123456" gives 7919 x 6 = 47514.
  expected += static_cast<std::uint32_t>(977LL * 977 / 104729);
  // 977 squared is 954529, and the integer division by 104729 leaves 9.
  expected += 1299709u * 2;
  expected += 15485863u * static_cast<std::uint32_t>(3'600'250);
  expected += 179424673u * 36;
  expected += static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min());  // 3600.25 x c6 overflows
  expected += 982451653u * 8;
  EXPECT_EQ(AuthorizationCodeOf(s, kC), static_cast<std::int32_t>(expected));

  GameState small = s;
  small.TotalPlayTime = 0.75;
  // With 0.75 the product is 1528556057.25, which fits in 32 bits and is cut to 1528556057, so
  // this covers the path without overflow.
  const std::int32_t sixth = static_cast<std::int32_t>(0.75 * 2038074743.0);
  // Only the sixth term differs, so the overflow value is taken out of the earlier sum and the new
  // term put in.
  EXPECT_EQ(static_cast<std::uint32_t>(AuthorizationCodeOf(small, kC)),
            expected - static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min()) +
                static_cast<std::uint32_t>(sixth));
}

struct Change {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* field;
  std::function<void(GameState&)> apply;
  bool changesCode;
};

class IntegrityChange : public testing::TestWithParam<Change> {};

// Each case starts from a new baseline, so changes never add up. The flag is checked both ways: a
// covered field must move the code, and an uncovered one must leave it alone.
TEST_P(IntegrityChange, ChangesTheCodeOnlyThroughTheFieldsItCovers) {
  GameState changed = State();
  GetParam().apply(changed);
  EXPECT_EQ(AuthorizationCodeOf(changed, kC) != AuthorizationCodeOf(State(), kC), GetParam().changesCode);
}

// The two Total cases show the length rule: "999999" keeps six characters and the code, while
// "1234567" has seven and adds another 7919.
INSTANTIATE_TEST_SUITE_P(
    Integrity, IntegrityChange,
    testing::Values(
        Change{"PlayerName", [](GameState& s) { s.PlayerName = "Someone else"; }, false},
        Change{"VersionCode", [](GameState& s) { s.VersionCode = "9.9.9"; }, false},
        Change{"PlatformName", [](GameState& s) { s.PlatformName = "ANDROID"; }, false},
        Change{"IsInLoveWithUs", [](GameState& s) { s.IsInLoveWithUs = true; }, false},
        Change{"SmallCockSize", [](GameState& s) { s.SmallCockSize = true; }, false},
        Change{"UserClicksLimited", [](GameState& s) { s.UserClicksLimited = true; }, false},
        Change{"CurrentToiletPaperPerSecond",
               [](GameState& s) {
                 s.CurrentToiletPaperPerSecond = {1, 2, 3};
               },
               false},
        Change{"CurrentToiletPaperPerSecond2", [](GameState& s) { s.CurrentToiletPaperPerSecond2 = "99"; },
               false},
        Change{"SessionPackageID", [](GameState& s) { s.SessionPackageID = 42; }, false},
        Change{"AutoClickerPopupCounter", [](GameState& s) { s.AutoClickerPopupCounter = 5; }, false},
        Change{"StellixEventCounter", [](GameState& s) { s.StellixEventCounter = 7; }, false},
        Change{"TotalSameLength", [](GameState& s) { s.TotalToiletPaperCount = "999999"; }, false},
        Change{"TotalLonger", [](GameState& s) { s.TotalToiletPaperCount = "1234567"; }, true},
        Change{"CountryCode", [](GameState& s) { s.CountryCode = "UNKNOWN"; }, true},
        Change{"TotalPlayTime2", [](GameState& s) { s.TotalPlayTime2 += 1; }, true},
        Change{"TotalPlayTime", [](GameState& s) { s.TotalPlayTime = 1.0; }, true},
        Change{"UniqueDeviceID", [](GameState& s) { s.UniqueDeviceID = ""; }, true},
        Change{"UniquePlayerID", [](GameState& s) { s.UniquePlayerID = "x"; }, true}),
    [](const auto& info) { return std::string(info.param.field); });

TEST(Integrity, DefinedForHostileValues) {
  GameState s = State();
  s.LeaderboardToiletPaperCount = std::numeric_limits<std::int64_t>::min();
  s.TotalPlayTime = std::numeric_limits<double>::quiet_NaN();
  s.TotalPlayTime2 = std::numeric_limits<std::int64_t>::max();
  IntegrityConstants c = kC;
  // Zero has no quotient, and -1 overflows when it divides the smallest 64-bit value. The results
  // are not compared, as only the evaluation matters here.
  for (const std::int32_t divisor : {0, -1, 1}) {
    c[1] = divisor;
    (void)AuthorizationCodeOf(s, c);  // runs clean under the undefined-behaviour sanitizer
  }
  s.UniquePlayerID = "\xff\xfe";  // not UTF-8: counted in bytes
  EXPECT_EQ(AuthorizationCodeOf(s, kC) - AuthorizationCodeOf(State(), kC) == 0, false);
}

}  // namespace
}  // namespace quenvale
