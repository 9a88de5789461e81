/*
 * Paints small sprites and UI shapes one pixel at a time, without any loaded image. Each function
 * works out its geometry once, then gives PaintPixels a lambda that turns a pixel centre into a
 * straight-alpha colour, which is packed into the result. Hard outlines come from a signed
 * distance passed through Coverage, while soft ones come from a falloff over a normalised radius.
 * Layered pictures stack their parts with Over, so statement order is paint order. The functions
 * share no state, and a zero size yields an empty picture because the lambda never runs.
 */
#include <numbers>

#include "art/ProceduralArt.h"
#include "art/ProceduralArtPaint.h"

// The sprites and shapes of ProceduralArt: the roll picture, particles and UI shapes.
namespace quenvale {

using namespace art_paint;

Pixels ProceduralArt::RollIcon(int size) {
  const float s = static_cast<float>(size);
  // Geometry here is in fractions of the picture, but Coverage expects pixels, so distances are
  // divided by px first. At size 64, a distance of 1/128 becomes 0.5 pixel and gives coverage 0.
  const float px = 1.0f / s;  // one pixel in picture units
  const glm::vec2 topCentre{0.5f, 0.3f};
  const glm::vec2 bottomCentre{0.5f, 0.76f};
  const glm::vec2 radii{0.32f, 0.115f};
  const glm::vec2 holeRadii{0.115f, 0.042f};
  const Rgba outline = Unpack(0x6E6A66FF);
  const Rgba hole = Unpack(0x4A3524FF);
  const Rgba card = Unpack(0xB08A60FF);
  return PaintPixels(size, size, [&](float x, float y) {
    const glm::vec2 p = glm::vec2(x, y) / s;
    // The body: the side between the two ends, closed by the bottom end's front half.
    const float sideDistance =
        std::max(std::abs(p.x - 0.5f) - radii.x, std::max(topCentre.y - p.y, p.y - bottomCentre.y));
    // The smaller of two signed distances is the union of the shapes. The upper half of the bottom
    // ellipse vanishes inside the side, leaving only its front curve visible.
    const float bodyDistance = std::min(sideDistance, EllipseDistance(p, bottomCentre, radii));
    const float topDistance = EllipseDistance(p, topCentre, radii);
    const float silhouette = std::min(bodyDistance, topDistance);

    // Layers go on from back to front: rim, side, top end, cardboard, hole. Moving one earlier
    // would let a later layer cover it.
    Rgba color(0.0f);
    // A thin dark rim around everything, so the white roll reads on a white background.
    color = Over(color, WithAlpha(outline, Coverage((silhouette - 1.4f * px) / px)));
    // The side, lit from the left like a cylinder.
    const float across = std::clamp((p.x - 0.5f) / radii.x, -1.0f, 1.0f);
    // Brightest at across = -0.35, where the cosine is 1. The left edge gets about 0.92 and the
    // right edge about 0.71.
    const float light = 0.72f + 0.28f * std::cos((across + 0.35f) * 1.2f);
    // Darkens three of every five pixel rows. The line is 1.2 pixels wide, so at least one column
    // of pixel centres falls within it at any size.
    const float perforation =
        (std::abs(p.x - 0.36f) < 0.6f * px && std::fmod(p.y * s, 5.0f) < 3.0f) ? 0.9f : 1.0f;
    color = Over(color,
                 Rgba(glm::vec3(0.98f, 0.975f, 0.965f) * light * perforation, Coverage(bodyDistance / px)));
    // The top end, with faint layers around the core.
    const float r = glm::length((p - topCentre) / radii);
    // r is 0 at the centre and 1 on the ellipse's edge, giving about seven rings. The fourth power
    // narrows the dark bands, and brightness stays between 0.94 and 0.97.
    const float layers = 0.97f - 0.03f * std::pow(0.5f + 0.5f * std::cos(r * 45.0f), 4.0f);
    color = Over(color, Rgba(glm::vec3(1.0f) * layers, Coverage(topDistance / px)));
    // The core's rim and the hole, the hole's far wall lit.
    const float rimDistance = EllipseDistance(p, topCentre, holeRadii * 1.3f);
    color = Over(color, WithAlpha(card, Coverage(rimDistance / px)));
    const float holeDistance = EllipseDistance(p, topCentre, holeRadii);
    // y grows downwards, so this nears 1 in the upper part of the hole and 0 in the lower part.
    const float wall = SmoothStep(-0.6f, 0.6f, (topCentre.y - p.y) / holeRadii.y);
    color = Over(color, Rgba(glm::mix(glm::vec3(hole), glm::vec3(card) * 0.8f, wall * 0.6f),
                             Coverage(holeDistance / px)));
    return color;
  });
}

Pixels ProceduralArt::SoftDot(int size) {
  const float radius = static_cast<float>(size) * 0.5f;
  return PaintPixels(size, size, [&](float x, float y) {
    const float r = glm::length(glm::vec2(x, y) - glm::vec2(radius)) / radius;
    // Halfway out, alpha is 0.75 squared, about 0.56. The r < 1 test matters: the squared term
    // rises again outside the circle and would make the corners nearly opaque.
    const float a = r < 1.0f ? std::pow(1.0f - r * r, 2.0f) : 0.0f;
    return Rgba(1.0f, 1.0f, 1.0f, a);
  });
}

Pixels ProceduralArt::PaperFleck(int size) {
  const float s = static_cast<float>(size);
  const float angle = 0.3f;
  // This turns the sample point rather than the sheet, so the sheet appears rotated the opposite
  // way, by about 17 degrees.
  const glm::mat2 turn{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle)};
  return PaintPixels(size, size, [&](float x, float y) {
    const glm::vec2 p = turn * (glm::vec2(x, y) - glm::vec2(s * 0.5f));
    // A torn scrap: a slightly ragged small sheet.
    const float ragged = 0.6f * (ValueNoise(p.x * 0.5f + 10.0f, p.y * 0.5f, 31) - 0.5f);
    // The noise shifts the outline by at most 0.3 pixel either way.
    const float d =
        RoundedBoxDistance(p, glm::vec2(0.0f), glm::vec2(s * 0.36f, s * 0.26f), s * 0.05f) + ragged;
    const float edge = 1.0f - 0.12f * (1.0f - Coverage(-d - 1.5f));  // a greyer torn edge
    return Rgba(glm::vec3(edge), Coverage(d));
  });
}

