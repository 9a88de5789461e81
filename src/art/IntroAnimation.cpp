#include "art/IntroAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/ProceduralArtPaint.h"

namespace quenvale {
namespace {

using art_paint::Hash;

constexpr std::uint32_t kSkyTop = 0xA6DDF6FF;     // the first background skin's sky blue...
constexpr std::uint32_t kSkyBottom = 0x3FA7D6FF;  // ...down to the buttons' blue
constexpr std::uint32_t kPaper = 0xFAF8F4FF;      // the white roll's paper and its quilting
constexpr std::uint32_t kQuilt = 0xE6E0D4FF;
constexpr std::uint32_t kPerforation = 0xCFC6B4FF;
constexpr std::uint32_t kRollTop = 0xEDE7DCFF;
constexpr std::uint32_t kRollBottom = 0xC9C0AFFF;
constexpr std::uint32_t kShadow = 0x14325A00;  // with the alpha each use gives it
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

constexpr float kWidth = IntroAnimation::kFrameSize.x;
constexpr float kHeight = IntroAnimation::kFrameSize.y;
constexpr float kSheetHeight = kHeight / IntroAnimation::kSheetCount;
constexpr float kQuiltStep = 90.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

std::uint32_t WithAlpha(std::uint32_t rgba, float alpha) {
  return (rgba & 0xFFFFFF00u) | static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float Clamp01(double x) {
  return static_cast<float>(std::clamp(x, 0.0, 1.0));
}

float Ease(float u) {
  return u * u * (3.0f - 2.0f * u);
}

// Appends triangles, each point moved by the current placement (a turn about a pivot, then a shift).
class Painter {
 public:
  explicit Painter(std::vector<IntroVertex>& out) : out_(out) {}

  void Place(glm::vec2 pivot, float angle, glm::vec2 shift) {
    pivot_ = pivot;
    cos_ = std::cos(angle);
    sin_ = std::sin(angle);
    shift_ = shift;
  }
  void Unplace() { Place({0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}); }

  // Corners in order around the quad.
  void Quad(const glm::vec2 (&p)[4], const std::uint32_t (&c)[4]) {
    for (int index : {0, 1, 2, 0, 2, 3})
      out_.push_back({Apply(p[index]), c[index]});
  }
  void Rect(float x0, float y0, float x1, float y1, std::uint32_t color) {
    Gradient(x0, y0, x1, y1, color, color);
  }
  void Gradient(float x0, float y0, float x1, float y1, std::uint32_t top, std::uint32_t bottom) {
    Quad({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {top, top, bottom, bottom});
  }
  void Disc(glm::vec2 centre, float radius, std::uint32_t color) {
    constexpr int kSegments = 28;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = kTwoPi * static_cast<float>(i) / kSegments;
      const float a1 = kTwoPi * static_cast<float>(i + 1) / kSegments;
      out_.push_back({Apply(centre), color});
      out_.push_back({Apply(centre + radius * glm::vec2(std::cos(a0), std::sin(a0))), color});
      out_.push_back({Apply(centre + radius * glm::vec2(std::cos(a1), std::sin(a1))), color});
    }
  }
  // A square of side size turned by angle about its centre.
  void TurnedSquare(glm::vec2 centre, float size, float angle, std::uint32_t color) {
    const glm::vec2 u = 0.5f * size * glm::vec2(std::cos(angle), std::sin(angle));
    const glm::vec2 v{-u.y, u.x};
    Quad({centre - u - v, centre + u - v, centre + u + v, centre - u + v}, {color, color, color, color});
  }

 private:
  glm::vec2 Apply(glm::vec2 p) const {
    const glm::vec2 d = p - pivot_;
    return pivot_ + glm::vec2(cos_ * d.x - sin_ * d.y, sin_ * d.x + cos_ * d.y) + shift_;
  }

  std::vector<IntroVertex>& out_;
  glm::vec2 pivot_{0.0f};
  float cos_ = 1.0f;
  float sin_ = 0.0f;
  glm::vec2 shift_{0.0f};
};

void DrawSky(Painter& paint, float t) {
  paint.Gradient(0.0f, 0.0f, kWidth, kHeight, kSkyTop, kSkyBottom);
  // Soft bubbles of light rising slowly.
  for (int i = 0; i < 6; ++i) {
    const float x = 120.0f + 840.0f * Hash(i, 1, 31);
    const float y = kHeight * (0.2f + 0.8f * Hash(i, 2, 31)) - t * (40.0f + 60.0f * Hash(i, 3, 31));
    paint.Disc({x, y}, 60.0f + 90.0f * Hash(i, 4, 31), WithAlpha(kWhite, 0.14f));
  }
  // Paper flecks drifting down and turning.
  for (int i = 0; i < 16; ++i) {
    const float x = kWidth * Hash(i, 5, 31) + 40.0f * std::sin(t * 2.0f + static_cast<float>(i));
    const float y = std::fmod(kHeight * Hash(i, 6, 31) + t * (120.0f + 160.0f * Hash(i, 7, 31)), kHeight);
    paint.TurnedSquare({x, y}, 14.0f + 12.0f * Hash(i, 8, 31), t * 3.0f + static_cast<float>(i),
                       WithAlpha(kWhite, 0.85f));
  }
}

// Sheet k (0 at the top) as far down as bottom: the paper, its quilting and, above all but the first, the
// perforation it tears off at.
void DrawSheet(Painter& paint, int k, float bottom) {
  const float y0 = static_cast<float>(k) * kSheetHeight;
  const float y1 = std::min(y0 + kSheetHeight, bottom);
  if (y1 <= y0)
    return;
  paint.Rect(0.0f, y0, kWidth, y1, kPaper);
  const int firstRow = static_cast<int>(std::ceil((y0 + 14.0f) / kQuiltStep - 0.5f));
  for (int row = firstRow;; ++row) {
    const float y = (static_cast<float>(row) + 0.5f) * kQuiltStep;
    if (y > y1 - 14.0f || y > y0 + kSheetHeight - 14.0f)
      break;
    const float offset = (row % 2 == 0) ? 0.0f : kQuiltStep * 0.5f;
    for (float x = offset + kQuiltStep * 0.25f; x < kWidth; x += kQuiltStep)
      paint.TurnedSquare({x, y}, 16.0f, std::numbers::pi_v<float> / 4.0f, kQuilt);
  }
  if (k == 0)
    return;
  for (float x = 8.0f; x < kWidth; x += 44.0f)
    paint.Rect(x, y0 - 2.0f, x + 26.0f, y0 + 2.0f, kPerforation);
}

// Unrolling: the paper behind the roll, the roll's shadow and the roll turning as it goes.
void DrawRoll(Painter& paint, float t) {
  const float u = Ease(
      Clamp01((t - IntroAnimation::kRollStart) / (IntroAnimation::kRollEnd - IntroAnimation::kRollStart)));
  const float radius = 170.0f - 50.0f * u;
  const float y = -170.0f + u * (kHeight + 300.0f);
  for (int k = 0; k < IntroAnimation::kSheetCount; ++k)
    DrawSheet(paint, k, y);
  if (y - radius > kHeight)
    return;
  paint.Gradient(-10.0f, y + radius * 0.8f, kWidth + 10.0f, y + radius + 80.0f, WithAlpha(kShadow, 0.3f),
                 WithAlpha(kShadow, 0.0f));
  paint.Gradient(-10.0f, y - radius, kWidth + 10.0f, y, kRollTop, kWhite);
  paint.Gradient(-10.0f, y, kWidth + 10.0f, y + radius, kWhite, kRollBottom);
  // Quilted lines round the roll: their height on screen follows the turn, the front ones show.
  const float turn = (y + 170.0f) / 145.0f;
  constexpr int kLines = 10;
  for (int j = 0; j < kLines; ++j) {
    const float a = turn + kTwoPi * static_cast<float>(j) / kLines;
    const float facing = std::cos(a);
    if (facing < 0.05f)
      continue;
    const float ly = y + radius * std::sin(a);
    const float half = 2.5f * facing;
    paint.Rect(-10.0f, ly - half, kWidth + 10.0f, ly + half, WithAlpha(kQuilt, facing));
  }
}

// A band of light sweeping across the paper once the roll has gone.
void DrawShine(Painter& paint, float t) {
  const float s = Clamp01((t - 1.7) / 0.4);
  if (s <= 0.0f || s >= 1.0f)
    return;
  const float x = -500.0f + 2300.0f * s;
  const std::uint32_t clear = WithAlpha(kWhite, 0.0f);
  const std::uint32_t light = WithAlpha(kWhite, 0.55f);
  paint.Quad({{x - 140.0f, 0.0f}, {x, 0.0f}, {x - 700.0f, kHeight}, {x - 840.0f, kHeight}},
             {clear, light, light, clear});
  paint.Quad({{x, 0.0f}, {x + 140.0f, 0.0f}, {x - 560.0f, kHeight}, {x - 700.0f, kHeight}},
             {light, clear, clear, light});
}

// Tearing off: white below, each sheet in turn lifting away to the right with a soft shadow.
void DrawSheetsFlying(Painter& paint, float t) {
  paint.Rect(0.0f, 0.0f, kWidth, kHeight, kWhite);
  for (int k = 0; k < IntroAnimation::kSheetCount; ++k) {
    const int order = IntroAnimation::kSheetCount - 1 - k;
    const float s = Clamp01((t - IntroAnimation::kSheetsStart - order * IntroAnimation::kSheetStep) /
                            IntroAnimation::kSheetFlight);
    if (s >= 1.0f)
      continue;
    const glm::vec2 centre{kWidth * 0.5f, (static_cast<float>(k) + 0.5f) * kSheetHeight};
    const float angle = -0.35f * s - 0.5f * s * s;
    const glm::vec2 shift{120.0f * s + 1500.0f * s * s, -260.0f * s};
    if (s > 0.0f) {
      paint.Place(centre, angle, shift + glm::vec2(14.0f, 24.0f) * (1.0f + 2.0f * s));
      const float y0 = static_cast<float>(k) * kSheetHeight;
      paint.Rect(0.0f, y0, kWidth, y0 + kSheetHeight, WithAlpha(kShadow, 0.14f * (1.0f - s)));
    }
    paint.Place(centre, angle, shift);
    DrawSheet(paint, k, kHeight);
    paint.Unplace();
  }
}

}  // namespace

void IntroAnimation::Frame(double t, std::vector<IntroVertex>& out) {
  out.clear();
  Painter paint(out);
  const float time = static_cast<float>(std::clamp(t, 0.0, kLength));
  if (time >= kWhiteAt) {
    paint.Rect(0.0f, 0.0f, kWidth, kHeight, kWhite);
    return;
  }
  if (time >= kSheetsStart) {
    DrawSheetsFlying(paint, time);
    return;
  }
  DrawSky(paint, time);
  DrawRoll(paint, time);
  DrawShine(paint, time);
}

}  // namespace quenvale
