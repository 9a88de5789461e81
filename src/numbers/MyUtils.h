#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "numbers/BigRational.h"

namespace quenvale {

// A named unit of the display format: it is used for amounts of `digitsFrom` to `digitsFrom` + 2 digits.
struct NumberUnit {
  int digitsFrom;
  std::string_view longName;   // "Million"
  std::string_view shortName;  // "Mil"
};

// How amounts of a million and more are written: the game's own units and letter codes, or a mantissa with
// a power of ten, "1.234e45" (scientific: one digit before the point) or "12.34e42" (engineering: the
// exponent a multiple of three). Amounts below a million are grouped alike in every notation.
enum class NumberNotation { Game, Scientific, Engineering };

// The notation's name as the settings show it, and the notation of a stored number (0 to 2; nothing else).
std::string_view NotationName(NumberNotation notation);
std::optional<NumberNotation> NotationFromIndex(long long index);

// The display format of amounts.
class MyUtils {
 public:
  MyUtils() = delete;

  // Amounts of this many digits and more show a letter code (getEnding) instead of a named unit.
  static constexpr int kLetterCodeDigitsFrom = 37;
  static constexpr std::string_view kLetterCodeColorTag = "<color=#D61FB2>";
  static constexpr std::string_view kColorEndTag = "</color>";

  // The short display text of an amount, e.g. "12,345", "1.234 Million", "12 Bil", or "1.5" followed by a
  // coloured letter code. The value is rounded half up first; up to 999,999 it is grouped with ",", beyond
  // that it is three digits after the point (truncated) and a unit. `smallUnit` picks "Mil" over "Million",
  // `killZeros` drops zeros at the end of the shortened number, `withColor` colours the letter code.
  // Works on the digits of the value alone: the device's language and number format play no part.
  static std::string Format(const BigRational& bigNumber, bool smallUnit, bool killZeros, bool withColor);

  // The same amount in a notation: NumberNotation::Game gives exactly the text above. The other two show
  // the first four digits (truncated, as above), then "e" and the exponent; `killZeros` drops zeros at the
  // end of the mantissa, and the unit flags play no part.
  static std::string Format(const BigRational& bigNumber, bool smallUnit, bool killZeros, bool withColor,
                            NumberNotation notation);

  // The letter code of index pp >= 0: a blank and the bijective base-26 numeral of pp in "a" to "z"
  // (0 is " a", 25 " z", 26 " aa", 702 " aaa"). A negative index is an std::out_of_range error.
  static std::string getEnding(int pp);

  // The ten named units, from "Million" (7 digits) to "Decillion" (34 to 36 digits), in order; Format uses
  // this same table.
  static std::span<const NumberUnit> NamedUnits();
};

}  // namespace quenvale