Pixels ProceduralArt::Feather(int width, int height, float bend) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  return PaintPixels(width, height, [&](float x, float y) {
    const float t = y / h;  // 0 at the tip, 1 at the quill's end
    // Horizontal offset from the curved shaft. The sine is 0 at both ends and 1 halfway, so a
    // positive bend pushes the middle right by that many pixels.
    const float dx = x - w * 0.5f - bend * std::sin(t * std::numbers::pi_v<float>);
    const float vaneEnd = 0.82f;
    float alpha = 0.0f;
    float shade = 1.0f;
    // Past the vane's end the sine below would turn negative, and raising it to 0.7 would give
    // NaN.
    if (t < vaneEnd) {
      const float along = t / vaneEnd;
      // Halfway along the vane this is 0.3675 of the width, or about 11.8 pixels for a width of
      // 32. The last factor shifts the widest point towards the quill.
      const float halfWidth =
          w * 0.42f * std::pow(std::sin(along * std::numbers::pi_v<float>), 0.7f) * (0.75f + 0.25f * along);
      alpha = Coverage(std::abs(dx) - halfWidth);
      // Barbs slanting back from the shaft, a few split apart.
      const float barbs = 0.5f + 0.5f * std::sin((y + std::abs(dx) * 0.9f) * 0.9f);
      shade = 0.86f + 0.14f * barbs;
      // A grey rim, so a white feather still reads against paper and pale backgrounds.
      shade *= 0.62f + 0.38f * SmoothStep(0.0f, 3.0f, halfWidth - std::abs(dx));
      // Thins the vane towards its sides; the added 2 pixels keep the very rim above the 0.55
      // floor.
      alpha *= 0.55f + 0.45f * SmoothStep(0.0f, halfWidth * 0.9f, halfWidth - std::abs(dx) + 2.0f);
    }
    // The shaft, over the whole length.
    const float shaft = Coverage(std::abs(dx) - (0.6f + 1.2f * t));
    // Below the vane alpha is still 0, so Over leaves just the shaft there.
    const Rgba vane(glm::vec3(shade), alpha);
    return Over(vane, Rgba(glm::vec3(0.6f), shaft));
  });
}

