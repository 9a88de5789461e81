/*
 * Checks the display text of large amounts: grouped digits up to 999,999, then three decimals with
 * a named unit, then a letter code in a color tag. Tables fix the known texts, and a slow
 * formatter that works on the full digit string serves as the reference for thousands of generated
 * amounts. Those amounts crowd around the places where a digit count, a unit or a shown digit
 * changes. Further tests cover the letter codes, the list of units and independence from the
 * program's locale. The locale tests change process-wide settings, which their fixture puts back
 * after each one.
 */
#include "numbers/MyUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

namespace quenvale {
namespace {

const std::string kTag = "<color=#D61FB2>";
const std::string kEnd = "</color>";

BigRational PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return BigRational(power);
}

BigRational Fraction(long numerator, long denominator) {
  return BigRational(mpq_class(numerator, denominator));
}

// The display format written the plain way, on the full digit text, as a reference for the fast one.
std::string ReferenceFormat(const mpz_class& rounded, bool smallUnit, bool killZeros, bool withColor) {
  static const std::vector<std::string> longNames = {"Million",     "Billion",    "Trillion",   "Quadrillion",
                                                     "Quintillion", "Sextillion", "Septillion", "Octillion",
                                                     "Nonillion",   "Decillion"};
  static const std::vector<std::string> shortNames = {"Mil",  "Bil",  "Tri", "Quad", "Quint",
                                                      "Sext", "Sept", "Oct", "Non",  "Dec"};
  const std::string s = rounded.get_str();
  const std::size_t length = s.size();
  if (length <= 6) {
    return length <= 3 ? s : s.substr(0, length - 3) + "," + s.substr(length - 3);
  }
  // k counts the digits before the point plus the three after it. Seven digits give k = 4, so
  // 1234567 becomes 1.234; nine digits leave no remainder and take k = 6, so 123456789 becomes
  // 123.456. The remaining digits are cut, not rounded.
  const std::size_t k = length % 3 == 0 ? 6 : length % 3 + 3;
  std::string m = s.substr(0, k - 3) + "." + s.substr(k - 3, 3);
  if (killZeros) {
    // The longest run of zeros has to be tested first, since text ending in 000 also ends in 0.
    // Four characters go here so that the point goes too: 1.000 becomes 1, while 1.200 becomes
    // 1.2.
    if (m.ends_with("000")) {
      m.resize(m.size() - 4);
    } else if (m.ends_with("00")) {
      m.resize(m.size() - 2);
    } else if (m.ends_with("0")) {
      m.resize(m.size() - 1);
    }
  }
  if (length < 37) {
    // Lengths 7 to 9 give index 0, 10 to 12 give 1, and 34 to 36 give 9, the last name in the
    // list.
    return m + " " + (smallUnit ? shortNames : longNames)[(length - 7) / 3];
  }
  // Counting starts at 37 digits, so 10^40 with its 41 digits has index 1 and ends in b. The color
  // flag governs only the opening tag.
  return m + (withColor ? kTag : "") + MyUtils::getEnding(static_cast<int>((length - 37) / 3)) + kEnd;
}

struct FormatCase {
  BigRational value;
  bool smallUnit;
  bool killZeros;
  std::string text;
};

TEST(MyUtilsTest, FormatTable) {
  // The amount is rounded to a whole number before the unit is chosen: 999999.5 becomes 1000000
  // and shows as 1.000 Million. After that, digits are only cut, so 1234999 stays at 1.234. 10^111
  // has 112 digits and index 25, the last single letter; 10^114 has index 26 and starts the
  // two-letter codes.
  const std::vector<FormatCase> cases = {
      {Fraction(9999995, 10), false, false, "1.000 Million"},
      {PowerOfTen(6), false, true, "1 Million"},
      {PowerOfTen(6), true, true, "1 Mil"},
      {1200000, false, true, "1.2 Million"},
      {1230000, true, true, "1.23 Mil"},
      {1234567, false, false, "1.234 Million"},
      {1234999, false, false, "1.234 Million"},
      {12345678, true, false, "12.345 Mil"},
      {123456789, false, false, "123.456 Million"},
      {1234000000, true, true, "1.234 Bil"},
      {PowerOfTen(33), false, false, "1.000 Decillion"},
      {PowerOfTen(36), false, false, "1.000" + kTag + " a" + kEnd},
      {PowerOfTen(40) * 2, true, true, "20" + kTag + " b" + kEnd},
      {PowerOfTen(111), false, false, "1.000" + kTag + " z" + kEnd},
      {PowerOfTen(114), false, true, "1" + kTag + " aa" + kEnd},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(MyUtils::Format(c.value, c.smallUnit, c.killZeros, true), c.text) << c.value;
  }
}

TEST(MyUtilsTest, SmallAmountsAreGroupedWhateverTheFlags) {
  const std::vector<std::pair<BigRational, std::string>> cases = {
      {0, "0"},
      {Fraction(3, 10), "0"},
      {Fraction(1, 2), "1"},
      {1, "1"},
      {999, "999"},
      {1000, "1,000"},
      {Fraction(20001, 2), "10,001"},
      {999999, "999,999"},
      {100010, "100,010"},
  };
  for (const auto& [value, text] : cases) {
    for (const bool smallUnit : {false, true}) {
      for (const bool killZeros : {false, true}) {
        EXPECT_EQ(MyUtils::Format(value, smallUnit, killZeros, true), text) << value;
      }
    }
  }
}

TEST(MyUtilsTest, LetterCodeWithoutColorKeepsTheClosingTag) {
  EXPECT_EQ(MyUtils::Format(PowerOfTen(36), false, false, false), "1.000 a" + kEnd);
}

TEST(MyUtilsTest, NegativeAmountsShowTheMagnitudeAfterAMinus) {
  // The digits are those of the positive amount with a minus in front. Cutting toward minus
  // infinity instead would turn -1234567 into -1.235 Mil.
  EXPECT_EQ(MyUtils::Format(-1234, false, false, true), "-1,234");
  EXPECT_EQ(MyUtils::Format(-1234567, true, false, true), "-1.234 Mil");
  EXPECT_EQ(MyUtils::Format(-PowerOfTen(40), false, true, true), "-10" + kTag + " b" + kEnd);
}

// Every digit count, at both ends of it (10^(L-1) and 10^L - 1, where the digit count is easiest to get
// wrong) and in between, for every flag combination, against the plain algorithm.
TEST(MyUtilsTest, FormatMatchesThePlainAlgorithmForEveryLength) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20240611);
  // 450 digits reach past the ten named units and the single letters, which end at 114 digits,
  // well into the two-letter codes.
  for (unsigned long length = 1; length <= 450; ++length) {
    const mpz_class low = PowerOfTen(length - 1).Numerator();
    const mpz_class high = PowerOfTen(length).Numerator() - 1;
    std::vector<mpz_class> values = {low, high};
    for (int i = 0; i < 4; ++i) {
      values.push_back(low + random.get_z_range(high - low + 1));
    }
    for (const mpz_class& value : values) {
      for (const bool smallUnit : {false, true}) {
        for (const bool killZeros : {false, true}) {
          for (const bool withColor : {false, true}) {
            ASSERT_EQ(MyUtils::Format(BigRational(value), smallUnit, killZeros, withColor),
                      ReferenceFormat(value, smallUnit, killZeros, withColor))
                << value.get_str();
          }
        }
      }
    }
    // Just below a whole number the value rounds up first, which may add a digit.
    ASSERT_EQ(MyUtils::Format(BigRational(high) + Fraction(1, 2), false, false, true),
              ReferenceFormat(high + 1, false, false, true));
    // 0.499 must not round up, so the digit count stays: 999.499 shows 999, where 999.5 shows
    // 1,000.
    ASSERT_EQ(MyUtils::Format(BigRational(high) + Fraction(499, 1000), false, false, true),
              ReferenceFormat(high, false, false, true));
  }
}

