#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

// The balance record as the server sends it and the store keeps it. Each field is one JSON key of the
// same name; what each parameter tunes is told where the game applies it. Amounts are decimal integer
// strings so that no price passes through a machine number on the way.
struct BalanceResponse {
  float Cost_increase = 0.0f;
  float Double_tap_power_increase = 0.0f;
  std::vector<std::string> Cost;
  std::vector<std::string> SkinsCost;
  std::vector<std::string> Production;
  std::vector<std::string> Cost_double_tap;
  float Percentage_not_in_game = 0.0f;
  int Time_difference_between_bonus_min_in_seconds = 0;
  int Booster_duration_in_seconds = 0;
  float Toilet_paper_package_bonus_factor = 0.0f;
  std::vector<float> Toilet_paper_package_bonus_factor_array;
  float Chance_item_drop = 0.0f;
  int Package_paper_click_factor = 0;

  bool operator==(const BalanceResponse&) const = default;
};

// Reads a record from JSON text. Gives nullopt when the text is not a JSON object (a plain-text error
// body such as "server_error", "null", an array) or when a known key holds a value of the wrong kind.
// Unknown keys are ignored; a missing key (or null) leaves its field at zero or empty.
std::optional<BalanceResponse> ReadBalanceResponse(std::string_view text);

// Compact JSON text with every field, keys in field order; floats in their shortest exact form.
std::string WriteBalanceResponse(const BalanceResponse& record);

// The first field whose key the JSON text lacks (or holds null), or "" when every field is there. A text
// that is not a JSON object lacks the first field.
std::string MissingBalanceField(std::string_view text);

// The range of every field; a record outside any of them is refused as a whole. Amounts (every entry of
// Cost, SkinsCost, Production and Cost_double_tap) are positive decimal integers of at most
// kMaxBalanceAmountDigits digits. The limits lie far beyond any balance the game was tuned with, and keep
// every price, production and drop a positive, finite number of bounded size.
//
//   Cost_increase, Double_tap_power_increase          more than 1, at most kMaxBalanceCostIncrease
//   Cost                                              exactly 40 amounts
//   SkinsCost                                         exactly 11 amounts
//   Production                                        40 to kMaxBalanceArrayEntries amounts
//   Cost_double_tap                                   1 to kMaxBalanceArrayEntries amounts
//   Percentage_not_in_game, Chance_item_drop          shares, 0 to 1
//   Time_difference_between_bonus_min_in_seconds,
//   Booster_duration_in_seconds                       1 to kMaxBalanceSeconds
//   Toilet_paper_package_bonus_factor                 more than 0, at most kMaxBalanceFactor
//   Toilet_paper_package_bonus_factor_array           0 to kMaxBalanceArrayEntries such factors
//   Package_paper_click_factor                        1 to kMaxBalanceClickFactor
inline constexpr float kMaxBalanceCostIncrease = 10.0f;
inline constexpr std::size_t kMaxBalanceAmountDigits = 100;
inline constexpr std::size_t kMaxBalanceArrayEntries = 10001;
inline constexpr int kMaxBalanceSeconds = 86400;
inline constexpr float kMaxBalanceFactor = 1000.0f;
inline constexpr int kMaxBalanceClickFactor = 1000000;

// "" when the record lies within the ranges above; otherwise why not, naming the first field outside.
std::string ValidateBalance(const BalanceResponse& record);

// A balance text as the game and its server take it: read, every field present, every value in range.
struct CheckedBalance {
  std::optional<BalanceResponse> record;  // set when the text is taken
  bool readable = false;                  // the text is a record at all, taken or not
  std::string reason;                     // why it is not taken, naming the field
};
CheckedBalance ReadCheckedBalance(std::string_view text);

}  // namespace quenvale
