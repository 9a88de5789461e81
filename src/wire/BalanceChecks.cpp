// The ranges a balance must lie within before the game or its server takes it.

#include <cmath>
#include <string>
#include <vector>

#include "wire/BalanceResponse.h"

namespace quenvale {
namespace {

// The short, safe form of a value that came from outside, for a reason shown to an operator or logged.
std::string Shown(const std::string& value) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  // Works byte by byte, so each byte of a character outside ASCII becomes its own '?'. The double
  // quote is replaced too, because AmountProblem puts the result between quotes.
  for (const char c : value.substr(0, kShown))
    shown += (c >= ' ' && c <= '~' && c != '"') ? c : '?';
  return value.size() > kShown ? shown + "..." : shown;
}

std::string Number(float value) {
  // std::to_string writes six decimals: 0.5 comes as "0.500000" and ends as "0.5", 10 comes as
  // "10.000000" and ends as "10". The decimal point stops the loop, so zeros of the whole part
  // stay.
  std::string text = std::to_string(value);
  while (text.size() > 1 && text.back() == '0')
    text.pop_back();
  if (!text.empty() && text.back() == '.')
    text.pop_back();
  return text;
}

// A positive decimal integer: digits only, not all of them zero, at most kMaxBalanceAmountDigits.
std::string AmountProblem(const std::string& text) {
  if (text.empty())
    return "is empty";
  // Tested before the digits are looked at, so the messages below never carry more than the
  // permitted length. Leading zeros count as digits here.
  if (text.size() > kMaxBalanceAmountDigits)
    return "has more than " + std::to_string(kMaxBalanceAmountDigits) + " digits";
  bool positive = false;
  for (const char c : text) {
    // Signs, points, exponents and spaces all end here: "-5" fails at its first character, "1e5"
    // at its second.
    if (c < '0' || c > '9')
      return "is not a positive decimal integer: \"" + Shown(text) + "\"";
    positive = positive || c != '0';
  }
  // Reached only with digits alone. "007" passes, as one digit is not zero; "000" gives "is 000,
  // must be positive".
  return positive ? "" : "is " + text + ", must be positive";
}

std::string CheckAmounts(const char* name, const std::vector<std::string>& entries, std::size_t minimum,
                         std::size_t maximum) {
  const std::string field(name);
  // The count comes first, so a list of the wrong length is reported as such and its entries are
  // not read. With both limits at 40, 39 entries give "has 39 entries, needs 40".
  if (entries.size() < minimum || entries.size() > maximum) {
    return field + " has " + std::to_string(entries.size()) + " entries, needs " +
           (minimum == maximum ? std::to_string(minimum)
                               : std::to_string(minimum) + " to " + std::to_string(maximum));
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Stops at the first bad entry and names it by its index from zero: a "0" in second place of
    // Cost gives "Cost[1] is 0, must be positive".
    if (std::string problem = AmountProblem(entries[i]); !problem.empty())
      return field + "[" + std::to_string(i) + "] " + problem;
  }
  return "";
}

// lowOpen: the lower limit itself lies outside.
std::string CheckFloat(const std::string& field, float value, float low, bool lowOpen, float high) {
  // The upper limit always lies inside; lowOpen decides only about the lower one. For
  // Cost_increase, open at 1 and capped at 10, the value 1 fails and 10 passes. NaN and both
  // infinities fail.
  const bool inside = std::isfinite(value) && (lowOpen ? value > low : value >= low) && value <= high;
  if (inside)
    return "";
  return field + " is " + (std::isfinite(value) ? Number(value) : std::string("not finite")) + ", must be " +
         (lowOpen ? "more than " : "at least ") + Number(low) + " and at most " + Number(high);
}

std::string CheckInt(const char* field, int value, int low, int high) {
  if (value >= low && value <= high)
    return "";
  return std::string(field) + " is " + std::to_string(value) + ", must be " + std::to_string(low) + " to " +
         std::to_string(high);
}

}  // namespace