// The integer nearest to n/d, a half rounding up, as BigRational::Round gives it.
mpz_class RoundedExactly(const mpz_class& numerator, const mpz_class& denominator) {
  // Computes floor((2n + d) / 2d), which stays in integers throughout. For 5/2 that is floor(12 /
  // 4) = 3, for 7/3 floor(17 / 6) = 2. The denominator must be positive.
  mpz_class rounded;
  const mpz_class shifted = numerator * 2 + denominator;
  const mpz_class twice = denominator * 2;
  mpz_fdiv_q(rounded.get_mpz_t(), shifted.get_mpz_t(), twice.get_mpz_t());
  return rounded;
}

// Lengths far beyond the cached powers of ten, fractions over small and large denominators, and the values
// within a unit or a half of a change of the shown digits, where a bracketed first-digits estimate cannot
// decide and the exact value has to, all against the plain algorithm on the rounded value.
TEST(MyUtilsTest, FormatMatchesThePlainAlgorithmForLargeAndFractionalAmounts) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20270102);
  // The last two denominators do not fit in 64 bits, so fractions beyond one machine word are
  // covered as well.
  const std::vector<mpz_class> denominators = {
      1, 2, 3, 7, 5000, 100000000, mpz_class("18446744073709551629"), PowerOfTen(60).Numerator() + 7};
  std::vector<unsigned long> lengths;
  for (unsigned long length = 1; length <= 80; ++length) {
    lengths.push_back(length);
  }
  for (const unsigned long length : {127ul, 128ul, 129ul, 300ul, 308ul, 309ul, 1022ul, 1023ul, 1024ul, 1025ul,
                                     1026ul, 1027ul, 2999ul, 3000ul, 3001ul, 5000ul}) {
    lengths.push_back(length);
  }
  for (const unsigned long length : lengths) {
    const mpz_class low = PowerOfTen(length - 1).Numerator();
    const mpz_class high = PowerOfTen(length).Numerator() - 1;
    // Round amounts and their neighbours: q * 10^e and one either side, with the first digits 1.2 and 999.
    std::vector<mpz_class> wholes = {
        low, high, low + 1, low - 1, low * 12 / 10, low * 12 / 10 - 1, low * 12 / 10 + 1, high - low / 1000};
    for (int i = 0; i < 3; ++i) {
      wholes.push_back(low + random.get_z_range(high - low + 1));
    }
    for (const mpz_class& whole : wholes) {
      // With one digit, low is 1, so low - 1 and low * 12 / 10 - 1 are both 0. The check with a
      // minus sign below needs an amount above zero, because zero is shown without one.
      if (sgn(whole) <= 0) {
        continue;
      }
      // Halves and thirds of the denominator are cut to integers. For 1 both are 0 and the amount
      // stays whole; for 3 the first numerator is one third below whole, which still rounds up to
      // it.
      for (const mpz_class& denominator : denominators) {
        // whole - 1/2 (which rounds up to whole), whole + 1/3, and whole + a random fraction.
        const std::vector<mpz_class> numerators = {whole * denominator - denominator / 2,
                                                   whole * denominator + denominator / 3,
                                                   whole * denominator + random.get_z_range(denominator)};
        for (const mpz_class& numerator : numerators) {
          const BigRational value(mpq_class(numerator, denominator));
          const mpz_class rounded = RoundedExactly(value.Numerator(), value.Denominator());
          for (const bool killZeros : {false, true}) {
            // One flag drives both the short names and the dropping of zeros. The test above
            // already runs all the combinations, so two are enough here.
            ASSERT_EQ(MyUtils::Format(value, killZeros, killZeros, true),
                      rounded == 0 ? "0" : ReferenceFormat(rounded, killZeros, killZeros, true))
                << numerator.get_str() << "/" << denominator.get_str();
          }
        }
      }
      ASSERT_EQ(MyUtils::Format(-BigRational(whole), false, false, true),
                "-" + ReferenceFormat(whole, false, false, true));
    }
  }
}

