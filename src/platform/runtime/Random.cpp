#include "platform/runtime/Random.h"

#include <array>

namespace quenvale {

std::uint64_t Random::FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

float Random::Value() {
  // The top 24 bits fill a float's mantissa exactly, so the result can never round up to 1.
  constexpr float kStep = 1.0f / static_cast<float>(1u << 24);
  return static_cast<float>(engine_() >> 40) * kStep;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec2 Random::InsideUnitCircle() {
  // Rejection from the enclosing square keeps the points uniform over the disc.
  while (true) {
    const glm::vec2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (point.x * point.x + point.y * point.y < 1.0f) {
      return point;
    }
  }
}

std::string Random::NewGuid() {
  std::array<unsigned char, 16> bytes{};
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t bits = engine_();
    for (std::size_t i = 0; i < 8; ++i, bits >>= 8) {
      bytes[half * 8 + i] = static_cast<unsigned char>(bits);
    }
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

  constexpr const char* kHex = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text += '-';
    }
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace quenvale
