#include "backend/Plausibility.h"

#include <algorithm>
#include <cmath>

namespace quenvale::backend {

namespace {

// A tap-power level beyond this cannot be bought with any balance we ship (its price would have more
// digits than any total); it is held at the cap so that the bound stays a number we can compute.
constexpr std::int32_t kMaxTapLevel = 4096;
// Longest time a bound covers: ten years, so a hostile play time cannot make the arithmetic huge.
constexpr double kMaxSeconds = 10.0 * 365 * 24 * 3600;

mpz_class Milli(float factor) {
  if (!std::isfinite(factor) || factor <= 0.0f)
    return 0;
  return mpz_class(std::ceil(std::min(static_cast<double>(factor), 1e12) * 1000.0));
}

mpz_class ParseAmount(const std::string& text) {
  mpz_class value;
  if (value.set_str(text, 10) != 0 || value < 0)
    return 0;
  return value;
}

}  // namespace

PlausibilityBound::PlausibilityBound(const BalanceResponse& balance) {
  for (const std::string& amount : balance.Production)
    production_.push_back(ParseAmount(amount));
  float largest = balance.Toilet_paper_package_bonus_factor;
  for (const float factor : balance.Toilet_paper_package_bonus_factor_array)
    largest = std::max(largest, factor);
  dropFactorMilli_ = Milli(largest);
  clickFactor_ = std::max(balance.Package_paper_click_factor, 0);
  offlineMilli_ = Milli(balance.Percentage_not_in_game);
}

void PlausibilityBound::Rates(const std::vector<std::int32_t>& levels, mpz_class& capMilli,
                              mpz_class& production) const {
  auto level = [&](std::size_t i) -> std::int32_t { return i < levels.size() ? std::max(levels[i], 0) : 0; };
  mpz_class tap;
  mpz_ui_pow_ui(tap.get_mpz_t(), 2, static_cast<unsigned long>(std::min(level(0), kMaxTapLevel)));
  production = 0;
  if (!production_.empty())
    production += production_[0] * level(1);  // each hand taps once a second
  for (std::size_t item = 2; item < levels.size() && item - 1 < production_.size(); ++item)
    production += production_[item - 1] * level(item);
  // x3 on taps and production; a drop a minute worth a minute of production and the click factor's taps.
  capMilli = 3000 * (60 * tap + production) + (60 * production + clickFactor_ * tap) * dropFactorMilli_ / 60;
}

mpz_class PlausibilityBound::Allowance(const mpz_class& capMilli) const {
  // Five minutes at the cap: a booster's worth of closed time credited at x3 on return, and the clocks
  // of client and server ticking apart between two uploads.
  return capMilli * 300 / 1000;
}

mpz_class PlausibilityBound::GrowthWithin(const std::vector<std::int32_t>& levels,
                                          std::int64_t elapsedMillis) const {
  mpz_class capMilli, production;
  Rates(levels, capMilli, production);
  const double seconds = std::clamp(static_cast<double>(elapsedMillis) / 1000.0, 0.0, kMaxSeconds);
  const mpz_class millis(std::ceil(seconds * 1000.0));
  return kSlack * (capMilli * millis / 1'000'000 + Allowance(capMilli));
}

mpz_class PlausibilityBound::FirstTotal(const std::vector<std::int32_t>& levels, double playSeconds,
                                        std::int64_t playMillis2) const {
  mpz_class capMilli, production;
  Rates(levels, capMilli, production);
  const double played = std::isfinite(playSeconds) ? std::clamp(playSeconds, 0.0, kMaxSeconds) : 0.0;
  const double closed = std::clamp(static_cast<double>(playMillis2) / 1000.0 - played, 0.0, kMaxSeconds);
  const mpz_class playedMillis(std::ceil(played * 1000.0));
  const mpz_class closedMillis(std::ceil(closed * 1000.0));
  const mpz_class open = capMilli * playedMillis / 1'000'000;
  const mpz_class offline = production * offlineMilli_ * closedMillis / 1'000'000;
  return kSlack * (open + offline + Allowance(capMilli));
}

}  // namespace quenvale::backend
