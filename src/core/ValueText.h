#pragma once

#include <string>
#include <string_view>

// The stored text forms of plain numbers: a double with up to 15 significant digits and a float with up to
// 7, always with "." as the decimal point, and their reading with a fallback for a damaged text.
namespace quenvale {

std::string DoubleText(double value);
std::string FloatText(float value);
double ParseDoubleText(std::string_view text, double fallback = 0.0);
float ParseFloatText(std::string_view text, float fallback = 0.0f);

// The US-English grouped form with a fixed number of decimals: 1234.5 with 1 decimal gives "1,234.5".
std::string UsGroupedText(double value, int decimals);

}  // namespace quenvale
