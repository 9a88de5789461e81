// The exact number type against GMP's own operations on the same values, and the display format against
// GMP's full conversion to digits. bench/compare_numbers.py runs the cases that break_infinity.js also has
// (bench/break_infinity_numbers.js) beside it, under the same names, and prints the ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"

namespace {

using quenvale::BigRational;
using quenvale::MyUtils;

// Frame times as they come from the engine: about 1/60 s, with jitter.
constexpr std::array<float, 4> kFrameTimes = {1.0f / 60.0f, 0.0166f, 0.0167f, 0.01668f};

// "1234567890123..." with the given number of digits.
std::string Digits(int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    // i % 9 runs from 0 to 8, so the digits cycle through 1 to 9 and a count of 11 gives
    // 12345678912. The first digit is never zero, so the number keeps its full length.
    digits.push_back(static_cast<char>('1' + i % 9));
  }
  return digits;
}

void BM_AccumulatorAdd(benchmark::State& state) {
  std::array<BigRational, kFrameTimes.size()> frames;
  // The floats become exact fractions before the timed loop, which then pays for the additions
  // alone.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i] = BigRational(kFrameTimes[i]);
  }
  BigRational accumulator(0.0f);
  std::size_t frame = 0;
  for (auto _ : state) {
    accumulator += frames[frame];
    frame = (frame + 1) % frames.size();
    benchmark::DoNotOptimize(accumulator);
  }
}
BENCHMARK(BM_AccumulatorAdd);

// The paper counter of a given length taking a frame's production, about a ten-thousandth of it.
void BM_CounterAdd(benchmark::State& state) {
  const int digits = static_cast<int>(state.range(0));
  BigRational counter = BigRational::Parse(Digits(digits));
  const BigRational production = BigRational::Parse(Digits(digits - 4));
  for (auto _ : state) {
    counter += production;
    benchmark::DoNotOptimize(counter);
  }
}
BENCHMARK(BM_CounterAdd)->Arg(100)->Arg(400)->Arg(1000)->Arg(3000);

void BM_RawMpqAdd(benchmark::State& state) {
  std::array<mpq_class, kFrameTimes.size()> frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const BigRational exact(kFrameTimes[i]);
    // Taking the parts from BigRational gives both benchmarks the same values. This constructor
    // does not reduce the fraction, while GMP's arithmetic expects lowest terms and a positive
    // denominator, so the pair must already be in that form.
    frames[i] = mpq_class(exact.Numerator(), exact.Denominator());
  }
  mpq_class accumulator;
  std::size_t frame = 0;
  for (auto _ : state) {
    accumulator += frames[frame];
    frame = (frame + 1) % frames.size();
    benchmark::DoNotOptimize(accumulator);
  }
}
BENCHMARK(BM_RawMpqAdd);

// A 40-digit price times a booster multiplier of 3/2.
void BM_Multiply(benchmark::State& state) {
  const BigRational price = BigRational::Parse(Digits(40));
  const BigRational multiplier = BigRational::Parse("1.5");
  BigRational product;
  for (auto _ : state) {
    product = price * multiplier;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_Multiply);

void BM_RawMpqMultiply(benchmark::State& state) {
  const mpq_class price(Digits(40));
  // Already in lowest terms, as GMP needs, and equal to the 1.5 that BM_Multiply parses.
  const mpq_class multiplier(3, 2);
  mpq_class product;
  for (auto _ : state) {
    product = price * multiplier;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_RawMpqMultiply);

// Arguments: the number of digits, and 1 for an amount with the fraction a frame time leaves (over 10^8).
void BM_Format(benchmark::State& state) {
  const std::string digits = Digits(static_cast<int>(state.range(0)));
  const BigRational amount = BigRational::Parse(state.range(1) != 0 ? digits + ".01666667" : digits);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MyUtils::Format(amount, false, false, true));
  }
}
BENCHMARK(BM_Format)->ArgsProduct({{1, 7, 20, 40, 100, 308, 400, 1000, 1025, 3000}, {0, 1}});

// A round amount, whose first digits the exact value decides.
void BM_FormatRound(benchmark::State& state) {
  const BigRational amount = BigRational::Pow(BigRational(10), static_cast<std::int32_t>(state.range(0) - 1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(MyUtils::Format(amount, false, false, true));
  }
}
BENCHMARK(BM_FormatRound)->Arg(40)->Arg(400)->Arg(3000);

void BM_RawMpzGetStr(benchmark::State& state) {
  const mpz_class amount(Digits(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    benchmark::DoNotOptimize(amount.get_str());
  }
}
BENCHMARK(BM_RawMpzGetStr)->Arg(1)->Arg(7)->Arg(40)->Arg(100)->Arg(400);

// Argument 0: a 100-digit whole amount; 1: a 100-digit amount with a fraction (1/3 of it).
BigRational HundredDigitValue(bool withFraction) {
  const BigRational whole = BigRational::Parse(Digits(100));
  // Gives (whole + 1) / 3. The digits of whole add up to 11 * 45 + 1 = 496, which leaves 1 when
  // divided by 3, so whole + 1 leaves 2 and the value ends in the fraction 2/3.
  return withFraction ? whole / 3 + BigRational(1) / 3 : whole;
}

void BM_ToString(benchmark::State& state) {
  const BigRational value = HundredDigitValue(state.range(0) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value.ToString());
  }
}
BENCHMARK(BM_ToString)->Arg(0)->Arg(1);

void BM_Parse(benchmark::State& state) {
  // Built before the loop, so Parse alone is timed, on the form that ToString writes.
  const std::string text = HundredDigitValue(state.range(0) != 0).ToString();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BigRational::Parse(text));
  }
}
BENCHMARK(BM_Parse)->Arg(0)->Arg(1);

}  // namespace