Pixels ProceduralArt::Circle(int size) {
  const float radius = static_cast<float>(size) * 0.5f;
  return PaintPixels(size, size, [&](float x, float y) {
    // The half-pixel inset lets the edge fade to zero exactly at the full radius instead of being
    // cut off by the picture's border.
    return Rgba(1.0f, 1.0f, 1.0f, Coverage(CircleDistance({x, y}, glm::vec2(radius), radius - 0.5f)));
  });
}

Pixels ProceduralArt::Ring(int size, float thickness) {
  const float radius = static_cast<float>(size) * 0.5f;
  // thickness is a fraction of the radius, not pixels. For size 64 and thickness 0.25 the band is
  // 8 pixels wide, running from radius 23.5 to 31.5.
  const float band = thickness * radius;
  return PaintPixels(size, size, [&](float x, float y) {
    const float d =
        std::abs(CircleDistance({x, y}, glm::vec2(radius), radius - 0.5f - band * 0.5f)) - band * 0.5f;
    return Rgba(1.0f, 1.0f, 1.0f, Coverage(d));
  });
}

Pixels ProceduralArt::RoundedRect(int width, int height, int radius) {
  const glm::vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  // Limits the corners to half the shorter side: a 100 by 20 picture asked for radius 50 gets 10.
  const float r = std::min(static_cast<float>(radius), std::min(half.x, half.y));
  return PaintPixels(width, height, [&](float x, float y) {
    return Rgba(1.0f, 1.0f, 1.0f, Coverage(RoundedBoxDistance({x, y}, half, half - glm::vec2(0.5f), r)));
  });
}

Pixels ProceduralArt::Glow(int size) {
  const float radius = static_cast<float>(size) * 0.5f;
  return PaintPixels(size, size, [&](float x, float y) {
    const float r = glm::length(glm::vec2(x, y) - glm::vec2(radius)) / radius;
    // The exponential alone would still be about 0.03 at the rim and leave a visible edge; the
    // linear factor brings it to zero.
    const float a = r < 1.0f ? std::exp(-r * r * 3.5f) * (1.0f - r) : 0.0f;
    return Rgba(1.0f, 1.0f, 1.0f, a);
  });
}

Pixels ProceduralArt::Shadow(int width, int height) {
  const glm::vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  return PaintPixels(width, height, [&](float x, float y) {
    // Dividing by the half size per axis makes r = 1 an ellipse touching all four sides. Alpha
    // holds at 0.6 up to r = 0.2, then fades out.
    const float r = glm::length((glm::vec2(x, y) - half) / half);
    return Rgba(0.0f, 0.0f, 0.0f, 0.6f * (1.0f - SmoothStep(0.2f, 1.0f, r)));
  });
}

Pixels ProceduralArt::Gradient(int width, int height) {
  return PaintPixels(width, height, [&](float, float y) {
    const float t = y / static_cast<float>(height);
    // Brightness falls from about 1 to about 0.84, and every pixel is opaque.
    return Rgba(glm::vec3(1.0f - 0.16f * SmoothStep(0.0f, 1.0f, t)), 1.0f);
  });
}

Pixels ProceduralArt::Toggle(int width, int height, bool on) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float trackHalfHeight = h * 0.32f;
  const glm::vec2 centre{w * 0.5f, h * 0.5f};
  // For 100 by 50 the track is 90 by 32, leaving clear margins of 5 at the sides and 9 above and
  // below. Using the half height as corner radius makes the ends semicircles.
  const glm::vec2 trackHalf{w * 0.5f - h * 0.1f, trackHalfHeight};
  const Rgba track = Unpack(on ? 0x4CC26AFF : 0xCFC6BBFF);
  return PaintPixels(width, height, [&](float x, float y) {
    return WithAlpha(track,
                     Coverage(RoundedBoxDistance(glm::vec2(x, y), centre, trackHalf, trackHalfHeight)));
  });
}

}  // namespace quenvale
