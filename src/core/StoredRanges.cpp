/*
 * Decides whether the text stored under a key can be used, and what replaces it when it cannot.
 * RangeOf finds the key's kind and bounds in kRanges or from the pattern of the item and skin
 * keys, and JudgeStoredValue passes the text to the judge for that kind. Checked turns the verdict
 * into what a read gets, while DescribeStoredValue words a value for the player without judging
 * it. The judges hold no state; Checked remembers only which keys it has logged.
 */
#include "core/StoredRanges.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "core/SaveTransfer.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "numbers/NumberError.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Utf8.h"
#include "wire/BalanceResponse.h"
#include "wire/Limits.h"

namespace quenvale {
namespace {

enum class Kind {
  Int,     // a decimal int from low to high
  Amount,  // a decimal amount, 0 up to kMaxStoredAmountDigits integer digits
  Number,  // a decimal double or float text from low to high
  Text,    // valid UTF-8 of at most high bytes
  Code,    // at most high ASCII letters, digits, "-" and "."
};

// The bounds are inclusive. Text and Code use only high, as a length in bytes, and leave low
// unread. A double holds every int exactly, so INT_MAX as a bound loses nothing.
struct Range {
  Kind kind;
  double low;
  double high;
};

constexpr Range Flag{Kind::Int, 0, 1};
constexpr Range Counter{Kind::Int, 0, INT_MAX};
constexpr Range CounterFromOne{Kind::Int, 1, INT_MAX};
constexpr Range CounterFromMinusOne{Kind::Int, -1, INT_MAX};
// A high of 0 is a marker here, not a bound: JudgeAmount then takes kMaxStoredAmountDigits nines
// as the limit. A positive high, as for Ad_Multiplicator, is compared as it stands.
constexpr Range Amount{Kind::Amount, 0, 0};

struct KeyRange {
  std::string_view key;
  Range range;
};

// A key without a row here, and not matching the item or skin pattern, has no range, so Checked
// returns its text unjudged.
constexpr std::array kRanges = {
    KeyRange{keys::TotalPaperCount, Amount},
    KeyRange{keys::OverallPaperCount, Amount},
    KeyRange{keys::OLD, Amount},
    KeyRange{keys::Overall_Playtime, {Kind::Number, 0, kMaxStoredSeconds}},
    KeyRange{keys::Overall_Playtime_2, {Kind::Number, 0, kMaxStoredSeconds * 1000}},
    KeyRange{keys::Got_First_Server_Response, Flag},
    KeyRange{keys::LastTimeOpen, {Kind::Number, 0, kMaxStoredSeconds}},
    KeyRange{keys::Ad_Timer, {Kind::Number, 0, kMaxBalanceSeconds}},
    KeyRange{keys::Ad_Multiplicator, {Kind::Amount, 1, 3}},
    KeyRange{keys::Balance, {Kind::Text, 0, kMaxSaveTextSize}},
    KeyRange{keys::Last_Running_Version, {Kind::Int, 1, keys::kCurrentDataVersion}},
    KeyRange{keys::Old_APK_Version, {Kind::Text, 0, 64}},
    KeyRange{keys::Clicks_Per_Second_Lock, {Kind::Int, 1, 60}},
    KeyRange{keys::UsingAutoClicker, Flag},
    KeyRange{keys::Anti_Cheat_Popup_Count, Counter},
    KeyRange{keys::SOUNDS_ENABLED, Flag},
    KeyRange{keys::HAPTIC_ENABLED, Flag},
    KeyRange{keys::GDPR_ADS_ACCEPTED, Flag},
    KeyRange{keys::GDPR_ANALYTICS_ACCEPTED, Flag},
    KeyRange{keys::Session_Count, CounterFromOne},
    KeyRange{keys::UniquePlayerID, {Kind::Code, 0, 36}},
    KeyRange{keys::PlayerName, {Kind::Text, 0, 256}},
    KeyRange{keys::Country_Code, {Kind::Code, 0, 16}},
    KeyRange{keys::Flag_Index, {Kind::Int, 0, 9999}},
    KeyRange{keys::Last_Player_Rank, CounterFromMinusOne},
    KeyRange{keys::First_Live_Rank_Use, Flag},
    KeyRange{keys::Active_Background_Index, {Kind::Int, 0, 8}},
    KeyRange{keys::Active_ToiletPaper_Index, {Kind::Int, 0, 2}},
    KeyRange{keys::Active_BackgroundObjects_Index, {Kind::Int, 0, 1}},
    KeyRange{keys::RESET, Flag},
    KeyRange{keys::Last_Stellix_Event_Counter, CounterFromMinusOne},
    KeyRange{keys::Pending_Stellix_Event_Counter, CounterFromMinusOne},
};

constexpr int kSkinCount = 14;

// The index of a composed key "<prefix><n><suffix>" with n in 0..last written in plain decimal.
std::optional<int> ComposedIndex(std::string_view key, std::string_view prefix, std::string_view suffix,
                                 int last) {
  // The size test keeps prefix and suffix from overlapping and leaves at least one character
  // between them; without it the length computed below could wrap around. "Item_7_Level" has 12
  // characters against 5 + 6, which leaves "7".
  if (!key.starts_with(prefix) || !key.ends_with(suffix) || key.size() <= prefix.size() + suffix.size())
    return std::nullopt;
  const std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  int index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // Writing the index back and comparing gives each index a single spelling: "07" parses as 7 but
  // is refused, and so is "-0".
  if (error != std::errc() || end != digits.data() + digits.size() || index < 0 || index > last ||
      std::to_string(index) != digits)
    return std::nullopt;
  return index;
}

std::optional<int> ItemOf(std::string_view key) {
  return ComposedIndex(key, "Item_", "_Level", keys::kLastItemIndex);
}

std::optional<Range> RangeOf(std::string_view key) {
  for (const KeyRange& entry : kRanges) {
    if (entry.key == key)
      return entry.range;
  }
  if (ItemOf(key))
    return Range{Kind::Int, 0, kMaxShopLevel};
  if (ComposedIndex(key, "Skin_", "_Unlocked", kSkinCount - 1))
    return Flag;
  return std::nullopt;
}

StoredJudgement Outside() {
  return {StoredVerdict::Outside, ""};
}
StoredJudgement Inside() {
  return {StoredVerdict::Inside, ""};
}

// Goes through an integer because std::to_string of a double would write 60 as "60.000000", which
// JudgeInt refuses. Any fraction is dropped.
std::string IntText(double value) {
  return std::to_string(static_cast<long long>(value));
}

StoredJudgement JudgeInt(std::string_view text, const Range& range) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  // Only an optional minus and digits pass, so "", "-", "+5" and "1.0" are all Outside.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return Outside();
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool huge = error == std::errc::result_out_of_range;
  // from_chars leaves value at 0 when the number does not fit a long long, so the sign decides
  // instead. For Clicks_Per_Second_Lock, "99999999999999999999" is Above and reads as "60", while
  // "0" is Outside.
  if (huge ? negative : value < range.low)
    return Outside();
  if (huge || value > range.high)
    return {StoredVerdict::Above, IntText(range.high)};
  return Inside();
}

StoredJudgement JudgeNumber(std::string_view text, const Range& range) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed, so "12abc" is refused rather than read as 12. NaN needs its
  // own test because it compares false with both bounds.
  if (text.empty() || end != text.data() + text.size() || std::isnan(value))
    return Outside();
  const bool huge = error == std::errc::result_out_of_range || std::isinf(value);
  if (error != std::errc() && !huge)
    return Outside();
  // An infinity or an out-of-range result is placed by the sign of the text, since value may not
  // have been set by the parse.
  if (huge ? text.starts_with('-') : value < range.low)
    return Outside();
  if (huge || value > range.high)
    return {StoredVerdict::Above, IntText(range.high)};
  return Inside();
}

