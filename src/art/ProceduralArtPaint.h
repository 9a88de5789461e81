#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "art/ProceduralArt.h"

// Small painting helpers shared by the files that draw ProceduralArt's pictures: colours as float vectors,
// coverage from signed distances (anti-aliased edges) and repeatable noise.
namespace quenvale::art_paint {

using Rgba = glm::vec4;

inline Rgba Unpack(std::uint32_t packed) {
  return Rgba(static_cast<float>((packed >> 24) & 0xFF), static_cast<float>((packed >> 16) & 0xFF),
              static_cast<float>((packed >> 8) & 0xFF), static_cast<float>(packed & 0xFF)) /
         255.0f;
}

inline std::uint32_t Pack(Rgba c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// src over dst, straight alpha.
inline Rgba Over(Rgba dst, Rgba src) {
  const float a = src.a + dst.a * (1.0f - src.a);
  if (a <= 0.0f)
    return Rgba(0.0f);
  const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / a;
  return Rgba(rgb, a);
}

inline Rgba WithAlpha(Rgba c, float alpha) {
  return Rgba(glm::vec3(c), c.a * alpha);
}

inline float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// How much of a pixel a shape covers, given the pixel centre's signed distance to its edge in pixels
// (negative inside).
inline float Coverage(float distancePixels) {
  return std::clamp(0.5f - distancePixels, 0.0f, 1.0f);
}

inline float Fract(float x) {
  return x - std::floor(x);
}

// Repeatable hash of a lattice point to [0, 1).
inline float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise in [0, 1) with lattice spacing 1; repeats every periodX lattice cells along x when
// periodX > 0, so pictures wrapped around the roll have no seam.
inline float ValueNoise(float x, float y, int seed, int periodX = 0) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = SmoothStep(0.0f, 1.0f, x - static_cast<float>(x0));
  const float fy = SmoothStep(0.0f, 1.0f, y - static_cast<float>(y0));
  auto wrap = [periodX](int v) { return periodX > 0 ? ((v % periodX) + periodX) % periodX : v; };
  const float a = Hash(wrap(x0), y0, seed);
  const float b = Hash(wrap(x0 + 1), y0, seed);
  const float c = Hash(wrap(x0), y0 + 1, seed);
  const float d = Hash(wrap(x0 + 1), y0 + 1, seed);
  return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

// Signed distances (negative inside), in the units of p.
inline float CircleDistance(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

inline float EllipseDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 radii) {
  // First-order estimate: exact on the edge, good near it, which is all anti-aliasing needs.
  const glm::vec2 q = p - centre;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
}

inline float RoundedBoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius) {
  const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A heart of about unit size, point down, centred on the origin (y down as in pictures).
float HeartDistance(glm::vec2 p);
// A five-pointed star, outer radius r, one point up.
float StarDistance(glm::vec2 p, float r);

// Runs paint(x, y) -> Rgba for every pixel centre and packs the result.
template <class Paint>
Pixels PaintPixels(int width, int height, Paint&& paint) {
  Pixels out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      out.At(x, y) = Pack(paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
  }
  return out;
}

}  // namespace quenvale::art_paint
