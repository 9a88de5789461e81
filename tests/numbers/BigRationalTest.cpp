/*
 * Checks an exact fraction type backed by GMP: how it is built from integers, floats and text, how
 * it computes, compares and rounds, and how it turns back into text or floating point. Small
 * helpers build values from fractions and powers of ten, and many checks compare the reduced
 * fraction as text, so a result with the right value but not in lowest terms still fails. Most
 * tests walk a table of inputs and expected results and stream the failing row. Failing operations
 * are expected to throw NumberError. The tests share no mutable state, so their order does not
 * matter. The last test takes GMP's own sums as the reference near the limits of 64-bit and
 * 128-bit integers.
 */
#include "numbers/BigRational.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quenvale {
namespace {

// GMP writes the power straight into the integer owned by the mpz_class, so exponents far beyond
// any built-in type work, and an exponent of 0 gives 1.
mpz_class PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

// The two-argument mpq_class constructor stores the pair as given, without reducing it or
// rejecting a zero denominator. Fraction(2, 4) therefore reaches BigRational as 2/4, and reducing
// it, moving the sign to the numerator and refusing 1/0 are left to that constructor.
BigRational Fraction(long numerator, long denominator) {
  return BigRational(mpq_class(numerator, denominator));
}

BigRational Big(const mpz_class& value) {
  return BigRational(value);
}

// Numerator and denominator as the reduced fraction "n/d", which also shows the sign sits on the numerator.
std::string Parts(const BigRational& value) {
  return value.Numerator().get_str() + "/" + value.Denominator().get_str();
}

TEST(BigRationalTest, MadeFromIntegersAndFractionsInLowestTerms) {
  EXPECT_EQ(Parts(BigRational()), "0/1");
  EXPECT_EQ(Parts(BigRational(-42)), "-42/1");
  // The magnitude 2147483648 does not fit in an int32, so a conversion that negated the value in
  // its own width would overflow.
  EXPECT_EQ(Parts(BigRational(std::numeric_limits<std::int32_t>::min())), "-2147483648/1");
  EXPECT_EQ(Parts(Big(PowerOfTen(40))), PowerOfTen(40).get_str() + "/1");
  EXPECT_EQ(Parts(Fraction(2, 4)), "1/2");
  EXPECT_EQ(Parts(Fraction(3, -6)), "-1/2");
  EXPECT_THROW(Fraction(1, 0), NumberError);
}

struct FloatCase {
  float value;
  const char* parts;
};

TEST(BigRationalTest, FloatBecomesItsSevenDigitDecimal) {
  // Seven significant digits are kept, whatever the size of the number. 123456.789f becomes
  // 123456.8, written here as 1234568/10. 16777217 has no float of its own and is stored as
  // 16777216, which rounds to 1677722 times 10. Negative zero must lose its sign, because a
  // fraction has only one zero.
  const std::vector<FloatCase> cases = {
      {0.9f, "9/10"},
      {1.1f, "11/10"},
      {1.875f, "15/8"},
      {-2.5f, "-5/2"},
      {0.0f, "0/1"},
      {-0.0f, "0/1"},
      {0.0166f, "83/5000"},
      {1.0f / 60.0f, "1666667/100000000"},
      {123456.789f, "1234568/10"},
      {16777217.0f, "16777220/1"},
      {FLT_MAX, "340282300000000000000000000000000000000/1"},
  };
  for (const FloatCase& c : cases) {
    // Reduce the expectation the same way, so that the table can be written as the decimal reads.
    EXPECT_EQ(Parts(BigRational(c.value)), Parts(BigRational(mpq_class(c.parts)))) << c.value;
  }
}

TEST(BigRationalTest, DoubleBecomesItsFifteenDigitDecimal) {
  EXPECT_EQ(Parts(BigRational(0.1)), "1/10");
  EXPECT_EQ(Parts(BigRational(2.5)), "5/2");
  // Fifteen digits of one third are 0.333333333333333, hence a denominator of 10^15.
  EXPECT_EQ(Parts(BigRational(1.0 / 3.0)), "333333333333333/1000000000000000");
  // In binary this sum is slightly off -0.3, with an error near the seventeenth digit. Keeping
  // fifteen digits drops that error, so the result is exactly -3/10.
  EXPECT_EQ(Parts(BigRational(-0.1 - 0.2)), "-3/10");
  // The double nearest to 1e300 is not exactly 10^300, so this equality holds only because the
  // conversion goes through the decimal digits and not the binary value.
  EXPECT_EQ(BigRational(1e300), Big(PowerOfTen(300)));
  EXPECT_EQ(BigRational(1e-300), BigRational(1) / Big(PowerOfTen(300)));
}

TEST(BigRationalTest, NonFiniteFloatingValuesAreErrors) {
  EXPECT_THROW(BigRational(std::numeric_limits<float>::infinity()), NumberError);
  EXPECT_THROW(BigRational(std::numeric_limits<float>::quiet_NaN()), NumberError);
  EXPECT_THROW(BigRational(-std::numeric_limits<double>::infinity()), NumberError);
  EXPECT_THROW(BigRational(std::numeric_limits<double>::quiet_NaN()), NumberError);
}

// Used in both directions: the writing test takes the text as the expected output, the reading
// test as the input.
struct TextCase {
  BigRational value;
  std::string text;
};

TEST(BigRationalTest, TextForm) {
  // At most 100 decimals are written, without trailing zeros. Zeros between the point and the
  // first other digit must stay, so 21/20 is 1.05 and not 1.5, and -1/20 keeps its minus although
  // its whole part is 0.
  const std::vector<TextCase> cases = {
      {0, "0"},
      {42, "42"},
      {-42, "-42"},
      {Fraction(5, 2), "2.5"},
      {Fraction(1, 20), "0.05"},
      {Fraction(21, 20), "1.05"},
      {Fraction(3, 2), "1.5"},
      {Fraction(-1, 20), "-0.05"},
      {Fraction(-7, 2), "-3.5"},
      {Big(PowerOfTen(40)), "1" + std::string(40, '0')},
      {Fraction(1, 3), "0." + std::string(100, '3')},
      // Truncated, not rounded.
      {Fraction(2, 3), "0." + std::string(100, '6')},
      {Fraction(-5, 3), "-1." + std::string(100, '6')},
      {BigRational(1) / Big(PowerOfTen(100)), "0." + std::string(99, '0') + "1"},
      // Below the last digit kept, nothing is left after the point.
      {BigRational(1) / Big(PowerOfTen(101)), "0."},
      {Big(PowerOfTen(30)) + Fraction(1, 8), "1" + std::string(30, '0') + ".125"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.value.ToString(), c.text) << Parts(c.value);
  }
}

TEST(BigRationalTest, StreamWritesTextForm) {
  std::ostringstream out;
  out << Fraction(-9, 4);
  EXPECT_EQ(out.str(), "-2.25");
}

TEST(BigRationalTest, ReadsTextForm) {
  // Commas group digits and do not change the value, one leading sign is allowed, and the digits
  // may be missing on one side of the point. Trailing zeros vanish in lowest terms, so 12.50 gives
  // 25/2, and -0 reads as plain 0/1.
  const std::vector<TextCase> cases = {
      {1234, "1,234"},
      {Fraction(1, 20), "0.05"},
      {Fraction(25, 2), "12.50"},
      {7, "7"},
      {0, "0"},
      {0, "-0"},
      {-7, "-7"},
      {3, "+3"},
      {Fraction(-9, 4), "-2.25"},
      {Fraction(-1, 2), "-.5"},
      {Fraction(1, 2), ".5"},
      {1, "1."},
      {Fraction(4000001, 4), "1,000,000.25"},
      {Big(PowerOfTen(99) * 7), "7" + std::string(99, '0')},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Parts(BigRational::Parse(c.text)), Parts(c.value)) << c.text;
  }
}

