#include "numbers/BigRational.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <system_error>

namespace quenvale {
namespace {

// Digits kept after the point by the text form.
constexpr unsigned long kTextFractionDigits = 100;

// Decimal text of |value|, written straight into a std::string (no intermediate GMP buffer).
std::string MagnitudeDigits(const mpz_class& value) {
  std::string digits(mpz_sizeinbase(value.get_mpz_t(), 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, value.get_mpz_t());
  digits.resize(digits.find('\0'));
  if (!digits.empty() && digits.front() == '-') {
    digits.erase(0, 1);
  }
  return digits;
}

// Sets `result` to mantissa * 10^exponent, in lowest terms.
void SetDecimal(mpq_class& result, long long mantissa, long exponent) {
  // Zeros at the end of the mantissa move into the exponent, which keeps the reduction below cheap.
  while (mantissa != 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  mpz_set_si(result.get_num_mpz_t(), static_cast<long>(mantissa));
  if (exponent >= 0) {
    mpz_t scale;
    mpz_init(scale);
    mpz_ui_pow_ui(scale, 10, static_cast<unsigned long>(exponent));
    mpz_mul(result.get_num_mpz_t(), result.get_num_mpz_t(), scale);
    mpz_clear(scale);
    mpz_set_ui(result.get_den_mpz_t(), 1);
  } else {
    mpz_ui_pow_ui(result.get_den_mpz_t(), 10, static_cast<unsigned long>(-exponent));
    result.canonicalize();
  }
}

// The value of a float or double rounded to `significantDigits` decimal digits, as an exact decimal.
// std::to_chars gives the correctly rounded digits with "." whatever the C or C++ locale says.
template <typename Floating>
void SetFromFloating(mpq_class& result, Floating value, int significantDigits) {
  if (!std::isfinite(value)) {
    throw NumberError("not a finite number");
  }
  // "-d.dddddddddddddde-308" at most.
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::scientific, significantDigits - 1);
  const char* cursor = text.data();
  const char* const end = written.ptr;
  bool negative = false;
  if (*cursor == '-') {
    negative = true;
    ++cursor;
  }
  long long mantissa = 0;
  for (; cursor != end && *cursor != 'e'; ++cursor) {
    if (*cursor != '.') {
      mantissa = mantissa * 10 + (*cursor - '0');
    }
  }
  int exponent = 0;
  std::from_chars(cursor + 1 + (cursor[1] == '+' ? 1 : 0), end, exponent);
  SetDecimal(result, negative ? -mantissa : mantissa, exponent - (significantDigits - 1));
}

[[noreturn]] void ThrowNotANumber(std::string_view text) {
  throw NumberError("not a number: \"" + std::string(text) + "\"");
}

// Converts through the exact quotient when numerator or denominator alone is beyond the type's range
// though the value itself may not be; a value whose magnitude exceeds `largest` is an error.
double CheckedQuotient(const mpq_class& value, double largest, const char* typeName) {
  if (abs(value) > mpq_class(largest)) {
    throw NumberError(std::string("value out of ") + typeName + " range");
  }
  // mpq_get_d truncates toward zero, so a value within range stays within range.
  return mpq_get_d(value.get_mpq_t());
}

using Wide = unsigned __int128;

// The greatest common divisor. Frame times are decimals, whose denominators have no prime factors but 2
// and 5: those are taken out with a bit count and divisions by the constant 5, which cost far less than
// the divisions of Euclid's method, left for whatever other factors remain.
std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
  if (a == 0 || b == 0) {
    return a | b;
  }
  const int twos = std::min(std::countr_zero(a), std::countr_zero(b));
  a >>= std::countr_zero(a);
  b >>= std::countr_zero(b);
  std::uint64_t shared = 1;
  while (a % 5 == 0 && b % 5 == 0) {
    a /= 5;
    b /= 5;
    shared *= 5;
  }
  // No factor 2 or 5 is common to the rest.
  while (a % 5 == 0) {
    a /= 5;
  }
  while (b % 5 == 0) {
    b /= 5;
  }
  while (b != 0) {
    const std::uint64_t rest = a % b;
    a = b;
    b = rest;
  }
  return (shared * a) << twos;
}

bool FitsOneWord(mpz_srcptr value) {
  return mpz_size(value) <= 1;
}

// a + b (or a - b) for fractions whose numerators and denominators fit in a machine word each, reduced
// the way GMP reduces (Knuth's 4.5.1: only the common factor of the denominators can be shared). False,
// with `result` untouched, when the sum or its reduced parts do not fit in a machine word.
bool SmallSum(mpq_ptr result, mpq_srcptr a, mpq_srcptr b, bool subtract) {
  const std::uint64_t aDenominator = mpz_getlimbn(mpq_denref(a), 0);
  const std::uint64_t bDenominator = mpz_getlimbn(mpq_denref(b), 0);
  const bool aNegative = mpz_sgn(mpq_numref(a)) < 0;
  const bool bNegative = (mpz_sgn(mpq_numref(b)) < 0) != subtract;
  const std::uint64_t common = aDenominator == bDenominator ? aDenominator : Gcd(aDenominator, bDenominator);
  const std::uint64_t aRest = aDenominator / common;
  // Each product of two words fits in 128 bits; only their sum can overflow.
  const Wide aScaled = static_cast<Wide>(mpz_getlimbn(mpq_numref(a), 0)) * (bDenominator / common);
  const Wide bScaled = static_cast<Wide>(mpz_getlimbn(mpq_numref(b), 0)) * aRest;
  Wide magnitude = 0;
  bool negative = aNegative;
  if (aNegative == bNegative) {
    magnitude = aScaled + bScaled;
    if (magnitude < aScaled) {
      return false;
    }
  } else if (aScaled >= bScaled) {
    magnitude = aScaled - bScaled;
  } else {
    magnitude = bScaled - aScaled;
    negative = bNegative;
  }
  if (magnitude == 0) {
    mpz_set_ui(mpq_numref(result), 0);
    mpz_set_ui(mpq_denref(result), 1);
    return true;
  }
  std::uint64_t shared = 1;
  if (common != 1) {
    if ((magnitude >> 64) == 0) {
      shared = Gcd(static_cast<std::uint64_t>(magnitude), common);
      magnitude = static_cast<std::uint64_t>(magnitude) / shared;
    } else {
      shared = Gcd(static_cast<std::uint64_t>(magnitude % common), common);
      magnitude /= shared;
    }
  }
  const Wide denominator = static_cast<Wide>(aRest) * (bDenominator / shared);
  if ((magnitude >> 64) != 0 || (denominator >> 64) != 0) {
    return false;
  }
  mpz_set_ui(mpq_numref(result), static_cast<unsigned long>(magnitude));
  if (negative) {
    mpz_neg(mpq_numref(result), mpq_numref(result));
  }
  mpz_set_ui(mpq_denref(result), static_cast<unsigned long>(denominator));
  return true;
}

}  // namespace

void BigRational::Sum(mpq_class& result, const mpq_class& a, const mpq_class& b, bool subtract) {
  const auto add = subtract ? mpz_sub : mpz_add;
  if (mpz_cmp_ui(a.get_den_mpz_t(), 1) == 0 && mpz_cmp_ui(b.get_den_mpz_t(), 1) == 0) {
    add(result.get_num_mpz_t(), a.get_num_mpz_t(), b.get_num_mpz_t());
    mpz_set_ui(result.get_den_mpz_t(), 1);
    return;
  }
  if (FitsOneWord(a.get_num_mpz_t()) && FitsOneWord(a.get_den_mpz_t()) && FitsOneWord(b.get_num_mpz_t()) &&
      FitsOneWord(b.get_den_mpz_t()) &&
      SmallSum(result.get_mpq_t(), a.get_mpq_t(), b.get_mpq_t(), subtract)) {
    return;
  }
  (subtract ? mpq_sub : mpq_add)(result.get_mpq_t(), a.get_mpq_t(), b.get_mpq_t());
}

BigRational::BigRational(const mpq_class& value) : value_(value) {
  if (mpz_sgn(value_.get_den_mpz_t()) == 0) {
    throw NumberError("division by zero");
  }
  value_.canonicalize();
}

BigRational::BigRational(float value) {
  SetFromFloating(value_, value, 7);
}

BigRational::BigRational(double value) {
  SetFromFloating(value_, value, 15);
}

BigRational BigRational::Parse(std::string_view text) {
  if (text.empty()) {
    throw NumberError("missing number text");
  }
  // The digits without grouping commas and without the point; k counts those after the point.
  std::string digits;
  digits.reserve(text.size());
  bool negative = false;
  bool seenPoint = false;
  unsigned long fractionDigits = 0;
  std::size_t position = 0;
  while (position < text.size() && text[position] == ',') {
    ++position;
  }
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    negative = text[position] == '-';
    ++position;
  }
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      fractionDigits += seenPoint ? 1 : 0;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c != ',') {
      ThrowNotANumber(text);
    }
  }
  if (digits.empty()) {
    ThrowNotANumber(text);
  }
  BigRational result;
  mpz_set_str(result.value_.get_num_mpz_t(), digits.c_str(), 10);
  if (negative) {
    mpz_neg(result.value_.get_num_mpz_t(), result.value_.get_num_mpz_t());
  }
  if (fractionDigits > 0) {
    mpz_ui_pow_ui(result.value_.get_den_mpz_t(), 10, fractionDigits);
    result.value_.canonicalize();
  }
  return result;
}

