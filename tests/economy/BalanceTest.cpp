/*
 * Covers the balance as plain data, without a game: text is read into a record, the record is
 * validated, and it can be written back to text. Reading fails on broken JSON and on values of the
 * wrong kind or size, but tolerates absent fields. Validation then judges lengths and number
 * strings and answers with a reason, which is empty when the record is accepted. The remaining
 * tests pin the built-in numbers and start from them to try one change at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numbers/BigRational.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

BalanceResponse BuiltIn() {
  const auto record = ReadBalanceResponse(BuiltInBalanceText());
  // Throwing stops the calling test with a message, where dereferencing an empty optional would be
  // undefined.
  if (!record)
    throw std::runtime_error("built-in balance does not read");
  return *record;
}

BigRational Decimal(const char* text) {
  return BigRational::Parse(text);
}

TEST(BuiltInBalance, ReadsAndValidatesWithTheDefaultValues) {
  const auto record = ReadBalanceResponse(BuiltInBalanceText());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(ValidateBalance(*record), "");

  EXPECT_EQ(record->Cost.size(), 40u);
  EXPECT_EQ(record->Production.size(), 40u);
  EXPECT_EQ(record->SkinsCost.size(), 11u);
  EXPECT_EQ(record->Cost_double_tap.size(), 100u);
  EXPECT_EQ(record->Toilet_paper_package_bonus_factor_array.size(), 42u);

  // The record holds floats, and 1.22 has no exact float. The check passes because the conversion
  // to BigRational yields the short decimal and not the float's binary value.
  EXPECT_EQ(BigRational(record->Cost_increase), Decimal("1.22"));
  EXPECT_EQ(BigRational(record->Double_tap_power_increase), 2);
  EXPECT_EQ(BigRational(record->Percentage_not_in_game), Decimal("0.1"));
  EXPECT_EQ(record->Time_difference_between_bonus_min_in_seconds, 55);
  EXPECT_EQ(record->Booster_duration_in_seconds, 300);
  EXPECT_EQ(BigRational(record->Toilet_paper_package_bonus_factor), Decimal("1.875"));
  EXPECT_EQ(BigRational(record->Chance_item_drop), 1);
  EXPECT_EQ(record->Package_paper_click_factor, 900);

  // Spot checks at both ends of each table.
  EXPECT_EQ(record->Cost.front(), "100");
  EXPECT_EQ(record->Cost.back(), "4864233492987442740238929210490780");
  EXPECT_EQ(record->Production.front(), "1");
  EXPECT_EQ(record->Production.back(), "254730781792899878885531050504");
  EXPECT_EQ(record->SkinsCost.front(), "1000000");
  EXPECT_EQ(record->SkinsCost.back(), "500000000000000000000000000000000000000");
}

// Entries 0 to 2 are set by hand (10, 1500, 4000: steps of x150 and x2.67); the growth rule holds from
// the fourth entry on: every step is between x2.0 and x2.22, the early ones exactly 4000 x 2.15^(k-2)
// rounded down, the last twenty about x2.04.
TEST(BuiltInBalance, DoubleTapPricesFollowTheirCurve) {
  std::vector<BigRational> costs;
  for (const std::string& text : BuiltIn().Cost_double_tap)
    costs.push_back(BigRational::Parse(text));
  // Must stop the test on failure, since the code below takes iterators and indexes up to 99 for
  // granted.
  ASSERT_EQ(costs.size(), 100u);

  const std::vector<BigRational> firstTen = {10,    1500,  4000,   8600,   18490,
                                             39753, 85470, 183760, 395085, 849433};
  // From the third entry on the values show the rounding: 4000 x 2.15^3 is 39753.5 and is listed
  // as 39753.
  EXPECT_EQ(std::vector<BigRational>(costs.begin(), costs.begin() + 10), firstTen);
  EXPECT_EQ(costs.back(), Decimal("117141980211331049437079804357010563"));

  for (std::size_t k = 1; k < costs.size(); ++k) {
    ASSERT_TRUE(costs[k].IsInteger()) << k;
    ASSERT_GT(costs[k], costs[k - 1]) << k;
  }
  // Starts at 3 because the step into entry 2, from 1500 to 4000, is about 2.67 and would break
  // the upper bound.
  for (std::size_t k = 3; k < costs.size(); ++k) {
    const BigRational growth = costs[k] / costs[k - 1];
    EXPECT_GE(growth, 2) << k;
    EXPECT_LE(growth, Decimal("2.22")) << k;
  }
  for (std::size_t k = 2; k <= 14; ++k) {
    // The power is taken from 4000 anew for each entry and cut once at the end. Multiplying the
    // previous cut price would drift: 39753 x 2.15 gives 85468, but entry 6 is 85470.
    EXPECT_EQ(costs[k], (4000 * BigRational::Pow(Decimal("2.15"), static_cast<int>(k - 2))).Truncate()) << k;
  }
  for (std::size_t k = 80; k < costs.size(); ++k) {
    const BigRational growth = costs[k] / costs[k - 1];
    EXPECT_GT(growth, Decimal("2.03")) << k;
    EXPECT_LT(growth, Decimal("2.05")) << k;
  }
}

TEST(BuiltInBalance, DropFactorsAreExactDecimalsAfterFloatConversion) {
  const std::vector<float> factors = BuiltIn().Toilet_paper_package_bonus_factor_array;
  ASSERT_EQ(factors.size(), 42u);
  for (std::size_t k = 0; k < factors.size(); ++k) {
    // At k = 2 the text says 0.90000004 and at k = 8 it says 1.0500001, yet the converted values
    // must be exactly 0.9 and 1.05. Small float noise may therefore not survive the conversion.
    EXPECT_EQ(BigRational(factors[k]), Decimal("0.85") + static_cast<int>(k) * Decimal("0.025")) << k;
  }
  // The text keeps the float spelling of the entries (as the record writer prints them), noise included.
  EXPECT_NE(BuiltInBalanceText().find(",0.90000004,"), std::string::npos);
  EXPECT_NE(BuiltInBalanceText().find(",1.0500001,"), std::string::npos);
}

TEST(BalanceResponse, WriterReproducesTheBuiltInText) {
  // Compares the text itself, so field order, number spelling and spacing are all pinned, not just
  // the values.
  EXPECT_EQ(WriteBalanceResponse(BuiltIn()), BuiltInBalanceText());
}

TEST(BalanceResponse, WriterEmitsEveryFieldInOrder) {
  BalanceResponse record;
  record.Cost_increase = 1.22f;
  record.Cost = {"1", "2"};
  record.Toilet_paper_package_bonus_factor_array = {0.9f};
  record.Package_paper_click_factor = -7;
  // Untouched fields are still written, as empty arrays or zeros. Float fields keep a decimal
  // part, 0.0, while whole-number fields print a bare 0. The adjacent literals join into one line
  // without breaks.
  EXPECT_EQ(WriteBalanceResponse(record),
            R"({"Cost_increase":1.22,"Double_tap_power_increase":0.0,"Cost":["1","2"],"SkinsCost":[],)"
            R"("Production":[],"Cost_double_tap":[],"Percentage_not_in_game":0.0,)"
            R"("Time_difference_between_bonus_min_in_seconds":0,"Booster_duration_in_seconds":0,)"
            R"("Toilet_paper_package_bonus_factor":0.0,"Toilet_paper_package_bonus_factor_array":[0.9],)"
            R"("Chance_item_drop":0.0,"Package_paper_click_factor":-7})");
  // Equality includes the float fields, so 1.22 and 0.9 must read back as the very floats that
  // were written.
  EXPECT_EQ(ReadBalanceResponse(WriteBalanceResponse(record)), record);
}

TEST(BalanceResponse, ReaderMatchesKeysByNameAndLeavesMissingFieldsEmpty) {
  // Mixes the tolerated oddities: keys out of order, an unknown nested value, a null that counts
  // as absent and a whole number in a float field.
  const auto record = ReadBalanceResponse(
      R"({"Package_paper_click_factor":12,"Unknown":{"x":[1]},"Cost":null,"Chance_item_drop":1,)"
      R"( "Cost_double_tap":["5"], "Cost_increase":1.5})");
  ASSERT_TRUE(record.has_value());
  BalanceResponse expected;
  expected.Package_paper_click_factor = 12;
  expected.Chance_item_drop = 1.0f;
  expected.Cost_double_tap = {"5"};
  expected.Cost_increase = 1.5f;
  EXPECT_EQ(*record, expected);
  // Being readable is not enough: the empty Cost array that the reader lets through is refused
  // here.
  EXPECT_NE(ValidateBalance(*record), "");
}

class UnreadableBalance : public testing::TestWithParam<const char*> {};

TEST_P(UnreadableBalance, GivesNoRecord) {
  EXPECT_EQ(ReadBalanceResponse(GetParam()), std::nullopt);
}

// Three groups: texts that are no JSON object or are cut short or malformed, values of the wrong
// kind, such as a number where a price string belongs, and numbers that do not fit. 3000000000 is
// above the 32-bit limit of 2147483647, and 1e60 is above the float limit of about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableBalance,
    testing::Values("server_error", "", "null", "[]", "42", R"("text")", "{", R"({"Cost":["1"],})",
                    R"({"Cost":"100"})", R"({"Cost":[100]})",
                    R"({"Toilet_paper_package_bonus_factor_array":["1"]})", R"({"Cost_increase":"1.22"})",
                    R"({"Booster_duration_in_seconds":1.5})", R"({"Booster_duration_in_seconds":3000000000})",
                    R"({"Package_paper_click_factor":-3000000000})", R"({"Chance_item_drop":1e60})"));

// One edit to the balance JSON and the verdict expected after it. The name becomes part of the
// test's name, so it must be unique in the suite and made of letters and digits.
struct Change {
  const char* name;
  std::function<void(nlohmann::json&)> apply;
  bool accepted;
};

void PrintTo(const Change& change, std::ostream* out) {
  *out << change.name;
}

// Works on a copy and cuts or pads at the end. The padding "1" is itself a valid entry, so a
// verdict on a lengthened array depends on its length alone: 40 prices resized to 41 gain one "1".
nlohmann::json Resize(const nlohmann::json& array, std::size_t size) {
  nlohmann::json result = array;
  while (result.size() > size)
    result.erase(result.size() - 1);
  while (result.size() < size)
    result.push_back("1");
  return result;
}

class BalanceChange : public testing::TestWithParam<Change> {};

// Starts from the built-in balance, applies one change to its JSON and checks the verdict; a rejection
// must come with a reason.
TEST_P(BalanceChange, IsAcceptedOrRejected) {
  nlohmann::json json = nlohmann::json::parse(BuiltInBalanceText());
  GetParam().apply(json);
  const auto record = ReadBalanceResponse(json.dump());
  // Each change must leave the JSON readable, otherwise the verdict would come from the reader and
  // ValidateBalance would go untested.
  ASSERT_TRUE(record.has_value());
  const std::string reason = ValidateBalance(*record);
  if (GetParam().accepted) {
    EXPECT_EQ(reason, "");
  } else {
    EXPECT_NE(reason, "");
  }
}

// The sizes on either side show the rule for each array. Cost is refused at 39 and 41 and
// SkinsCost at 10 and 12, so both need their exact length. Production is refused at 39 but may
// have 41, Cost_double_tap needs at least one entry, and the factor array may be absent. Entries
// must be plain whole numbers, without fractions, grouping, a lone sign or an empty string.
INSTANTIATE_TEST_SUITE_P(
    Arrays, BalanceChange,
    testing::Values(
        Change{"Cost41", [](nlohmann::json& j) { j["Cost"] = Resize(j["Cost"], 41); }, false},
        Change{"Cost39", [](nlohmann::json& j) { j["Cost"] = Resize(j["Cost"], 39); }, false},
        Change{"Production39", [](nlohmann::json& j) { j["Production"] = Resize(j["Production"], 39); },
               false},
        Change{"Production41", [](nlohmann::json& j) { j["Production"] = Resize(j["Production"], 41); },
               true},
        Change{"SkinsCost10", [](nlohmann::json& j) { j["SkinsCost"] = Resize(j["SkinsCost"], 10); }, false},
        Change{"SkinsCost12", [](nlohmann::json& j) { j["SkinsCost"] = Resize(j["SkinsCost"], 12); }, false},
        Change{"CostDoubleTapEmpty",
               [](nlohmann::json& j) { j["Cost_double_tap"] = nlohmann::json::array(); }, false},
        Change{"CostDoubleTapOne",
               [](nlohmann::json& j) { j["Cost_double_tap"] = Resize(j["Cost_double_tap"], 1); }, true},
        Change{"NoCost", [](nlohmann::json& j) { j.erase("Cost"); }, false},
        Change{"NoSkinsCost", [](nlohmann::json& j) { j.erase("SkinsCost"); }, false},
        Change{"NoProduction", [](nlohmann::json& j) { j.erase("Production"); }, false},
        Change{"NoCostDoubleTap", [](nlohmann::json& j) { j.erase("Cost_double_tap"); }, false},
        Change{"NoFactorArray", [](nlohmann::json& j) { j.erase("Toilet_paper_package_bonus_factor_array"); },
               true},
        Change{"LetterInCost", [](nlohmann::json& j) { j["Cost"][3] = "12a"; }, false},
        Change{"FractionInProduction", [](nlohmann::json& j) { j["Production"][0] = "1.5"; }, false},
        Change{"GroupedSkinCost", [](nlohmann::json& j) { j["SkinsCost"][0] = "1,000"; }, false},
        Change{"EmptyDoubleTapEntry", [](nlohmann::json& j) { j["Cost_double_tap"][99] = ""; }, false},
        Change{"SignOnly", [](nlohmann::json& j) { j["Cost"][0] = "-"; }, false},
        Change{"BadEntryBeyondTheFortiethProduction",
               [](nlohmann::json& j) {
                 // Lengthening comes first so that index 40 exists. The 41 entries are accepted by
                 // themselves, as shown above, so the refusal must come from the "x".
                 j["Production"] = Resize(j["Production"], 41);
                 j["Production"][40] = "x";
               },
               false}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quenvale
