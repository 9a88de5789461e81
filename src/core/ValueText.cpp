/*
 * Converts doubles and floats to text and back with std::to_chars and std::from_chars, which
 * ignore the locale. One template per direction serves both types, and the public functions add
 * only the digit count or the fallback. UsGroupedText stands apart: its commas stop the parser, so
 * grouped text does not read back.
 */
#include "core/ValueText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace quenvale {
namespace {

template <class T>
std::string GeneralText(T value, int significantDigits) {
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <class T>
T ParseText(std::string_view text, T fallback) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts a valid start such as "12" in "12abc", and the words "inf" and "nan";
  // the end and isfinite checks turn these into the fallback.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return fallback;
  return value;
}

}  // namespace

std::string DoubleText(double value) {
  return GeneralText(value, 15);
}
std::string FloatText(float value) {
  return GeneralText(value, 7);
}
double ParseDoubleText(std::string_view text, double fallback) {
  return ParseText(text, fallback);
}
float ParseFloatText(std::string_view text, float fallback) {
  return ParseText(text, fallback);
}

std::string UsGroupedText(double value, int decimals) {
  // The largest double has 309 digits before the point, so 400 leaves room for the sign and
  // ordinary decimals.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc())
    return "0";
  std::string_view plain(buffer, end);
  std::string sign;
  // The sign must not count as a digit, or -123 would become "-,123".
  if (!plain.empty() && plain.front() == '-') {
    sign = "-";
    plain.remove_prefix(1);
  }
  const std::size_t point = plain.find('.');
  std::string_view whole = plain.substr(0, point);
  std::string grouped;
  grouped.reserve(plain.size() + whole.size() / 3 + 1);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: in 1234 that is at i = 1, giving
    // "1,234".
    if (i > 0 && (whole.size() - i) % 3 == 0)
      grouped += ',';
    grouped += whole[i];
  }
  if (point != std::string_view::npos)
    grouped += plain.substr(point);
  return sign + grouped;
}

}  // namespace quenvale
