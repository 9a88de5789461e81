#include "backend/LevelPrices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "numbers/BigRational.h"

namespace quenvale::backend {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
// What double arithmetic on logarithms of a few thousand can be off by, with room to spare.
constexpr double kLogMargin = 1e-6;
// Up to this level, exact fractions cost little (their numbers have some hundreds of digits).
constexpr std::int32_t kExactLevels = 300;

mpz_class WholeOrZero(const std::string& text) {
  mpz_class value;
  if (text.empty() || value.set_str(text, 10) != 0 || value < 0)
    return 0;
  return value;
}

// A balance's float as the game reads it (7 significant digits, exact); a value that is not a positive
// finite number counts as 0, which only lowers the prices it enters.
mpq_class Exact(float value) {
  if (!std::isfinite(value) || value <= 0.0f)
    return 0;
  const BigRational exact(value);
  return mpq_class(exact.Numerator(), exact.Denominator());
}

double Log10(const mpz_class& value) {
  if (value <= 0)
    return kMinusInfinity;
  long exponent = 0;
  const double mantissa = mpz_get_d_2exp(&exponent, value.get_mpz_t());
  return std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0);
}

double Log10(const mpq_class& value) {
  if (value <= 0)
    return kMinusInfinity;
  return Log10(mpz_class(value.get_num())) - Log10(mpz_class(value.get_den()));
}

mpq_class Power(const mpq_class& base, std::int32_t exponent) {
  mpq_class result;
  mpz_pow_ui(result.get_num_mpz_t(), base.get_num_mpz_t(), static_cast<unsigned long>(exponent));
  mpz_pow_ui(result.get_den_mpz_t(), base.get_den_mpz_t(), static_cast<unsigned long>(exponent));
  return result;  // already in lowest terms: powers of coprime numbers stay coprime
}

// growth^1 + ... + growth^count for growth > 1: growth (growth^count - 1) / (growth - 1).
mpq_class GeometricSum(const mpq_class& growth, std::int32_t count) {
  return growth * (Power(growth, count) - 1) / (growth - 1);
}

}  // namespace

LevelPrices::LevelPrices(const std::vector<BalanceResponse>& served) {
  std::size_t tableLength = 1;
  for (const BalanceResponse& balance : served)
    tableLength = std::max(tableLength, balance.Cost_double_tap.size());
  std::vector<mpq_class> tap(tableLength);
  bool first = true;
  for (const BalanceResponse& balance : served) {
    const mpq_class growth = Exact(balance.Cost_increase);
    const mpq_class tapGrowth = Exact(balance.Double_tap_power_increase);
    growth_ = first ? growth : std::min(growth_, growth);
    tapGrowth_ = first ? tapGrowth : std::min(tapGrowth_, tapGrowth);
    if (base_.size() < balance.Cost.size())
      base_.resize(balance.Cost.size(), -1);
    for (std::size_t k = 0; k < balance.Cost.size(); ++k) {
      const mpz_class price = WholeOrZero(balance.Cost[k]);
      base_[k] = base_[k] < 0 ? price : std::min(base_[k], price);
    }
    // Past its table's end a balance's price grows by its own factor from its last entry.
    const std::vector<std::string>& table = balance.Cost_double_tap;
    mpq_class price = table.empty() ? mpq_class(0) : mpq_class(WholeOrZero(table.back()));
    for (std::size_t level = 0; level < tableLength; ++level) {
      if (level < table.size())
        price = WholeOrZero(table[level]);
      else
        price *= tapGrowth;
      tap[level] = first ? price : std::min(tap[level], price);
    }
    first = false;
  }
  for (mpz_class& price : base_)
    price = std::max(price, mpz_class(0));
  tapPrefix_.assign(tableLength + 1, 0);
  for (std::size_t level = 0; level < tableLength; ++level)
    tapPrefix_[level + 1] = tapPrefix_[level] + tap[level];
  tapLast_ = tap.back();

  for (const mpz_class& price : base_)
    logBase_.push_back(Log10(price));
  logGrowth_ = Log10(growth_);
  logGrowthLess1_ = growth_ > 1 ? Log10(mpq_class(growth_ - 1)) : 0.0;
  logTapLast_ = Log10(tapLast_);
  logTapGrowth_ = Log10(tapGrowth_);
  logTapGrowthOverLess1_ = tapGrowth_ > 1 ? Log10(mpq_class(tapGrowth_ / (tapGrowth_ - 1))) : 0.0;
}

mpq_class LevelPrices::ItemPrice(std::size_t item, std::int32_t levels) const {
  if (levels <= 0 || item > base_.size())
    return 0;
  const mpz_class& base = base_[item - 1];
  if (growth_ > 1) {
    // base (1 + g + ... + g^(levels-1)) = base (g^levels - 1) / (g - 1)
    return base * (Power(growth_, levels) - 1) / (growth_ - 1);
  }
  if (growth_ == 1)
    return base * levels;
  return base;  // shrinking prices: at least the first level's
}

mpq_class LevelPrices::TapPrice(std::int32_t levels) const {
  if (levels <= 0)
    return 0;
  const std::int32_t table = static_cast<std::int32_t>(tapPrefix_.size()) - 1;
  if (levels <= table)
    return tapPrefix_[static_cast<std::size_t>(levels)];
  const std::int32_t beyond = levels - table;
  mpq_class past;
  if (tapGrowth_ > 1)
    past = tapLast_ * GeometricSum(tapGrowth_, beyond);
  else if (tapGrowth_ == 1)
    past = tapLast_ * beyond;
  else
    past = tapLast_ * tapGrowth_;  // shrinking prices: at least the first level past the table
  return tapPrefix_.back() + past;
}