std::string ValidateBalance(const BalanceResponse& r) {
  // Every check runs, in the order the record declares its fields, and the first reason that is
  // not empty is given. The factor array's entry must stay last in this list, because the loop
  // below works on reasons.back().
  std::vector<std::string> reasons = {
      CheckFloat("Cost_increase", r.Cost_increase, 1.0f, true, kMaxBalanceCostIncrease),
      CheckFloat("Double_tap_power_increase", r.Double_tap_power_increase, 1.0f, true,
                 kMaxBalanceCostIncrease),
      CheckAmounts("Cost", r.Cost, 40, 40),
      CheckAmounts("SkinsCost", r.SkinsCost, 11, 11),
      CheckAmounts("Production", r.Production, 40, kMaxBalanceArrayEntries),
      CheckAmounts("Cost_double_tap", r.Cost_double_tap, 1, kMaxBalanceArrayEntries),
      CheckFloat("Percentage_not_in_game", r.Percentage_not_in_game, 0.0f, false, 1.0f),
      CheckInt("Time_difference_between_bonus_min_in_seconds", r.Time_difference_between_bonus_min_in_seconds,
               1, kMaxBalanceSeconds),
      CheckInt("Booster_duration_in_seconds", r.Booster_duration_in_seconds, 1, kMaxBalanceSeconds),
      CheckFloat("Toilet_paper_package_bonus_factor", r.Toilet_paper_package_bonus_factor, 0.0f, true,
                 kMaxBalanceFactor),
      r.Toilet_paper_package_bonus_factor_array.size() > kMaxBalanceArrayEntries
          ? "Toilet_paper_package_bonus_factor_array has more than " +
                std::to_string(kMaxBalanceArrayEntries) + " entries"
          : "",
  };
  // An array that is too long already has its reason, so its entries are not visited. Otherwise
  // the loop ends at the first bad one: for {2, 0} the first entry leaves the reason empty and the
  // second sets "[1] is 0, must be more than 0 and at most 1000".
  for (std::size_t k = 0; k < r.Toilet_paper_package_bonus_factor_array.size() && reasons.back().empty();
       ++k) {
    reasons.back() = CheckFloat("Toilet_paper_package_bonus_factor_array[" + std::to_string(k) + "]",
                                r.Toilet_paper_package_bonus_factor_array[k], 0.0f, true, kMaxBalanceFactor);
  }
  // Added only after the loop, which would otherwise write its result over this reason.
  reasons.push_back(CheckFloat("Chance_item_drop", r.Chance_item_drop, 0.0f, false, 1.0f));
  reasons.push_back(
      CheckInt("Package_paper_click_factor", r.Package_paper_click_factor, 1, kMaxBalanceClickFactor));
  for (std::string& reason : reasons) {
    // The loop variable is a reference to an element, which a plain return would copy; the list
    // ends with this call, so its string can be moved out.
    if (!reason.empty())
      return std::move(reason);
  }
  return "";
}

// Passes the text through three gates: kinds of value, presence of fields, ranges. Each gate that
// fails leaves its reason and no record, so reason is empty exactly when record is set.
CheckedBalance ReadCheckedBalance(std::string_view text) {
  CheckedBalance checked;
  std::optional<BalanceResponse> record = ReadBalanceResponse(text);
  if (!record) {
    checked.reason = "not a BalanceResponse record";
    return checked;
  }
  checked.readable = true;
  // Must come before the ranges: the reader leaves a missing field at zero or empty, which is in
  // range for Percentage_not_in_game, Chance_item_drop and the factor array, so ValidateBalance
  // would let those gaps through.
  if (const std::string missing = MissingBalanceField(text); !missing.empty()) {
    checked.reason = missing + " is missing";
    return checked;
  }
  checked.reason = ValidateBalance(*record);
  if (checked.reason.empty())
    checked.record = std::move(record);
  return checked;
}

}  // namespace quenvale