std::string BigRational::ToString() const {
  std::string text = Sign() < 0 ? "-" : "";
  if (IsInteger()) {
    return text + MagnitudeDigits(Numerator());
  }
  mpz_class whole;
  mpz_class remainder;
  mpz_tdiv_qr(whole.get_mpz_t(), remainder.get_mpz_t(), Numerator().get_mpz_t(), Denominator().get_mpz_t());
  text += MagnitudeDigits(whole);
  text += '.';
  // The first 100 digits after the point are floor(|remainder| * 10^100 / denominator).
  mpz_class scaled;
  mpz_ui_pow_ui(scaled.get_mpz_t(), 10, kTextFractionDigits);
  scaled *= remainder;
  mpz_tdiv_q(scaled.get_mpz_t(), scaled.get_mpz_t(), Denominator().get_mpz_t());
  const std::string fraction = MagnitudeDigits(scaled);
  // Zeros right after the point (1/20 is 0.05) are the ones get_str leaves out.
  const std::size_t lastNonZero = fraction.find_last_not_of('0');
  if (lastNonZero != std::string::npos) {
    text.append(kTextFractionDigits - fraction.size(), '0');
    text.append(fraction, 0, lastNonZero + 1);
  }
  // A fraction below 10^-100 keeps no digit after the point ("0."), which still reads back as 0.
  return text;
}