TEST(MyUtilsTest, GetEnding) {
  // The codes count like spreadsheet columns, without a zero digit: 26 one-letter codes end at 25,
  // 676 two-letter codes at 701, and 17576 three-letter codes at 18277. The leading space is part
  // of the result. The largest int must work too, so adding 1 to the index in that type would
  // overflow.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, " a"},    {25, " z"},    {26, " aa"},     {51, " az"},      {52, " ba"},
      {701, " zz"}, {702, " aaa"}, {18277, " zzz"}, {18278, " aaaa"}, {2147483647, " fxshrxx"},
  };
  for (const auto& [pp, ending] : cases) {
    EXPECT_EQ(MyUtils::getEnding(pp), ending) << pp;
  }
  EXPECT_THROW(MyUtils::getEnding(-1), std::out_of_range);
}

TEST(MyUtilsTest, NamedUnitsAreTheOnesFormatShows) {
  const auto units = MyUtils::NamedUnits();
  ASSERT_EQ(units.size(), 10u);
  EXPECT_EQ(units.front().longName, "Million");
  EXPECT_EQ(units.back().shortName, "Dec");
  for (std::size_t i = 0; i < units.size(); ++i) {
    const NumberUnit& unit = units[i];
    EXPECT_EQ(unit.digitsFrom, 7 + 3 * static_cast<int>(i));
    // The smallest number with that many digits, such as 10^6 for the unit that starts at 7
    // digits, so a unit that began one digit late would show the wrong name.
    const BigRational first = PowerOfTen(static_cast<unsigned long>(unit.digitsFrom - 1));
    EXPECT_EQ(MyUtils::Format(first, false, true, true), "1 " + std::string(unit.longName));
    EXPECT_EQ(MyUtils::Format(first, true, true, true), "1 " + std::string(unit.shortName));
  }
  // The last unit starts at 34 digits and covers three lengths, so the letter codes must begin at
  // 37 with no gap or overlap.
  EXPECT_EQ(units.back().digitsFrom + 3, MyUtils::kLetterCodeDigitsFrom);
}