std::string Nines(int digits) {
  return std::string(static_cast<std::size_t>(digits), '9');
}

// Compares exactly as a BigRational, since amounts can be far larger than a double holds. With the
// bounds 1 and 3, "2.5" is Inside, "7" is Above and reads as "3", and "0.5" is Outside.
StoredJudgement JudgeAmount(std::string_view text, const Range& range) {
  const bool multiplier = range.high > 0;
  const std::string highest = multiplier ? IntText(range.high) : Nines(kMaxStoredAmountDigits);
  // The text form of an amount has its integer digits and at most a hundred more after the point.
  constexpr std::size_t kLongestText = kMaxStoredAmountDigits + 102;
  // Longer texts are settled without the cost of parsing them: plain digits count as Above,
  // anything else as Outside.
  if (text.size() > kLongestText) {
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
    return digitsOnly && !text.empty() ? StoredJudgement{StoredVerdict::Above, highest} : Outside();
  }
  BigRational value;
  try {
    value = BigRational::Parse(text);
  } catch (const NumberError&) {
    return Outside();
  }
  if (value < BigRational(static_cast<long>(range.low)))
    return Outside();
  BigRational limit(static_cast<long>(range.high));
  if (!multiplier) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, kMaxStoredAmountDigits);
    // 10^20000 - 1 is the number written as 20000 nines, the same value that highest holds as
    // text.
    limit = BigRational(power) - 1;
  }
  return value > limit ? StoredJudgement{StoredVerdict::Above, highest} : Inside();
}