TEST(BigRationalTest, TextFormReadsBack) {
  // Only values whose decimals end within 100 places can survive the round trip, since ToString
  // cuts there; 1/3 would come back as a different fraction. The whole part has no such limit,
  // which 10^120 + 1 shows.
  const std::vector<BigRational> values = {
      0, -1, Fraction(5, 2), Fraction(-1, 20), Big(PowerOfTen(120) + 1), Big(PowerOfTen(50)) / 64,
  };
  for (const BigRational& value : values) {
    EXPECT_EQ(BigRational::Parse(value.ToString()), value) << value;
  }
}

TEST(BigRationalTest, RejectsTextThatIsNotANumber) {
  // A number needs at least one digit, and may have one sign, in front, and one point. Spaces,
  // exponents, hexadecimal and the n/d form are refused rather than read up to the first odd
  // character.
  const std::vector<std::string> texts = {
      "",    "12a", "-",   "+",  ".",    ",",   "-.",  "1.2.3", " 1",       "1 ",
      "1e5", "--1", "+-1", "1-", "0x10", "1/2", "inf", "nan",   "\xd9\xa1",
  };
  for (const std::string& text : texts) {
    EXPECT_THROW(BigRational::Parse(text), NumberError) << '"' << text << '"';
  }
  try {
    BigRational::Parse("12a");
    // Without this, a Parse that accepted the text would skip the handler and the test would pass
    // without checking the message.
    FAIL() << "no error";
  } catch (const NumberError& error) {
    EXPECT_STREQ(error.what(), "not a number: \"12a\"");
  }
}