// The texts that are stored and shown use "." and "," whatever the device's number format says.
class NumberLocaleTest : public ::testing::Test {
 protected:
  // The C++ global locale and the C locale both belong to the whole process, so leaving either
  // changed would affect tests that run later.
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }

  static void ExpectLocaleFreeTexts() {
    EXPECT_EQ(BigRational(0.9f).ToString(), "0.9");
    EXPECT_EQ(BigRational(1234.5).ToString(), "1234.5");
    EXPECT_EQ(BigRational::Parse("1,234.5"), Fraction(2469, 2));
    EXPECT_EQ(MyUtils::Format(999999, false, false, true), "999,999");
    EXPECT_EQ(MyUtils::Format(1234567, false, false, true), "1.234 Million");
  }
};

// A decimal comma and a point for grouping, as many languages write numbers.
class CommaDecimal : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The byte value 3, not the character, is the group size.
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(NumberLocaleTest, IgnoresTheProgramLocale) {
  // The locale takes ownership of the facet and deletes it with its last user. A locale built this
  // way has no name, so the C library's locale stays as it was, and this test reaches only code
  // that uses C++ streams and facets.
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  ExpectLocaleFreeTexts();
}

TEST_F(NumberLocaleTest, IgnoresAnInstalledSystemLocale) {
  const char* installed = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    // On an unknown name setlocale returns null and changes nothing, so the loop stops at the
    // first installed one. This covers C functions such as printf and strtod, which take their
    // decimal point from here.
    if ((installed = std::setlocale(LC_ALL, name)) != nullptr) {
      break;
    }
  }
  if (installed == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  ExpectLocaleFreeTexts();
}

}  // namespace
}  // namespace quenvale