void LevelPrices::Estimate(std::size_t item, std::int32_t levels, double& lower, double& upper) const {
  const std::int32_t table = static_cast<std::int32_t>(tapPrefix_.size()) - 1;
  const bool exactIsCheap = item == 0 ? levels <= table || tapGrowth_ <= 1 : growth_ <= 1;
  if (levels <= 0 || exactIsCheap) {
    lower = upper = Log10(item == 0 ? TapPrice(levels) : ItemPrice(item, levels));
    return;
  }
  if (item == 0) {
    // The table's sum, then tapLast (g + ... + g^k): at least its last term, below g^(k+1) / (g - 1).
    const double k = static_cast<double>(levels - table);
    const double table_sum = Log10(tapPrefix_.back());
    const double past_lower = logTapLast_ + k * logTapGrowth_;
    const double past_upper = logTapLast_ + k * logTapGrowth_ + logTapGrowthOverLess1_;
    lower = std::max(table_sum, past_lower);
    upper = std::max(table_sum, past_upper) + std::log10(2.0);
    return;
  }
  // base (1 + ... + g^(L-1)): at least its last term, below base g^L / (g - 1).
  const double logBase = logBase_[item - 1];
  lower = logBase + static_cast<double>(levels - 1) * logGrowth_;
  upper = logBase + static_cast<double>(levels) * logGrowth_ - logGrowthLess1_;
}

mpq_class LevelPrices::PriceOf(const std::vector<std::int32_t>& levels) const {
  mpq_class price = 0;
  for (std::size_t item = 0; item < levels.size(); ++item)
    price += item == 0 ? TapPrice(levels[item]) : ItemPrice(item, levels[item]);
  return price;
}

bool LevelPrices::Affordable(const std::vector<std::int32_t>& levels, const mpz_class& total) const {
  const mpz_class most = total + 1;
  const double logMost = Log10(most);
  double highest = kMinusInfinity;
  std::size_t held = 0;
  for (std::size_t item = 0; item < levels.size(); ++item) {
    if (levels[item] <= 0 || (item > 0 && item > base_.size()))
      continue;
    ++held;
    double lower = 0.0, upper = 0.0;
    Estimate(item, levels[item], lower, upper);
    if (lower > logMost + kLogMargin)
      return false;
    highest = std::max(highest, upper);
  }
  if (held == 0)
    return true;
  if (highest + std::log10(static_cast<double>(held)) < logMost - kLogMargin)
    return true;
  // The price lies from the sum of its items' integer parts to below that sum and one paper per item.
  const mpz_class whole = WholePrice(levels);
  if (whole > most)
    return false;
  if (whole + held <= most)
    return true;
  const std::int32_t highestLevel = *std::max_element(levels.begin(), levels.end());
  // Between the two, the fractions decide where they are cheap; past that, the player is given the
  // fraction of a paper per item.
  return highestLevel > kExactLevels || PriceOf(levels) <= most;
}

mpz_class LevelPrices::TapWhole(std::int32_t levels) const {
  const std::int32_t table = static_cast<std::int32_t>(tapPrefix_.size()) - 1;
  if (levels <= table || tapGrowth_ <= 1) {
    const mpq_class price = TapPrice(levels);
    return mpz_class(price.get_num() / price.get_den());
  }
  // The table's sum, then tapLast a (a^k - b^k) / (b^k (a - b)) for the growth a / b over k levels.
  const mpq_class& table_sum = tapPrefix_.back();
  const mpz_class& a = tapGrowth_.get_num();
  const mpz_class& b = tapGrowth_.get_den();
  const auto k = static_cast<unsigned long>(levels - table);
  mpz_class ak, bk;
  mpz_pow_ui(ak.get_mpz_t(), a.get_mpz_t(), k);
  mpz_pow_ui(bk.get_mpz_t(), b.get_mpz_t(), k);
  mpz_class past = tapLast_.get_num() * a * (ak - bk);
  const mpz_class below = tapLast_.get_den() * bk * (a - b);
  mpz_fdiv_q(past.get_mpz_t(), past.get_mpz_t(), below.get_mpz_t());
  return mpz_class(table_sum.get_num() / table_sum.get_den()) + past;
}

mpz_class LevelPrices::WholePrice(const std::vector<std::int32_t>& levels) const {
  mpz_class sum = levels.empty() ? mpz_class(0) : TapWhole(levels[0]);
  std::vector<std::pair<std::int32_t, std::size_t>> held;
  for (std::size_t item = 1; item < levels.size() && item <= base_.size(); ++item) {
    if (levels[item] > 0)
      held.emplace_back(levels[item], item);
  }
  if (growth_ <= 1) {
    for (const auto& [level, item] : held) {
      const mpq_class price = ItemPrice(item, level);
      sum += price.get_num() / price.get_den();
    }
    return sum;
  }
  // In rising levels, so that each power of the growth p / q grows from the one before:
  // base (p^L - q^L) / (q^(L-1) (p - q)) = base (p^L - q^L) q / (q^L (p - q)).
  std::sort(held.begin(), held.end());
  const mpz_class& p = growth_.get_num();
  const mpz_class& q = growth_.get_den();
  mpz_class pL = 1, qL = 1, step, part, below;
  std::int32_t at = 0;
  for (const auto& [level, item] : held) {
    if (level > at) {
      mpz_pow_ui(step.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(level - at));
      pL *= step;
      mpz_pow_ui(step.get_mpz_t(), q.get_mpz_t(), static_cast<unsigned long>(level - at));
      qL *= step;
      at = level;
    }
    part = base_[item - 1] * (pL - qL) * q;
    below = qL * (p - q);
    mpz_fdiv_q(part.get_mpz_t(), part.get_mpz_t(), below.get_mpz_t());
    sum += part;
  }
  return sum;
}

}  // namespace quenvale::backend
