#include "frontend/sdl/SdlBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

struct BlurCase {
  glm::ivec2 size;
  float radius;
  SDL_Rect hidden;  // empty: none
};

// The software renderer's shortcuts (one scaling for the four spread copies, the tinted copy back in two
// steps and only around what is hidden) give the pixels of the plain way, which the GPU renderers take.
class SdlBlurTest : public testing::TestWithParam<BlurCase> {};

TEST_P(SdlBlurTest, TheSoftwareShortcutsGiveThePixelsOfThePlainWay) {
  const BlurCase& c = GetParam();
  SurfacePtr window(SDL_CreateRGBSurfaceWithFormat(0, c.size.x, c.size.y, 32, SDL_PIXELFORMAT_ARGB8888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(window.get()));
  ASSERT_TRUE(renderer);
  TexturePtr frame(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     c.size.x, c.size.y));
  ASSERT_TRUE(frame);
  // Opaque, with detail at every scale: stripes, blocks and noise.
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.size.x * c.size.y));
  for (int y = 0; y < c.size.y; ++y) {
    for (int x = 0; x < c.size.x; ++x) {
      const std::uint32_t noise =
          (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 2246822519u);
      const std::uint32_t r = (x / 7 % 2) * 200 + (noise & 0x37);
      const std::uint32_t g = ((x / 40 + y / 40) % 2) * 180 + ((noise >> 8) & 0x3F);
      const std::uint32_t b = static_cast<std::uint32_t>(y * 255 / c.size.y);
      picture[static_cast<std::size_t>(y * c.size.x + x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  const SDL_Rect area{0, 0, c.size.x, c.size.y};
  const glm::vec4 tint(0.79f, 0.75f, 0.81f, 0.9f);
  auto blurred = [&](const SdlBlur::Options& options) {
    SdlBlur blur;
    SDL_UpdateTexture(frame.get(), nullptr, picture.data(), c.size.x * 4);
    SDL_SetRenderTarget(renderer.get(), frame.get());
    blur.Apply(renderer.get(), frame.get(), area, c.radius, tint, options);
    std::vector<std::uint32_t> out(picture.size());
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), c.size.x * 4), 0);
    return out;
  };
  const auto plain = blurred({});
  SdlBlur::Options shortcuts;
  shortcuts.software = true;
  shortcuts.hidden = c.hidden;
  const auto quick = blurred(shortcuts);
  int differing = 0;
  int left = 0;
  for (int y = 0; y < c.size.y; ++y) {
    for (int x = 0; x < c.size.x; ++x) {
      const SDL_Point point{x, y};
      const auto i = static_cast<std::size_t>(y * c.size.x + x);
      if (SDL_PointInRect(&point, &c.hidden)) {
        left += quick[i] == picture[i] ? 1 : 0;
        continue;
      }
      differing += plain[i] != quick[i] ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(left, c.hidden.w * c.hidden.h) << "what is hidden is left as it was";
  EXPECT_NE(plain, picture) << "the blur changed the picture";

  // Whatever lies deeper inside what is hidden than the blur reaches does not change a pixel around it.
  const int reach = SdlBlur::ReachPixels(c.radius);
  const SDL_Rect deep{c.hidden.x + reach, c.hidden.y + reach, c.hidden.w - 2 * reach, c.hidden.h - 2 * reach};
  if (deep.w > 0 && deep.h > 0) {
    const std::vector<std::uint32_t> original = picture;
    for (int y = deep.y; y < deep.y + deep.h; ++y)
      for (int x = deep.x; x < deep.x + deep.w; ++x)
        picture[static_cast<std::size_t>(y * c.size.x + x)] ^= 0x00FFFFFFu;
    const auto changed = blurred(shortcuts);
    picture = original;
    int around = 0;
    for (int y = 0; y < c.size.y; ++y) {
      for (int x = 0; x < c.size.x; ++x) {
        const SDL_Point point{x, y};
        const auto i = static_cast<std::size_t>(y * c.size.x + x);
        around += !SDL_PointInRect(&point, &c.hidden) && changed[i] != quick[i] ? 1 : 0;
      }
    }
    EXPECT_EQ(around, 0) << "reach " << reach;
  }
}

// The hidden parts leave a border on all sides, strips above and below, or strips left and right.
// The odd sizes, 215 x 383, do not halve evenly, which tests the rounding of the scaling steps.
INSTANTIATE_TEST_SUITE_P(SizesRadiiAndHiddenParts, SdlBlurTest,
                         testing::Values(BlurCase{{216, 384}, 30.0f, {0, 0, 0, 0}},
                                         BlurCase{{216, 384}, 30.0f, {12, 38, 192, 308}},
                                         BlurCase{{215, 383}, 12.0f, {0, 100, 215, 90}},
                                         BlurCase{{215, 383}, 3.0f, {50, 0, 60, 383}},
                                         BlurCase{{540, 960}, 30.0f, {30, 95, 480, 770}}));

// A blur that keeps its area, over a picture that changes in every frame for a while and then stands
// still, gives in every frame the pixels a fresh blur gives: pausing the keeping, keeping again and copying
// what was kept change only the work.
TEST(SdlBlurKeepTest, EveryFrameHasTheFreshBlursPixelsWhetherThePictureMovesOrStandsStill) {
  const glm::ivec2 size{120, 200};
  SurfacePtr window(SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
  RendererPtr renderer(SDL_CreateSoftwareRenderer(window.get()));
  ASSERT_TRUE(renderer);
  TexturePtr frame(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y));
  ASSERT_TRUE(frame);
  const SDL_Rect area{0, 0, size.x, size.y};
  const glm::vec4 tint(0.8f, 0.75f, 0.8f, 0.9f);
  // A block that moves for the first frames, then stops.
  auto picture = [&](int step) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.x * size.y), 0xFF3060A0u);
    const int at = std::min(step, 12) * 5;
    for (int y = 40; y < 80; ++y)
      for (int x = at; x < at + 30; ++x)
        pixels[static_cast<std::size_t>(y * size.x + x)] = 0xFFF0D020u;
    return pixels;
  };
  auto blurred = [&](SdlBlur& blur, const std::vector<std::uint32_t>& pixels,
                     const SdlBlur::Options& options) {
    SDL_UpdateTexture(frame.get(), nullptr, pixels.data(), size.x * 4);
    SDL_SetRenderTarget(renderer.get(), frame.get());
    blur.Apply(renderer.get(), frame.get(), area, 20.0f, tint, options);
    std::vector<std::uint32_t> out(pixels.size());
    EXPECT_EQ(SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), size.x * 4),
              0);
    return out;
  };
  SdlBlur kept;
  SdlBlur::Options keeping;
  keeping.software = true;
  keeping.keep = true;
  SdlBlur::Options fresh;
  fresh.software = true;
  for (int step = 0; step < 12 + 3 * SdlBlur::kMaxKeepPause; ++step) {
    SCOPED_TRACE(step);
    const auto pixels = picture(step);
    SdlBlur once;
    ASSERT_EQ(blurred(kept, pixels, keeping), blurred(once, pixels, fresh));
  }
}

}  // namespace
}  // namespace quenvale