BigRational BigRational::Pow(const BigRational& value, std::int32_t exponent) {
  BigRational result;
  if (value.Sign() == 0) {
    return result;
  }
  // Numerator and denominator share no factor, so neither do their powers: the result needs no reduction.
  const unsigned long magnitude = static_cast<unsigned long>(std::abs(static_cast<long>(exponent)));
  if (exponent >= 0) {
    mpz_pow_ui(result.value_.get_num_mpz_t(), value.value_.get_num_mpz_t(), magnitude);
    mpz_pow_ui(result.value_.get_den_mpz_t(), value.value_.get_den_mpz_t(), magnitude);
  } else {
    mpq_inv(result.value_.get_mpq_t(), value.value_.get_mpq_t());
    mpz_pow_ui(result.value_.get_num_mpz_t(), result.value_.get_num_mpz_t(), magnitude);
    mpz_pow_ui(result.value_.get_den_mpz_t(), result.value_.get_den_mpz_t(), magnitude);
  }
  return result;
}

BigRational& BigRational::operator%=(const BigRational& other) {
  other.RequireNonZeroDivisor();
  mpq_class quotient = value_ / other.value_;
  mpz_class floor;
  mpz_fdiv_q(floor.get_mpz_t(), quotient.get_num_mpz_t(), quotient.get_den_mpz_t());
  value_ -= mpq_class(floor) * other.value_;
  return *this;
}

BigRational BigRational::Round() const {
  // floor(n/d + 1/2) = floor((2n + d) / 2d).
  mpz_class twiceDenominator = Denominator() * 2;
  mpz_class shifted = Numerator() * 2 + Denominator();
  BigRational result;
  mpz_fdiv_q(result.value_.get_num_mpz_t(), shifted.get_mpz_t(), twiceDenominator.get_mpz_t());
  return result;
}

BigRational BigRational::Truncate() const {
  BigRational result;
  mpz_tdiv_q(result.value_.get_num_mpz_t(), Numerator().get_mpz_t(), Denominator().get_mpz_t());
  return result;
}

BigRational BigRational::Ceiling() const {
  BigRational result;
  mpz_cdiv_q(result.value_.get_num_mpz_t(), Numerator().get_mpz_t(), Denominator().get_mpz_t());
  return result;
}

float BigRational::ToFloat() const {
  // Parts of at most 128 bits are below 2^128 and so convert to a finite double; the float may still be
  // infinite for the largest of them, which the exact path below sorts out.
  if (mpz_sizeinbase(Numerator().get_mpz_t(), 2) <= 128 &&
      mpz_sizeinbase(Denominator().get_mpz_t(), 2) <= 128) {
    const float numerator = static_cast<float>(Numerator().get_d());
    const float denominator = static_cast<float>(Denominator().get_d());
    // The denominator is at least 1, so the quotient is no larger than the numerator and stays finite.
    if (std::isfinite(numerator) && std::isfinite(denominator)) {
      return numerator / denominator;
    }
  }
  return static_cast<float>(CheckedQuotient(value_, FLT_MAX, "float"));
}

double BigRational::ToDouble() const {
  // Parts of at most 1024 bits convert to a finite double (get_d truncates, so never up to infinity).
  if (mpz_sizeinbase(Numerator().get_mpz_t(), 2) <= 1024 &&
      mpz_sizeinbase(Denominator().get_mpz_t(), 2) <= 1024) {
    return Numerator().get_d() / Denominator().get_d();
  }
  return CheckedQuotient(value_, DBL_MAX, "double");
}

std::ostream& operator<<(std::ostream& out, const BigRational& value) {
  return out << value.ToString();
}

}  // namespace quenvale
