#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace quenvale {

// An RGBA colour with channels from 0 to 1 (r, g, b, a are glm's names for x, y, z, w). It is a glm::vec4,
// so the vector arithmetic works on it unchanged.
struct Color : glm::vec4 {
  constexpr Color() : glm::vec4(1.0f) {}
  constexpr Color(float r, float g, float b, float a = 1.0f) : glm::vec4(r, g, b, a) {}
  constexpr Color(const glm::vec4& v) : glm::vec4(v) {}  // NOLINT: arithmetic results convert back

  static const Color white;
  static const Color black;
  static const Color clear;  // transparent black

  // "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nullopt for anything else.
  static std::optional<Color> TryFromHex(std::string_view hex);
  // As TryFromHex; throws std::invalid_argument for a malformed text (for colours written in code).
  static Color FromHex(std::string_view hex);
  // "#RRGGBB", or "#RRGGBBAA" when withAlpha; upper-case digits, channels rounded to the nearest byte.
  std::string ToHex(bool withAlpha = false) const;

  // From a towards b; t is clamped to 0..1 so that timers running past their end stay at b.
  static Color Lerp(const Color& a, const Color& b, float t) {
    return Color(glm::mix(glm::vec4(a), glm::vec4(b), std::clamp(t, 0.0f, 1.0f)));
  }
  // The same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
};

inline const Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline const Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

namespace color_detail {
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
}  // namespace color_detail

inline std::optional<Color> Color::TryFromHex(std::string_view hex) {
  if (hex.size() != 7 && hex.size() != 9)
    return std::nullopt;
  if (hex[0] != '#')
    return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 1, c = 0; i < hex.size(); i += 2, ++c) {
    const int high = color_detail::HexDigit(hex[i]);
    const int low = color_detail::HexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

inline Color Color::FromHex(std::string_view hex) {
  if (auto color = TryFromHex(hex))
    return *color;
  throw std::invalid_argument("not a #RRGGBB or #RRGGBBAA colour: " + std::string(hex));
}

inline std::string Color::ToHex(bool withAlpha) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  const float channels[4] = {r, g, b, a};
  for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
    const int byte = static_cast<int>(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

}  // namespace quenvale
