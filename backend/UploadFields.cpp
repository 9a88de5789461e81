/*
 * Gates an upload's fields before the server uses them. A single else-if chain tests one field
 * after another and stops at the first failure, whose message in why is also what decides the
 * result.
 */
#include "backend/UploadFields.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "backend/Ranking.h"
#include "wire/Limits.h"

namespace quenvale::backend {

namespace {

// An amount as the client writes it: plain digits, with a point and digits after it when not whole.
bool IsAmount(std::string_view text) {
  // The length cap comes first, so an overlong text is refused before it is scanned.
  if (text.empty() || text.size() > 2 * kMaxTotalDigits)
    return false;
  const std::size_t point = text.find('.');
  auto digits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Both sides of the point need a digit: "12.5" passes, "12." and ".5" do not. A second point
  // fails too, as it lands in the fraction part, where it is no digit.
  return point == std::string_view::npos ? digits(text)
                                         : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// The longest play time believed: a century, in seconds.
constexpr double kMaxPlaySeconds = 100.0 * 365 * 24 * 3600;

}  // namespace

bool FieldsInRange(const GameState& state, std::size_t shopItems, std::string& why) {
  // NaN compares false with everything, so without isfinite it would slip past both range tests.
  if (!std::isfinite(state.TotalPlayTime) || state.TotalPlayTime < 0.0 ||
      state.TotalPlayTime > kMaxPlaySeconds)
    why = "TotalPlayTime out of range";
  else if (state.TotalPlayTime2 < 0 || static_cast<double>(state.TotalPlayTime2) > kMaxPlaySeconds * 1000.0)
    why = "TotalPlayTime2 out of range";
  else if (!IsAmount(state.CurrentToiletPaperPerSecond2))
    why = "CurrentToiletPaperPerSecond2 is not an amount";
  else if (state.CurrentToiletPaperPerSecond.size() != shopItems)
    why = "CurrentToiletPaperPerSecond must hold " + std::to_string(shopItems) + " levels";
  else if (!std::all_of(state.CurrentToiletPaperPerSecond.begin(), state.CurrentToiletPaperPerSecond.end(),
                        [](std::int32_t level) { return level >= 0 && level <= kMaxShopLevel; }))
    why = "CurrentToiletPaperPerSecond holds a level out of range";
  else if (state.LeaderboardToiletPaperCount < 1 || state.LeaderboardToiletPaperCount > 1000)
    why = "LeaderboardToiletPaperCount out of range";
  else if (state.SessionPackageID < 0 || state.AutoClickerPopupCounter < 0)
    why = "a counter is negative";
  else if (state.StellixEventCounter < -1)
    why = "StellixEventCounter out of range";
  // The caller must pass why empty: text left in it from before would make a good upload fail.
  return why.empty();
}

}  // namespace quenvale::backend
