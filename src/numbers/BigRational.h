#pragma once

#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "numbers/NumberError.h"

namespace quenvale {

// An exact fraction of two arbitrary-precision integers; every amount of paper, price, rate and reward.
// The fraction is kept in lowest terms after every operation, so an accumulator that receives a frame time
// each frame keeps a small numerator and denominator however long the game runs. Values behave as values:
// an operation never changes its operands.
class BigRational {
 public:
  BigRational() = default;

  // Whole numbers convert implicitly so that `paper += 1` and `price > 0` read naturally. Floating-point
  // values must be converted explicitly: an implicit 0.5 would otherwise quietly become the integer 0.
  template <std::integral T>
  requires(!std::same_as<T, bool> && sizeof(T) <= sizeof(long)) BigRational(T value) : value_(Widen(value)) {}

  explicit BigRational(const mpz_class& value) : value_(value) {}
  // Any fraction; it is reduced on the way in. A zero denominator is a division by zero.
  explicit BigRational(const mpq_class& value);

  // The float rounded to 7 significant decimal digits, taken as that exact decimal: 0.9f is exactly 9/10.
  explicit BigRational(float value);
  // The double rounded to 15 significant decimal digits, taken as that exact decimal.
  explicit BigRational(double value);

  // Reads the text form (see ToString); "," are ignored, so "1,234" is 1234. Anything else is an error.
  static BigRational Parse(std::string_view text);

  // The stored and sent form: a whole number in plain digits ("-42"); otherwise the integer part, ".", and
  // the first 100 digits after the point, truncated, without trailing zeros ("0.05", "-2.25").
  std::string ToString() const;

  // Exponent >= 0 raises numerator and denominator; a negative one raises the reciprocal. Zero stays 0.
  static BigRational Pow(const BigRational& value, std::int32_t exponent);

  // The nearest integer, a fractional part of exactly one half rounding up (toward +infinity).
  BigRational Round() const;
  // The integer part: the fraction is dropped (toward zero).
  BigRational Truncate() const;
  // The smallest integer that is not below the value.
  BigRational Ceiling() const;

  // Numerator and denominator each converted, then divided. A value beyond the type's range is an error.
  float ToFloat() const;
  double ToDouble() const;

  const mpz_class& Numerator() const { return value_.get_num(); }
  // Always positive.
  const mpz_class& Denominator() const { return value_.get_den(); }
  bool IsInteger() const { return mpz_cmp_ui(value_.get_den_mpz_t(), 1) == 0; }
  // -1, 0 or 1.
  int Sign() const { return sgn(value_); }

  // The compound operators work in place and leave the fraction in lowest terms. Sums of whole numbers add
  // the numerators alone, and sums whose parts fit in machine words (an accumulator of frame times) are
  // reduced in 128-bit arithmetic; anything larger takes GMP's general addition.
  BigRational& operator+=(const BigRational& other) {
    Sum(value_, value_, other.value_, false);
    return *this;
  }
  BigRational& operator-=(const BigRational& other) {
    Sum(value_, value_, other.value_, true);
    return *this;
  }
  BigRational& operator*=(const BigRational& other) {
    value_ *= other.value_;
    return *this;
  }
  BigRational& operator/=(const BigRational& other) {
    other.RequireNonZeroDivisor();
    value_ /= other.value_;
    return *this;
  }
  // a % b is a - floor(a / b) * b: the result has the sign of b.
  BigRational& operator%=(const BigRational& other);

  BigRational& operator++() {
    ++value_;
    return *this;
  }
  BigRational operator++(int) {
    BigRational before = *this;
    ++value_;
    return before;
  }

  BigRational operator-() const {
    BigRational result;
    result.value_ = -value_;
    return result;
  }

  friend BigRational operator+(const BigRational& a, const BigRational& b) {
    BigRational result;
    Sum(result.value_, a.value_, b.value_, false);
    return result;
  }
  friend BigRational operator-(const BigRational& a, const BigRational& b) {
    BigRational result;
    Sum(result.value_, a.value_, b.value_, true);
    return result;
  }
  friend BigRational operator*(const BigRational& a, const BigRational& b) {
    BigRational result;
    result.value_ = a.value_ * b.value_;
    return result;
  }
  friend BigRational operator/(const BigRational& a, const BigRational& b) {
    b.RequireNonZeroDivisor();
    BigRational result;
    result.value_ = a.value_ / b.value_;
    return result;
  }
  friend BigRational operator%(const BigRational& a, const BigRational& b) {
    BigRational result = a;
    result %= b;
    return result;
  }

  // Both fractions are in lowest terms, so equal values have equal parts (2/4 and 1/2 are both 1/2).
  friend bool operator==(const BigRational& a, const BigRational& b) { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const BigRational& a, const BigRational& b) {
    return mpq_cmp(a.value_.get_mpq_t(), b.value_.get_mpq_t()) <=> 0;
  }

  // Writes the text form; the stream's locale plays no part.
  friend std::ostream& operator<<(std::ostream& out, const BigRational& value);

 private:
  template <std::integral T>
  static auto Widen(T value) {
    if constexpr (std::signed_integral<T>) {
      return static_cast<long>(value);
    } else {
      return static_cast<unsigned long>(value);
    }
  }

  // result = a + b, or a - b; result may be a or b.
  static void Sum(mpq_class& result, const mpq_class& a, const mpq_class& b, bool subtract);

  void RequireNonZeroDivisor() const {
    if (sgn(value_) == 0) {
      throw NumberError("division by zero");
    }
  }

  mpq_class value_;
};

}  // namespace quenvale