StoredJudgement JudgeText(std::string_view text, const Range& range) {
  // A text has no highest value to fall back on, so one that is too long is Outside, never Above.
  if (text.size() > static_cast<std::size_t>(range.high))
    return Outside();
  if (range.kind == Kind::Code) {
    for (const char c : text) {
      const bool allowed =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
      if (!allowed)
        return Outside();
    }
    return Inside();
  }
  return utf8::Decode(text) ? Inside() : Outside();
}

}  // namespace

std::optional<StoredJudgement> JudgeStoredValue(std::string_view key, std::string_view text) {
  const std::optional<Range> range = RangeOf(key);
  if (!range)
    return std::nullopt;
  switch (range->kind) {
    case Kind::Int:
      return JudgeInt(text, *range);
    case Kind::Amount:
      return JudgeAmount(text, *range);
    case Kind::Number:
      return JudgeNumber(text, *range);
    case Kind::Text:
    case Kind::Code:
      return JudgeText(text, *range);
  }
  // Reached only by a kind without a case above; its values would then pass through Checked
  // unjudged.
  return std::nullopt;
}

std::string DescribeStoredValue(std::string_view key, std::string_view text) {
  // A short number as it is, anything else quoted and escaped.
  constexpr std::size_t kShown = 24;
  const bool number = !text.empty() && text.size() <= kShown &&
                      text.find_first_not_of("0123456789+-.,eE") == std::string_view::npos;
  const std::string shown = number ? std::string(text) : utf8::QuotedForLog(text, kShown);
  if (const std::optional<int> item = ItemOf(key))
    return "item " + std::to_string(*item) + " has level " + shown;
  const std::optional<Range> range = RangeOf(key);
  std::string limits;
  // The amount limits are fixed wording, so "(1 to 3)" has to change together with the
  // Ad_Multiplicator row in kRanges.
  if (range && (range->kind == Kind::Int || range->kind == Kind::Number))
    limits = " (" + IntText(range->low) + " to " + IntText(range->high) + ")";
  else if (range && range->kind == Kind::Amount)
    limits = range->high > 0 ? " (1 to 3)" : " (0 or more)";
  return "\"" + std::string(key) + "\" holds " + shown + limits;
}

// Returns the text itself when it is Inside or its key has no range, the highest value when Above,
// and nothing when Outside. The log affects only the warning, so a null log changes no result.
std::optional<std::string> StoredRanges::Checked(std::string_view key, std::string text) const {
  const std::optional<StoredJudgement> judgement = JudgeStoredValue(key, text);
  if (!judgement || judgement->verdict == StoredVerdict::Inside)
    return text;
  if (log_ && reported_.find(key) == reported_.end()) {
    reported_.emplace(key);
    const bool above = judgement->verdict == StoredVerdict::Above;
    log_->Warn("stored \"" + std::string(key) + "\" is " + (above ? "above" : "outside") + " its range (" +
               utf8::QuotedForLog(text) + "); it reads as " + (above ? "its highest value" : "the default"));
  }
  if (judgement->verdict == StoredVerdict::Above)
    return judgement->highest;
  return std::nullopt;
}

}  // namespace quenvale
