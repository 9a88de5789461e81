#pragma once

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

// "" when the record can be applied; otherwise why not. It needs exactly 40 Cost, at least 40
// Production, exactly 11 SkinsCost and at least one Cost_double_tap entry, each a decimal integer.
std::string ValidateBalance(const BalanceResponse& record);

}  // namespace quenvale
