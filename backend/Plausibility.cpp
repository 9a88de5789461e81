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
// The allowance's length at the cap, in seconds: a drop landing between two uploads, a booster's worth
// of closed time credited at x3 on return, the clocks of client and server ticking apart.
constexpr int kAllowanceSeconds = 300;
// The least a new player's allowance holds, in seconds at the cap: the rest fills with play.
constexpr long kFirstAllowanceSeconds = 30;
// A booster's time that a return may credit at x3, however short the balance's booster is.
constexpr std::int64_t kLeastBoosterSeconds = 300;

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

mpz_class ClampedMillis(std::int64_t millis) {
  const double seconds = std::clamp(static_cast<double>(millis) / 1000.0, 0.0, kMaxSeconds);
  return mpz_class(std::ceil(seconds * 1000.0));
}

}  // namespace

PlausibilityBound::PlausibilityBound(const BalanceResponse& balance)
    : PlausibilityBound(std::vector<BalanceResponse>{balance}) {}

PlausibilityBound::PlausibilityBound(const std::vector<BalanceResponse>& served) {
  bool first = true;
  for (const BalanceResponse& balance : served) {
    if (production_.size() < balance.Production.size())
      production_.resize(balance.Production.size(), 0);
    for (std::size_t k = 0; k < balance.Production.size(); ++k)
      production_[k] = std::max(production_[k], ParseAmount(balance.Production[k]));
    float largest = balance.Toilet_paper_package_bonus_factor;
    for (const float factor : balance.Toilet_paper_package_bonus_factor_array)
      largest = std::max(largest, factor);
    dropFactorMilli_ = std::max(dropFactorMilli_, Milli(largest));
    clickFactor_ = std::max(clickFactor_, mpz_class(std::max(balance.Package_paper_click_factor, 0)));
    offlineMilli_ = std::max(offlineMilli_, Milli(balance.Percentage_not_in_game));
    const std::int64_t dropSeconds =
        std::clamp<std::int64_t>(balance.Time_difference_between_bonus_min_in_seconds, 1, 60);
    dropSeconds_ = first ? dropSeconds : std::min(dropSeconds_, dropSeconds);
    boosterMillis_ = std::max(
        boosterMillis_,
        1000 * std::clamp<std::int64_t>(balance.Booster_duration_in_seconds, kLeastBoosterSeconds, 86'400));
    first = false;
  }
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
  // x3 on taps and production; a drop per drop interval worth a minute of production and the click
  // factor's taps.
  capMilli = 3000 * (60 * tap + production) +
             (60 * production + clickFactor_ * tap) * dropFactorMilli_ / dropSeconds_;
}

mpz_class PlausibilityBound::Allowance(const mpz_class& capMilli) const {
  return kSlack * capMilli * kAllowanceSeconds / 1000;
}

mpz_class PlausibilityBound::OfflineOffer(const mpz_class& production, std::int64_t elapsedMillis) const {
  // The offer: production x share over the closed time, the booster's part of it at x3 rather than x1;
  // claimed twice over, and a paper for each rounding.
  const mpz_class closed = ClampedMillis(elapsedMillis);
  if (closed < 1000)
    return 0;  // under a second, what a closed game earns is the allowance's
  const mpz_class boosted = std::min(closed, mpz_class(boosterMillis_));
  return 2 * (production * offlineMilli_ * (closed + 2 * boosted) / 1'000'000 + 1);
}

mpz_class PlausibilityBound::GrowthWithin(const std::vector<std::int32_t>& levels,
                                          std::int64_t elapsedMillis) const {
  mpz_class capMilli, production;
  Rates(levels, capMilli, production);
  return capMilli * ClampedMillis(elapsedMillis) / 1'000'000 + Allowance(capMilli);
}

bool PlausibilityBound::Admit(const std::vector<std::int32_t>& levels, std::int64_t elapsedMillis,
                              const mpz_class& growth, GrowthBudget& budget) const {
  mpz_class capMilli, production;
  Rates(levels, capMilli, production);
  const mpz_class rate = capMilli * ClampedMillis(elapsedMillis) / 1'000'000;
  const mpz_class full = Allowance(capMilli);
  mpz_class allowance = budget.allowance < 0 ? full : std::min(budget.allowance, full);
  const mpz_class offline = std::max(budget.offline, mpz_class(0));
  const mpz_class grown = std::max(growth, mpz_class(0));
  if (grown > rate + allowance + offline)
    return false;
  // The interval's own rate is spent first, then the offline earnings, then the allowance; the rate
  // left unused refills the allowance.
  const mpz_class fromRate = std::min(grown, rate);
  const mpz_class fromOffline = std::min(mpz_class(grown - fromRate), offline);
  allowance -= grown - fromRate - fromOffline;
  budget.allowance = std::min(full, mpz_class(allowance + rate - fromRate));
  budget.offline = std::max(mpz_class(offline - fromOffline), OfflineOffer(production, elapsedMillis));
  return true;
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
  return kSlack * (open + offline) + FirstAllowance(capMilli, playedMillis);
}

mpz_class PlausibilityBound::FirstAllowance(const mpz_class& capMilli, const mpz_class& playedMillis) const {
  const mpz_class filled = std::max(playedMillis, mpz_class(kFirstAllowanceSeconds * 1000));
  return std::min(Allowance(capMilli), mpz_class(kSlack * capMilli * filled / 1'000'000));
}

bool PlausibilityBound::AdmitFirst(const std::vector<std::int32_t>& levels, double playSeconds,
                                   std::int64_t playMillis2, const mpz_class& total,
                                   GrowthBudget& budget) const {
  const mpz_class most = FirstTotal(levels, playSeconds, playMillis2);
  if (total > most)
    return false;
  mpz_class capMilli, production;
  Rates(levels, capMilli, production);
  const double played = std::isfinite(playSeconds) ? std::clamp(playSeconds, 0.0, kMaxSeconds) : 0.0;
  budget.allowance =
      std::min(FirstAllowance(capMilli, mpz_class(std::ceil(played * 1000.0))), mpz_class(most - total));
  budget.offline = 0;
  return true;
}

mpz_class PlausibilityBound::AfreshWithin(const std::vector<std::int32_t>& levels,
                                          std::int64_t elapsedMillis) const {
  mpz_class capMilli, production, newCapMilli, none;
  Rates(levels, capMilli, production);
  Rates({}, newCapMilli, none);
  return capMilli * ClampedMillis(elapsedMillis) / 1'000'000 + Allowance(newCapMilli);
}

}  // namespace quenvale::backend