TEST(BigRationalTest, ArithmeticIsExactAndLeavesOperandsAlone) {
  const BigRational a = Fraction(1, 3);
  const BigRational b = Fraction(1, 6);
  EXPECT_EQ(Parts(a + b), "1/2");
  EXPECT_EQ(Parts(a - b), "1/6");
  EXPECT_EQ(Parts(b - a), "-1/6");
  EXPECT_EQ(Parts(a * b), "1/18");
  EXPECT_EQ(Parts(a / b), "2/1");
  EXPECT_EQ(Parts(-a), "-1/3");
  // The operands are read again after all the operators, to show that none of them wrote its
  // result into a or b.
  EXPECT_EQ(Parts(a), "1/3");
  EXPECT_EQ(Parts(b), "1/6");

  // Each step starts from the previous result: 1/3 + 1/6 = 1/2, less 1 is -1/2, times -4/3 is 2/3,
  // divided by 2/9 is 3. The prefix increment then returns the new 4, while the postfix one
  // returns the old 4 and leaves 5.
  BigRational c = a;
  c += b;
  EXPECT_EQ(Parts(c), "1/2");
  c -= 1;
  EXPECT_EQ(Parts(c), "-1/2");
  c *= Fraction(-4, 3);
  EXPECT_EQ(Parts(c), "2/3");
  c /= Fraction(2, 9);
  EXPECT_EQ(Parts(c), "3/1");
  EXPECT_EQ(Parts(++c), "4/1");
  EXPECT_EQ(Parts(c++), "4/1");
  EXPECT_EQ(Parts(c), "5/1");
  EXPECT_EQ(Parts(Fraction(1, 2) + 1), "3/2");
}

TEST(BigRationalTest, DivisionByZeroIsAnError) {
  BigRational value = 5;
  EXPECT_THROW(value / 0, NumberError);
  EXPECT_THROW(value / BigRational(), NumberError);
  EXPECT_THROW(value /= 0, NumberError);
  EXPECT_THROW(value % 0, NumberError);
  EXPECT_THROW(value %= 0, NumberError);
  // A failed /= or %= must leave the left side as it was, so a caller that catches the error can
  // go on using the value.
  EXPECT_EQ(value, 5);
  // That this division throws is already checked above; here only the message matters.
  try {
    value / 0;
  } catch (const NumberError& error) {
    EXPECT_STREQ(error.what(), "division by zero");
  }
}

struct BinaryCase {
  BigRational a;
  BigRational b;
  BigRational result;
};

