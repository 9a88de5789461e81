#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <glm/vec2.hpp>

namespace quenvale {

// The engine's one random generator. A given seed always gives the same sequence from every operation, so
// a headless run with a fixed seed is repeatable. Not for secrets: the sealed store draws its own
// randomness.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // A seed that differs from run to run and from device to device, for front ends that do not want a
  // repeatable game (identities made with NewGuid must not repeat across players).
  static std::uint64_t FreshSeed();

  // Uniform in [0, 1).
  float Value();
  // Uniform integer in [minInclusive, maxExclusive), without bias; minInclusive when the range is empty.
  // The draw is std::uniform_int_distribution's, whose exact sequence belongs to the standard library in
  // use: repeatable on one toolchain, not across toolchains.
  int Range(int minInclusive, int maxExclusive);
  // Uniform between the two bounds; the upper bound itself is reached only through rounding.
  float Range(float minInclusive, float maxInclusive);
  // Uniform point inside the circle of radius 1 around the origin.
  glm::vec2 InsideUnitCircle();
  // A random identifier as 36 lower-case characters, 8-4-4-4-12 hex digits with the version-4 and variant
  // bits set.
  std::string NewGuid();

 private:
  std::mt19937_64 engine_;
};

}  // namespace quenvale
