#include "backend/Plausibility.h"

#include <gtest/gtest.h>

#include "backend/LevelPrices.h"
#include "numbers/BigRational.h"
#include "wire/BuiltInBalance.h"
#include "wire/Limits.h"

namespace quenvale::backend {
namespace {

// A game driven at the cap for a minute: 60 taps a second at tap power 2^5 under x3, ten helper hands,
// production items bought, one drop at the largest factor.
TEST(Plausibility, AGameAtTheCapStaysWithinAndAJumpDoesNot) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  const PlausibilityBound bound(balance);
  std::vector<std::int32_t> levels(41, 0);
  levels[0] = 5;
  levels[1] = 10;
  levels[2] = 20;
  levels[5] = 3;
  const mpz_class tap = 32;
  const mpz_class production = 10 * 1 + 20 * 6 + 3 * 172;
  const mpz_class minute = 3 * 60 * (60 * tap + production) + (60 * production + 900 * tap) * 1875 / 1000;
  EXPECT_LE(minute, bound.GrowthWithin(levels, 60'000));
  EXPECT_GT(100 * minute, bound.GrowthWithin(levels, 60'000));
  EXPECT_LE(minute * 10, bound.FirstTotal(levels, 600.0, 600'000));
  // Closed time counts at the offline share only.
  EXPECT_LT(bound.FirstTotal(levels, 0.0, 3'600'000), bound.FirstTotal(levels, 3600.0, 3'600'000));
}

TEST(Plausibility, HostileLevelsAndTimesGiveAFiniteBound) {
  const PlausibilityBound bound(*ReadBalanceResponse(BuiltInBalanceText()));
  std::vector<std::int32_t> levels(41, std::numeric_limits<std::int32_t>::max());
  levels[3] = -5;
  EXPECT_GT(bound.GrowthWithin(levels, std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_GT(bound.FirstTotal({}, std::numeric_limits<double>::infinity(), -1), 0);
  EXPECT_EQ(bound.GrowthWithin({}, -5000), bound.GrowthWithin({}, 0));
}

}  // namespace
}  // namespace quenvale::backend

namespace quenvale::backend {
namespace {

// The price of levels summed level by level, as the shop charges them.
mpq_class PriceByLevel(const BalanceResponse& b, const std::vector<std::int32_t>& levels) {
  mpq_class price = 0;
  const BigRational growth(b.Cost_increase);
  const BigRational tapGrowth(b.Double_tap_power_increase);
  for (std::size_t item = 0; item < levels.size(); ++item) {
    for (std::int32_t level = 0; level < levels[item]; ++level) {
      BigRational one;
      if (item == 0) {
        const std::size_t n = b.Cost_double_tap.size();
        one = static_cast<std::size_t>(level) < n
                  ? BigRational::Parse(b.Cost_double_tap[static_cast<std::size_t>(level)])
                  : BigRational::Parse(b.Cost_double_tap.back()) *
                        BigRational::Pow(tapGrowth, level - static_cast<std::int32_t>(n) + 1);
      } else {
        one = BigRational::Parse(b.Cost[item - 1]) * BigRational::Pow(growth, level);
      }
      price += mpq_class(one.Numerator(), one.Denominator());
    }
  }
  return price;
}

TEST(LevelPrices, TheClosedFormIsThePriceLevelByLevel) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  const LevelPrices prices({balance});
  const std::vector<std::vector<std::int32_t>> cases = {
      std::vector<std::int32_t>(41, 0),
      [] {
        std::vector<std::int32_t> l(41, 0);
        l[2] = 10;  // 17,195.9...
        return l;
      }(),
      [] {
        std::vector<std::int32_t> l(41, 0);
        l[0] = 130;  // past the tap table's end
        l[1] = 57;
        l[40] = 3;
        return l;
      }(),
      [] {
        std::vector<std::int32_t> l(41, 1);
        l[7] = 250;
        return l;
      }(),
  };
  for (const auto& levels : cases) {
    const mpq_class exact = PriceByLevel(balance, levels);
    EXPECT_EQ(prices.PriceOf(levels), exact);
    const mpz_class whole = mpz_class(exact.get_num() / exact.get_den());
    EXPECT_TRUE(prices.Affordable(levels, whole)) << "the client's total rounds the price down";
    EXPECT_EQ(prices.Affordable(levels, whole - 2), exact == 0);
  }
  // Levels past the cheap fractions: their integer parts decide, to within a paper per item held.
  std::vector<std::int32_t> high(41, 0);
  high[0] = 400;
  high[3] = 1000;
  high[9] = 700;
  const mpq_class exact = PriceByLevel(balance, high);
  const mpz_class whole = mpz_class(exact.get_num() / exact.get_den());
  EXPECT_EQ(prices.PriceOf(high), exact);
  EXPECT_TRUE(prices.Affordable(high, whole));
  EXPECT_FALSE(prices.Affordable(high, whole - 4));
  // Far beyond and far within any total, decided from estimates.
  std::vector<std::int32_t> all(41, kMaxShopLevel);
  EXPECT_FALSE(prices.Affordable(all, mpz_class("1" + std::string(3000, '0'))));  // tap power: 10^3015
  all.assign(41, 1);
  EXPECT_TRUE(prices.Affordable(all, mpz_class("1" + std::string(4000, '0'))));
}

TEST(LevelPrices, TheLowestPricesOfEveryBalanceServedCount) {
  const BalanceResponse cheap = *ReadBalanceResponse(BuiltInBalanceText());
  BalanceResponse dear = cheap;
  dear.Cost_increase = 1.5f;
  for (std::string& price : dear.Cost)
    price += "0";
  for (std::string& price : dear.Cost_double_tap)
    price += "0";
  std::vector<std::int32_t> levels(41, 0);
  levels[0] = 20;
  levels[3] = 30;
  const mpq_class paid = PriceByLevel(cheap, levels);
  EXPECT_EQ(LevelPrices({dear, cheap}).PriceOf(levels), paid);
  EXPECT_EQ(LevelPrices({cheap, dear}).PriceOf(levels), paid);
  EXPECT_GT(LevelPrices({dear}).PriceOf(levels), paid);
}

// A client plays on at the balance it had until it fetches the new one: the bound takes the highest rates
// of every balance served, so cutting production flags no one.
TEST(Plausibility, TheHighestRatesOfEveryBalanceServedCount) {
  const BalanceResponse before = *ReadBalanceResponse(BuiltInBalanceText());
  BalanceResponse cut = before;
  for (std::string& production : cut.Production)
    production = production.substr(0, production.size() - 1).empty()
                     ? "0"
                     : production.substr(0, production.size() - 1);
  cut.Package_paper_click_factor = 10;
  std::vector<std::int32_t> levels(41, 0);
  levels[1] = 30;
  levels[2] = 50;
  levels[9] = 4;
  const PlausibilityBound both(std::vector<BalanceResponse>{before, cut});
  EXPECT_EQ(both.GrowthWithin(levels, 60'000), PlausibilityBound(before).GrowthWithin(levels, 60'000));
  EXPECT_GT(both.GrowthWithin(levels, 60'000), PlausibilityBound(cut).GrowthWithin(levels, 60'000));
}

// The budget: extra uploads earn no extra growth, the rate left unused refills the allowance, and the
// offline earnings offered on a return may arrive in the uploads after it.
TEST(Plausibility, TheBudgetRefillsWithTimeAndHoldsTheOfflineOffer) {
  const PlausibilityBound bound(*ReadBalanceResponse(BuiltInBalanceText()));
  std::vector<std::int32_t> levels(41, 0);
  levels[2] = 10;  // 60 paper a second
  const mpz_class full = bound.GrowthWithin(levels, 0);
  GrowthBudget budget{-1, 0};
  EXPECT_TRUE(bound.Admit(levels, 0, full, budget));
  EXPECT_EQ(budget.allowance, 0);
  EXPECT_FALSE(bound.Admit(levels, 0, 1, budget)) << "a second upload at once earns nothing more";
  EXPECT_TRUE(bound.Admit(levels, 1000, 100, budget));
  EXPECT_GT(budget.allowance, 0);
  GrowthBudget refilled = budget;
  EXPECT_TRUE(bound.Admit(levels, 3'600'000, 0, refilled));
  EXPECT_EQ(refilled.allowance, full);

  // A new player's allowance is what its play filled, at least half a minute's.
  GrowthBudget fresh;
  ASSERT_TRUE(bound.AdmitFirst(levels, 0.0, 0, 0, fresh));
  EXPECT_GT(fresh.allowance, 0);
  EXPECT_LE(10 * fresh.allowance, full);
  ASSERT_TRUE(bound.AdmitFirst(levels, 600.0, 600'000, 0, fresh));
  EXPECT_EQ(fresh.allowance, full);

  // A day away at 60 a second: a tenth of it offered, claimed doubled in the next uploads.
  const mpz_class doubled = 2 * 60 * 8640;
  GrowthBudget back{-1, 0};
  ASSERT_TRUE(bound.Admit(levels, 86'400'000, 0, back));
  EXPECT_GE(back.offline, doubled);
  EXPECT_TRUE(bound.Admit(levels, 5000, doubled, back));
  EXPECT_FALSE(bound.Admit(levels, 5000, doubled, back)) << "claimed once only";
}

}  // namespace
}  // namespace quenvale::backend