TEST(BigRationalTest, ModulusFollowsTheFloorOfTheQuotient) {
  // The result is a - b * floor(a / b), so it takes the sign of the divisor, unlike the built-in %
  // on integers. For -7 % 3 the floor is -3 and the result is -7 + 9 = 2; for 7 % -3 it is 7 - 9 =
  // -2. With fractions, -1/3 % 1/4 has floor(-4/3) = -2, which leaves -1/3 + 1/2 = 1/6.
  const std::vector<BinaryCase> cases = {
      {7, 3, 1},
      {-7, 3, 2},
      {7, -3, -2},
      {-7, -3, -1},
      {6, 3, 0},
      {Fraction(7, 2), 1, Fraction(1, 2)},
      {5, Fraction(5, 2), 0},
      {Fraction(1, 3), Fraction(1, 4), Fraction(1, 12)},
      {Fraction(-1, 3), Fraction(1, 4), Fraction(1, 6)},
  };
  for (const BinaryCase& c : cases) {
    EXPECT_EQ(Parts(c.a % c.b), Parts(c.result)) << c.a << " % " << c.b;
  }
}

struct PowCase {
  BigRational value;
  std::int32_t exponent;
  BigRational result;
};

TEST(BigRationalTest, Pow) {
  // A negative exponent inverts the fraction, so (2/3)^-2 is 9/4 and the sign must end up on the
  // numerator. The smallest int32 exponent cannot be negated in its own width; it is even, so -1
  // gives 1. A zero base gives 0 for the exponents 0 and -3 too, instead of 1 or a division error.
  const std::vector<PowCase> cases = {
      {Fraction(2, 3), 3, Fraction(8, 27)},
      {Fraction(2, 3), -2, Fraction(9, 4)},
      {-2, -3, Fraction(-1, 8)},
      {Fraction(-1, 2), 2, Fraction(1, 4)},
      {Fraction(-2, 5), -1, Fraction(-5, 2)},
      {5, 0, 1},
      {10, 40, Big(PowerOfTen(40))},
      {-1, std::numeric_limits<std::int32_t>::min(), 1},
      {0, 0, 0},
      {0, 5, 0},
      {0, -3, 0},
  };
  for (const PowCase& c : cases) {
    EXPECT_EQ(Parts(BigRational::Pow(c.value, c.exponent)), Parts(c.result))
        << c.value << " ^ " << c.exponent;
  }
}

TEST(BigRationalTest, ComparesByValue) {
  EXPECT_EQ(Fraction(2, 4), Fraction(1, 2));
  EXPECT_NE(Fraction(1, 3), Fraction(1, 2));
  // Ascending; every pair must compare the way the positions do.
  const std::vector<BigRational> ascending = {
      -Big(PowerOfTen(50)), -1, Fraction(-1, 3), 0, Fraction(1, 3), Fraction(1, 2), 1, Big(PowerOfTen(50)),
  };
  // Each value also meets itself, which checks the equal case of all five operators. The list must
  // therefore hold no duplicates, or i == j would no longer match equality.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] > ascending[j], i > j) << i << " " << j;
      EXPECT_EQ(ascending[i] <= ascending[j], i <= j) << i << " " << j;
      EXPECT_EQ(ascending[i] >= ascending[j], i >= j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
  EXPECT_TRUE(Fraction(1, 2) > 0);
  EXPECT_TRUE(0 < Fraction(1, 2));
}

struct RoundingCase {
  BigRational value;
  BigRational round;
  BigRational truncate;
  BigRational ceiling;
};

TEST(BigRationalTest, RoundTruncateCeiling) {
  // Round is the floor of the value plus one half: 249/100 gives floor(2.99) = 2, -5/2 gives
  // floor(-2) = -2, and -7/3 gives floor(-11/6) = -2. The row with 10^50 + 1/2 would lose its half
  // if any step went through a double.
  const std::vector<RoundingCase> cases = {
      {Fraction(5, 2), 3, 2, 3},
      {Fraction(249, 100), 2, 2, 3},
      {Fraction(299, 100), 3, 2, 3},
      {Fraction(201, 100), 2, 2, 3},
      {Fraction(1, 2), 1, 0, 1},
      {Fraction(1, 3), 0, 0, 1},
      {7, 7, 7, 7},
      {0, 0, 0, 0},
      {Big(PowerOfTen(50)) + Fraction(1, 2), Big(PowerOfTen(50)) + 1, Big(PowerOfTen(50)),
       Big(PowerOfTen(50)) + 1},
      // Below zero: half up goes toward +infinity, truncation toward zero.
      {Fraction(-5, 2), -2, -2, -2},
      {Fraction(-7, 3), -2, -2, -2},
  };
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(c.value.Round(), c.round) << c.value;
    EXPECT_EQ(c.value.Truncate(), c.truncate) << c.value;
    EXPECT_EQ(c.value.Ceiling(), c.ceiling) << c.value;
    EXPECT_TRUE(c.value.Ceiling().IsInteger());
  }
}

