#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/StoredValueRules.h"

namespace quenvale {

class Log;

// The range of every key the game keeps (the keys themselves are in StoreKeys.h):
//
//   flags ("SOUNDS_ENABLED", "Skin_<j>_Unlocked", ...)   0 or 1
//   "Item_<i>_Level"                                     0 to kMaxShopLevel
//   "Active_Background_Index"                            0 to 8; the roll 0 to 2; the falling objects 0 to 1
//   "Clicks_Per_Second_Lock"                             1 to 60
//   "Last_Running_Version"                               1 to the current data version
//   counters and ranks                                   their first value (-1, 0 or 1) to the int maximum
//   "TotalPaperCount", "OverallPaperCount", "OLD"        amounts of 0 up to kMaxStoredAmountDigits digits
//   "Ad_Multiplicator"                                   1 to 3
//   "Ad_Timer"                                           0 to the longest booster a balance may grant
//   play times and "LastTimeOpen"                        0 to kMaxStoredSeconds (milliseconds: x 1000)
//   texts                                                valid UTF-8 of a bounded length; the identity
//                                                        and the country only of letters, digits, "-"
//                                                        and "."
//
// A value below its range reads as the caller's default; one above is taken as the range's highest value,
// so that no progress is ever wiped by a limit. A text outside its range, or a value that is no number of
// the key's kind (empty, "NaN", letters), reads as the default.
inline constexpr int kMaxStoredAmountDigits = 20000;
inline constexpr double kMaxStoredSeconds = 1e11;

enum class StoredVerdict {
  Inside,
  Above,    // a number larger than the key allows: reads as the highest value
  Outside,  // below the range, or not a value of the key's kind: reads as the default
};

struct StoredJudgement {
  StoredVerdict verdict = StoredVerdict::Inside;
  std::string highest;  // the key's highest value as text, set when verdict is Above
};

// How text fares as the value of key; nothing for a key the game does not range (the store's own keys,
// keys of later versions, "Initialized" and the other keys tested for presence only).
std::optional<StoredJudgement> JudgeStoredValue(std::string_view key, std::string_view text);

// The one line a player reads about a value outside its range: "item 0 has level -1000000",
// "\"Ad_Multiplicator\" holds 7 (1 to 3)". The value is shown shortened and escaped.
std::string DescribeStoredValue(std::string_view key, std::string_view text);

// The rules the game's SecureStore reads with. Each key whose value lies outside its range is logged
// once, by name, when first read; the player never sees it.
class StoredRanges final : public StoredValueRules {
 public:
  explicit StoredRanges(Log* log) : log_(log) {}
  std::optional<std::string> Checked(std::string_view key, std::string text) const override;

 private:
  Log* log_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace quenvale
