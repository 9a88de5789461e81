/*
 * Checks a quick estimate of the leading digits of a large fraction against exact GMP arithmetic.
 * The estimate is a low and a high digit value that share a power-of-ten exponent, and equal
 * bounds mean the digits are settled. Random amounts must all be settled and correct, amounts at a
 * change of digits must give two neighbouring bounds, and small amounts must give no answer.
 */
#include "numbers/LeadingDigits.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "numbers/BigRational.h"

namespace quenvale {
namespace {

mpz_class PowerOfTen(unsigned long exponent) {
  return BigRational::Pow(BigRational(10), static_cast<std::int32_t>(exponent)).Numerator();
}

std::optional<ScaledAmount> Bracket(const mpz_class& numerator, const mpz_class& denominator) {
  return BracketLeadingDigits(numerator.get_mpz_t(), denominator.get_mpz_t());
}

// Whenever the bracket answers, its digits are those of every integer within a half of the value; and it
// decides all but the values at a change of the leading digits, which it brackets between neighbours.
TEST(LeadingDigitsTest, AnswersAreExactAndMissOnlyAtRoundValues) {
  gmp_randclass random(gmp_randinit_default);
  // A fixed seed repeats the same amounts on each run, which the final count of answers depends
  // on.
  random.seed(7);
  int answered = 0;
  int asked = 0;
  for (const unsigned long digits : {41ul, 42ul, 100ul, 400ul, 1025ul, 3000ul, 20000ul}) {
    for (const mpz_class& denominator : std::vector<mpz_class>{1, 3, 100000000, PowerOfTen(50) + 1}) {
      for (int i = 0; i < 20; ++i) {
        // Whole part times denominator plus a remainder below the denominator, so the whole part
        // is known to have at least the wanted number of digits.
        const mpz_class numerator =
            (PowerOfTen(digits - 1) + random.get_z_range(PowerOfTen(digits))) * denominator +
            random.get_z_range(denominator);
        const mpq_class value(numerator, denominator);
        const std::optional<ScaledAmount> scaled = Bracket(numerator, denominator);
        ++asked;
        ASSERT_TRUE(scaled);
        ASSERT_GE(scaled->low, 1000000u);
        ASSERT_LT(scaled->high, 100000000u);
        // Open bounds are not compared here, but they leave answered behind asked and so fail the
        // check after the loops.
        if (scaled->low != scaled->high) {
          continue;
        }
        ++answered;
        // floor((value -+ 1/2) / 10^e) are both the quotient.
        const mpq_class power(PowerOfTen(scaled->exponent));
        for (const mpq_class& near :
             std::vector<mpq_class>{value - mpq_class(1, 2), value + mpq_class(1, 2)}) {
          mpz_class quotient;
          const mpq_class scaledNear = near / power;
          mpz_fdiv_q(quotient.get_mpz_t(), scaledNear.get_num_mpz_t(), scaledNear.get_den_mpz_t());
          ASSERT_EQ(quotient, scaled->low) << numerator.get_str() << "/" << denominator.get_str();
        }
      }
    }
  }
  EXPECT_EQ(answered, asked);

  const std::vector<mpz_class> undecided = {PowerOfTen(40), PowerOfTen(3000) * 12, PowerOfTen(500) - 1};
  for (const mpz_class& value : undecided) {
    const std::optional<ScaledAmount> scaled = Bracket(value, 1);
    ASSERT_TRUE(scaled);
    // The bounds differ by exactly one, and the value lies from low up to, but not including, high
    // + 1, in units of the power.
    EXPECT_EQ(scaled->low + 1, scaled->high) << value.get_str();
    EXPECT_LE(mpq_class(scaled->low) * PowerOfTen(scaled->exponent), value);
    EXPECT_GT(mpq_class(scaled->high + 1) * PowerOfTen(scaled->exponent), value);
  }
  // Below 2^129 the caller works exactly.
  EXPECT_FALSE(Bracket(mpz_class(1) << 128, 1));
  // The size of the quotient counts, not that of its parts: this one is only 2^100.
  EXPECT_FALSE(Bracket(mpz_class(1) << 200, mpz_class(1) << 100));
  EXPECT_FALSE(Bracket(0, 1));
}

}  // namespace
}  // namespace quenvale