TEST(BigRationalTest, ConvertsToFloatAndDouble) {
  // These checks are exact, so one third must convert to the same nearest float and double that
  // the built-in division gives. The FLOAT_EQ and DOUBLE_EQ checks further down allow a few units
  // in the last place.
  EXPECT_EQ(Fraction(1, 3).ToFloat(), 1.0f / 3.0f);
  EXPECT_EQ(Fraction(1, 3).ToDouble(), 1.0 / 3.0);
  EXPECT_EQ(BigRational(50000).ToFloat(), 50000.0f);
  EXPECT_EQ(Fraction(-9, 4).ToDouble(), -2.25);
  EXPECT_EQ(BigRational(0.9f).ToFloat(), 0.9f);
  EXPECT_FLOAT_EQ(Big(PowerOfTen(38)).ToFloat(), 1e38f);
  EXPECT_DOUBLE_EQ(Big(PowerOfTen(308)).ToDouble(), 1e308);
  // Numerator and denominator each beyond the range, the value well within it.
  const BigRational tenish = Big(PowerOfTen(400) + 1) / Big(PowerOfTen(399));
  // 10^400 is above the largest double, about 1.8e308, so converting both parts first would divide
  // infinity by infinity and give NaN.
  EXPECT_FLOAT_EQ(tenish.ToFloat(), 10.0f);
  EXPECT_DOUBLE_EQ(tenish.ToDouble(), 10.0);
  const BigRational tiny = BigRational(1) / Big(PowerOfTen(400));
  // A value too small for the type becomes zero without an error; only values that are too large
  // throw.
  EXPECT_EQ(tiny.ToFloat(), 0.0f);
  EXPECT_EQ(tiny.ToDouble(), 0.0);
}

TEST(BigRationalTest, ConversionBeyondRangeIsAnError) {
  // The largest float is about 3.4e38, so 10^39 is the first power of ten out of range, while a
  // double still holds it. For double the first one is 10^309. The quotients by 3 and 7 check
  // values that are not whole.
  EXPECT_THROW(Big(PowerOfTen(39)).ToFloat(), NumberError);
  EXPECT_THROW((-Big(PowerOfTen(39))).ToFloat(), NumberError);
  EXPECT_THROW((Big(PowerOfTen(60)) / 3).ToFloat(), NumberError);
  EXPECT_THROW(Big(PowerOfTen(309)).ToDouble(), NumberError);
  EXPECT_THROW((-Big(PowerOfTen(400)) / 7).ToDouble(), NumberError);
  EXPECT_NO_THROW(Big(PowerOfTen(39)).ToDouble());
  try {
    Big(PowerOfTen(39)).ToFloat();
  } catch (const NumberError& error) {
    EXPECT_STREQ(error.what(), "value out of float range");
  }
}

// A timer that receives the frame time every frame for an hour at 60 frames per second must stay small.
TEST(BigRationalTest, FrameTimeAccumulatorStaysSmall) {
  const std::array<float, 3> frameTimes = {1.0f / 60.0f, 0.0166f, 0.0167f};
  constexpr int kFrames = 216'000;
  BigRational accumulator(0.0f);
  for (int frame = 0; frame < kFrames; ++frame) {
    // The three frame times take turns. The frame count is divisible by 3, so each is added 72,000
    // times, which the closed formula for the expected sum relies on.
    accumulator += BigRational(frameTimes[frame % frameTimes.size()]);
  }
  // Each frame time is a decimal of at most 8 places, so lowest terms keep the denominator a divisor of 10^8.
  EXPECT_EQ(PowerOfTen(8) % accumulator.Denominator(), 0);
  // The total is about 3597.6 seconds, so even over the full denominator 10^8 the numerator is
  // about 3.6 * 10^11, which has 12 digits.
  EXPECT_LE(mpz_sizeinbase(accumulator.Numerator().get_mpz_t(), 10), 12u);
  const BigRational expected =
      (Fraction(1666667, 100000000) + Fraction(166, 10000) + Fraction(167, 10000)) * (kFrames / 3);
  EXPECT_EQ(accumulator, expected);
}

