/*
 * Checks which game balances are accepted and how a refusal is worded. Each row of the
 * parameterised test takes a fresh copy of the built-in balance, spoils one field and expects a
 * reason that starts with that field's name, first from the record in memory and then from the
 * same record written out and read back. Two further tests cover fields that are absent or null,
 * and values that lie exactly on a limit and must pass. The built-in balance has to be valid
 * itself, since the cases start from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

// Returned by value, so a test may change its record without touching another's. The result is
// dereferenced unchecked, so the built-in text has to be readable.
BalanceResponse BuiltIn() {
  return *ReadBalanceResponse(BuiltInBalanceText());
}

// One field of the built-in balance moved outside its range; the refusal must name that field.
struct OutOfRange {
  // Becomes the last part of the test's name, so it has to be unique among the rows and made of
  // letters and digits.
  const char* name;
  std::function<void(BalanceResponse&)> apply;
  // The start of the expected reason, which may go beyond the bare name: "Cost has 39" also fixes
  // the count that is reported.
  const char* field;
};

// GoogleTest finds this by its name and signature and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const OutOfRange& row, std::ostream* out) {
  *out << row.name;
}

class RefusedBalance : public testing::TestWithParam<OutOfRange> {};

TEST_P(RefusedBalance, IsRefusedNamingTheField) {
  BalanceResponse record = BuiltIn();
  GetParam().apply(record);
  // An empty string means accepted, so a change that goes unnoticed fails the prefix check below.
  const std::string reason = ValidateBalance(record);
  EXPECT_TRUE(reason.starts_with(GetParam().field)) << reason;
  // The same record as a text the server or the store hands over (JSON has no NaN or infinity: such a
  // value is written as null, which counts as missing).
  const CheckedBalance checked = ReadCheckedBalance(WriteBalanceResponse(record));
  // The text is still well-formed JSON, so it counts as readable although no record comes out. For
  // CostIncreaseNaN the reason turns into "Cost_increase is missing", which begins with the same
  // field name.
  EXPECT_TRUE(checked.readable);
  EXPECT_FALSE(checked.record.has_value());
  EXPECT_TRUE(checked.reason.starts_with(GetParam().field)) << checked.reason;
}

// Each ordering comparison with NaN is false, so a range check that only asks whether a value is
// too small or too large would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Several rows sit one step outside a limit that the last test accepts: an interval of 0 against
// 1, or a booster of kMaxBalanceSeconds + 1 against kMaxBalanceSeconds. CostShort drops the last
// of 40 prices, hence the 39 in its reason. DoubleTapCostTooMany fills up with "1", a valid price,
// so that only the count is wrong.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedBalance,
    testing::Values(
        OutOfRange{"CostIncreaseZero", [](BalanceResponse& r) { r.Cost_increase = 0.0f; }, "Cost_increase"},
        OutOfRange{"CostIncreaseOne", [](BalanceResponse& r) { r.Cost_increase = 1.0f; }, "Cost_increase"},
        OutOfRange{"CostIncreaseHuge", [](BalanceResponse& r) { r.Cost_increase = 1e30f; }, "Cost_increase"},
        OutOfRange{"CostIncreaseNaN", [](BalanceResponse& r) { r.Cost_increase = kNaN; }, "Cost_increase"},
        OutOfRange{"DoubleTapIncreaseBelowOne",
                   [](BalanceResponse& r) { r.Double_tap_power_increase = 0.5f; },
                   "Double_tap_power_increase"},
        OutOfRange{"CostNegative", [](BalanceResponse& r) { r.Cost[0] = "-1000000"; }, "Cost[0]"},
        OutOfRange{"CostZero", [](BalanceResponse& r) { r.Cost[39] = "0"; }, "Cost[39]"},
        OutOfRange{"CostLong", [](BalanceResponse& r) { r.Cost[5] = std::string(101, '9'); }, "Cost[5]"},
        OutOfRange{"CostShort", [](BalanceResponse& r) { r.Cost.pop_back(); }, "Cost has 39"},
        OutOfRange{"SkinsCostNegative", [](BalanceResponse& r) { r.SkinsCost[2] = "-5"; }, "SkinsCost[2]"},
        OutOfRange{"ProductionNegative", [](BalanceResponse& r) { r.Production[4] = "-2"; }, "Production[4]"},
        OutOfRange{"HandProductionZero", [](BalanceResponse& r) { r.Production[0] = "0"; }, "Production[0]"},
        OutOfRange{"DoubleTapCostNegative", [](BalanceResponse& r) { r.Cost_double_tap[3] = "-99999999"; },
                   "Cost_double_tap[3]"},
        OutOfRange{"DoubleTapCostTooMany",
                   [](BalanceResponse& r) { r.Cost_double_tap.resize(kMaxBalanceArrayEntries + 1, "1"); },
                   "Cost_double_tap has"},
        OutOfRange{"OfflineShareHuge", [](BalanceResponse& r) { r.Percentage_not_in_game = 9.2e18f; },
                   "Percentage_not_in_game"},
        OutOfRange{"OfflineShareNegative", [](BalanceResponse& r) { r.Percentage_not_in_game = -0.1f; },
                   "Percentage_not_in_game"},
        OutOfRange{"DropIntervalNegative",
                   [](BalanceResponse& r) { r.Time_difference_between_bonus_min_in_seconds = -1000; },
                   "Time_difference_between_bonus_min_in_seconds"},
        OutOfRange{"DropIntervalZero",
                   [](BalanceResponse& r) { r.Time_difference_between_bonus_min_in_seconds = 0; },
                   "Time_difference_between_bonus_min_in_seconds"},
        OutOfRange{"BoosterZero", [](BalanceResponse& r) { r.Booster_duration_in_seconds = 0; },
                   "Booster_duration_in_seconds"},
        OutOfRange{"BoosterLongerThanADay",
                   [](BalanceResponse& r) { r.Booster_duration_in_seconds = kMaxBalanceSeconds + 1; },
                   "Booster_duration_in_seconds"},
        OutOfRange{"BonusFactorZero", [](BalanceResponse& r) { r.Toilet_paper_package_bonus_factor = 0.0f; },
                   "Toilet_paper_package_bonus_factor"},
        OutOfRange{"BonusFactorInfinite",
                   [](BalanceResponse& r) { r.Toilet_paper_package_bonus_factor = kInfinity; },
                   "Toilet_paper_package_bonus_factor"},
        OutOfRange{"BonusFactorEntryNegative",
                   [](BalanceResponse& r) { r.Toilet_paper_package_bonus_factor_array[7] = -9.2e18f; },
                   "Toilet_paper_package_bonus_factor_array[7]"},
        OutOfRange{"DropChanceAboveOne", [](BalanceResponse& r) { r.Chance_item_drop = 1.5f; },
                   "Chance_item_drop"},
        OutOfRange{"ClickFactorNegative", [](BalanceResponse& r) { r.Package_paper_click_factor = -7; },
                   "Package_paper_click_factor"}),
    [](const testing::TestParamInfo<OutOfRange>& info) { return std::string(info.param.name); });

TEST(RefusedBalance, EveryFieldMustBePresent) {
  const nlohmann::json full = nlohmann::json::parse(BuiltInBalanceText());
  // The complete text has to pass first. Otherwise the refusals below could have a cause other
  // than the field taken out.
  ASSERT_TRUE(ReadCheckedBalance(full.dump()).record.has_value());
  // The keys come from the built-in text itself, so a field added there is tested without a change
  // here.
  for (const auto& [key, value] : full.items()) {
    SCOPED_TRACE(key);
    // A new copy for each key, so that exactly one field is lacking at a time.
    nlohmann::json lacking = full;
    lacking.erase(key);
    const CheckedBalance checked = ReadCheckedBalance(lacking.dump());
    EXPECT_FALSE(checked.record.has_value());
    EXPECT_EQ(checked.reason, key + " is missing");
    // A null has to read like an absent key, because that is how a NaN or an infinity arrives
    // after being written as JSON.
    lacking[key] = nullptr;
    EXPECT_EQ(ReadCheckedBalance(lacking.dump()).reason, key + " is missing");
  }
  // Text that is not JSON at all is reported as unreadable, unlike the balances above that can be
  // read but are refused.
  EXPECT_FALSE(ReadCheckedBalance("server_error").readable);
}

// The counterpart of the refused rows: a check that wrongly leaves out its own limit fails here.
TEST(AcceptedBalance, TheLimitsThemselvesLieInside) {
  BalanceResponse record = BuiltIn();
  record.Percentage_not_in_game = 0.0f;
  record.Chance_item_drop = 1.0f;
  record.Time_difference_between_bonus_min_in_seconds = 1;
  record.Booster_duration_in_seconds = kMaxBalanceSeconds;
  record.Package_paper_click_factor = 1;
  record.Cost_increase = kMaxBalanceCostIncrease;
  record.Cost[0] = std::string(kMaxBalanceAmountDigits, '9');
  // This array may be empty, whereas Cost is refused when a single entry is missing.
  record.Toilet_paper_package_bonus_factor_array.clear();
  EXPECT_EQ(ValidateBalance(record), "");
  // The limits also have to survive being written as text and read back, without rounding that
  // pushes one over the edge.
  EXPECT_TRUE(ReadCheckedBalance(WriteBalanceResponse(record)).record.has_value());
}

}  // namespace
}  // namespace quenvale
