#include "art/IntroAnimation.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "art/ProceduralArtPaint.h"

namespace quenvale {
namespace {

using art_paint::Rgba;

// The colour the frame shows at a point: its triangles blended over black, back to front.
Rgba ColourAt(const std::vector<IntroVertex>& triangles, glm::vec2 p) {
  Rgba colour(0.0f, 0.0f, 0.0f, 1.0f);
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const glm::vec2 a = triangles[i].position;
    const glm::vec2 b = triangles[i + 1].position;
    const glm::vec2 c = triangles[i + 2].position;
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-6f)
      continue;
    const float u = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
    const float v = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
    const float w = 1.0f - u - v;
    if (u < 0.0f || v < 0.0f || w < 0.0f)
      continue;
    const Rgba shade = u * art_paint::Unpack(triangles[i].rgba) +
                       v * art_paint::Unpack(triangles[i + 1].rgba) +
                       w * art_paint::Unpack(triangles[i + 2].rgba);
    colour = art_paint::Over(colour, shade);
  }
  return colour;
}

enum class Looks { Sky, Paper, White };

bool Shows(const Rgba& c, Looks looks) {
  switch (looks) {
    case Looks::Sky:  // clearly blue
      return c.b - c.r > 0.2f;
    case Looks::Paper:  // warm off-white: the sheet or its quilting, not the white below
      return c.r > 0.85f && c.b < c.r && c.b > 0.75f && c.r < 0.995f;
    case Looks::White:
      return c.r > 0.995f && c.g > 0.995f && c.b > 0.995f;
  }
  return false;
}

struct Moment {
  double t;
  glm::vec2 point;  // in the intro's frame, y down
  Looks looks;
};

class IntroTimeline : public ::testing::TestWithParam<Moment> {};

// The roll starts above the screen with the sky showing, rolls down leaving paper behind it until the
// paper covers all, and the sheets fly off from the bottom up, leaving white.
TEST_P(IntroTimeline, ShowsWhatThePartOfTheIntroDraws) {
  const Moment& m = GetParam();
  std::vector<IntroVertex> frame;
  IntroAnimation::Frame(m.t, frame);
  ASSERT_EQ(frame.size() % 3, 0u);
  const Rgba c = ColourAt(frame, m.point);
  EXPECT_TRUE(Shows(c, m.looks)) << "t " << m.t << " at " << m.point.x << "," << m.point.y << ": " << c.r
                                 << " " << c.g << " " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Moments, IntroTimeline,
                         ::testing::Values(Moment{0.05, {540.0f, 300.0f}, Looks::Sky},
                                           Moment{0.05, {540.0f, 1700.0f}, Looks::Sky},
                                           Moment{0.9, {300.0f, 100.0f}, Looks::Paper},
                                           Moment{0.9, {300.0f, 1800.0f}, Looks::Sky},
                                           Moment{1.9, {500.0f, 1850.0f}, Looks::Paper},
                                           Moment{2.5, {500.0f, 1850.0f}, Looks::White},
                                           Moment{2.5, {500.0f, 60.0f}, Looks::Paper},
                                           Moment{3.15, {540.0f, 60.0f}, Looks::White}));

TEST(IntroAnimation, IsPlainWhiteFromItsWhiteEndToItsLastFrame) {
  std::vector<IntroVertex> frame;
  for (double t = IntroAnimation::kWhiteAt; t <= IntroAnimation::kLength + 0.5; t += 0.05) {
    IntroAnimation::Frame(t, frame);
    for (const IntroVertex& corner : frame)
      ASSERT_EQ(corner.rgba, 0xFFFFFFFFu) << t;
    for (glm::vec2 p : {glm::vec2(1.0f, 1.0f), glm::vec2(1079.0f, 1919.0f), glm::vec2(540.0f, 960.0f)})
      ASSERT_TRUE(Shows(ColourAt(frame, p), Looks::White)) << t;
  }
  // The last sheet is off the screen before the white end.
  const double lastSheetGone = IntroAnimation::kSheetsStart +
                               (IntroAnimation::kSheetCount - 1) * IntroAnimation::kSheetStep +
                               IntroAnimation::kSheetFlight;
  EXPECT_LE(lastSheetGone, IntroAnimation::kWhiteAt);
}

}  // namespace
}  // namespace quenvale
