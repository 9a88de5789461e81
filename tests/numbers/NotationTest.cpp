#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbers/MyUtils.h"

namespace quenvale {
namespace {

BigRational PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return BigRational(power);
}

// "12.34e42" read back: the mantissa's digits and the power of ten.
struct ReadBack {
  BigRational value;
  long lastDigitExponent;  // the power of ten of the mantissa's last shown digit
};

ReadBack ReadExponentForm(const std::string& text) {
  const std::size_t e = text.find('e');
  EXPECT_NE(e, std::string::npos) << text;
  std::string mantissa = text.substr(0, e);
  const long exponent = std::stol(text.substr(e + 1));
  const std::size_t point = mantissa.find('.');
  long fractionDigits = 0;
  if (point != std::string::npos) {
    fractionDigits = static_cast<long>(mantissa.size() - point - 1);
    mantissa.erase(point, 1);
  }
  const long shift = exponent - fractionDigits;
  BigRational value = BigRational::Parse(mantissa);
  value = shift >= 0 ? value * PowerOfTen(static_cast<unsigned long>(shift))
                     : value / PowerOfTen(static_cast<unsigned long>(-shift));
  return {value, shift};
}

struct NotationCase {
  BigRational value;
  bool killZeros;
  std::string scientific;
  std::string engineering;
};

TEST(NotationTest, ScientificAndEngineeringTable) {
  const std::vector<NotationCase> cases = {
      {BigRational(0), false, "0", "0"},
      {BigRational(999'999), false, "999,999", "999,999"},  // below a million: grouped as ever
      {BigRational(-12'345), true, "-12,345", "-12,345"},
      {BigRational(1'000'000), false, "1.000e6", "1.000e6"},
      {BigRational(1'000'000), true, "1e6", "1e6"},
      {BigRational(12'345'678), false, "1.234e7", "12.34e6"},
      {BigRational(123'456'789), false, "1.234e8", "123.4e6"},
      {BigRational(1'500'000'000), true, "1.5e9", "1.5e9"},
      {BigRational(-98'765'432), false, "-9.876e7", "-98.76e6"},
      {BigRational::Parse("1234567890123456789012345678901234567890123456"), false, "1.234e45", "1.234e45"},
      {BigRational::Parse("12345678901234567890123456789012345678901234"), false, "1.234e43", "12.34e42"},
      {BigRational::Parse("9999999.6"), false, "1.000e7", "10.00e6"},  // rounded half up first
      {PowerOfTen(300) * BigRational(7), true, "7e300", "7e300"},
      {PowerOfTen(301) * BigRational(7), true, "7e301", "70e300"},
  };
  for (const NotationCase& c : cases) {
    EXPECT_EQ(MyUtils::Format(c.value, true, c.killZeros, true, NumberNotation::Scientific), c.scientific)
        << c.value;
    EXPECT_EQ(MyUtils::Format(c.value, true, c.killZeros, true, NumberNotation::Engineering), c.engineering)
        << c.value;
  }
}

// What the text says reads back to the amount with the dropped digits cut off: never more than the amount,
// and short of it by less than one unit of the last digit shown.
TEST(NotationTest, TextsReadBackToTheAmountTruncated) {
  std::vector<BigRational> amounts;
  mpz_class value = 1'000'003;
  for (int step = 0; step < 400; ++step) {
    amounts.emplace_back(value);
    value = value * 7 + step;  // every length, and digits that are not round
  }
  amounts.push_back(PowerOfTen(1000) - BigRational(1));
  for (const BigRational& amount : amounts) {
    for (const NumberNotation notation : {NumberNotation::Scientific, NumberNotation::Engineering}) {
      for (const bool killZeros : {false, true}) {
        const std::string text = MyUtils::Format(amount, false, killZeros, true, notation);
        const ReadBack back = ReadExponentForm(text);
        EXPECT_LE(back.value, amount) << text;
        EXPECT_GT(back.value + PowerOfTen(static_cast<unsigned long>(back.lastDigitExponent)), amount)
            << text;
        if (notation == NumberNotation::Engineering) {
          EXPECT_EQ(std::stol(text.substr(text.find('e') + 1)) % 3, 0) << text;
        }
      }
    }
  }
}

// The game's own notation is the four-argument format, letter for letter.
TEST(NotationTest, GameNotationIsTheDefaultFormat) {
  mpz_class value = 1;
  for (int step = 0; step < 200; ++step) {
    const BigRational amount(value);
    for (const bool smallUnit : {false, true}) {
      for (const bool killZeros : {false, true}) {
        EXPECT_EQ(MyUtils::Format(amount, smallUnit, killZeros, true, NumberNotation::Game),
                  MyUtils::Format(amount, smallUnit, killZeros, true));
      }
    }
    value = value * 3 + step;
  }
}

TEST(NotationTest, StoredIndexHasARange) {
  EXPECT_EQ(NotationFromIndex(0), NumberNotation::Game);
  EXPECT_EQ(NotationFromIndex(1), NumberNotation::Scientific);
  EXPECT_EQ(NotationFromIndex(2), NumberNotation::Engineering);
  for (const long long bad : {-1LL, 3LL, 1LL << 40})
    EXPECT_EQ(NotationFromIndex(bad), std::nullopt) << bad;
  EXPECT_EQ(NotationName(NumberNotation::Engineering), "Engineering");
}

}  // namespace
}  // namespace quenvale