// Sums and differences against GMP's own, across the edges of the machine-word path: parts at the top of a
// word, products and sums beyond 128 bits, results that reduce to zero, to whole numbers or back into a
// word, signs on either side, and the same value on both sides of an operator.
TEST(BigRationalTest, SumsMatchTheLibraryOnBothSidesOfTheMachineWordPath) {
  // 18446744073709551615 is 2^64 - 1, so adding 1 gives the first integer that needs a second
  // word. The last row but one goes the other way: (2^128 + 1)/2^64 less 1/2^64 is exactly 2^64.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1666667/100000000", "83/5000"},
      {"417/25000", "167/10000"},
      {"1/1024", "1/390625"},
      {"1/6", "1/3"},
      {"1/15", "1/10"},
      {"7/10", "3/10"},
      {"3/4", "-3/4"},
      {"-5/7", "2/21"},
      {"-1/3", "-18446744073709551615"},
      {"18446744073709551615", "1"},
      {"-18446744073709551615", "-1"},
      {"18446744073709551615", "-18446744073709551615"},
      {"18446744073709551615/2", "1/2"},
      {"18446744073709551615/3", "18446744073709551614/5"},
      {"18446744073709551615/7", "18446744073709551615/7"},
      {"1/18446744073709551615", "-1/18446744073709551615"},
      {"1/18446744073709551615", "1/18446744073709551614"},
      {"18446744073709551615/18446744073709551614", "18446744073709551613/18446744073709551615"},
      {"-18446744073709551615/18446744073709551614", "18446744073709551613/18446744073709551615"},
      {"9223372036854775807", "1/9223372036854775808"},
      {"18446744073709551615/4", "18446744073709551613/4"},
      {"340282366920938463463374607431768211455/3", "1/3"},
      {"340282366920938463463374607431768211457/18446744073709551616", "-1/18446744073709551616"},
      {"0", "-83/5000"},
  };
  for (const auto& [aText, bText] : cases) {
    mpq_class aExact(aText);
    mpq_class bExact(bText);
    // GMP does not reduce a fraction read from text, yet its rational arithmetic expects operands
    // in lowest terms. Without this the reference itself could be wrong.
    aExact.canonicalize();
    bExact.canonicalize();
    const BigRational a(aExact);
    const BigRational b(bExact);
    const mpq_class sum = aExact + bExact;
    const mpq_class difference = aExact - bExact;
    const std::string where = std::string(aText) + " and " + bText;
    EXPECT_EQ(Parts(a + b), Parts(BigRational(sum))) << where;
    EXPECT_EQ(Parts(b + a), Parts(BigRational(sum))) << where;
    EXPECT_EQ(Parts(a - b), Parts(BigRational(difference))) << where;
    // Negating an mpq_class yields a GMP expression object, so it is turned back into an mpq_class
    // before it is passed on.
    EXPECT_EQ(Parts(b - a), Parts(BigRational(mpq_class(-difference)))) << where;
    BigRational compound = a;
    compound += b;
    EXPECT_EQ(Parts(compound), Parts(BigRational(sum))) << where;
    // Taking b away again must restore a in lowest terms, even when the sum in between had
    // outgrown a machine word.
    compound -= b;
    EXPECT_EQ(Parts(compound), Parts(a)) << where;
    // Here the operand is the target itself, so an implementation that overwrote its numerator
    // before reading the operand's parts would fail. The subtraction below checks the same for a
    // result of zero.
    compound += compound;
    EXPECT_EQ(Parts(compound), Parts(BigRational(mpq_class(aExact * 2)))) << where;
    compound -= compound;
    EXPECT_EQ(Parts(compound), "0/1") << where;
    // Adding b moves a up, down or not at all according to the sign of b, so the comparison is
    // checked without a table of expected orders.
    EXPECT_EQ(a + b <=> a, b.Sign() <=> 0) << where;
    EXPECT_EQ((a + b).ToString(), BigRational(sum).ToString()) << where;
  }
}

}  // namespace
}  // namespace quenvale
