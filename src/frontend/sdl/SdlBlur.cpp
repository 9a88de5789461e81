#include "frontend/sdl/SdlBlur.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frontend/sdl/SdlDrawContext.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"

namespace quenvale {

namespace {

constexpr int kMaxLevels = 6;
// The reach in pixels of the last level's pixel: at most twice it on the way down (its box, and the linear
// filter's neighbour at each level) and three times on the way up (the filter's neighbour and the spread
// copies' nudge at each level). SDL's filter at exactly half the size reads no neighbour: three times is
// what the blur reaches in tests.
constexpr int kReachPerLevelPixel = 5;

}  // namespace

bool SdlBlur::IsBlurImage(const Image& image) {
  return image.material && (image.material->HasFloat("_Size") || image.material->shader() == "blur");
}

bool SdlBlur::HasEffect(const Image& image, float screenWidth) {
  if (!IsBlurImage(image))
    return false;
  const float radius = RadiusPixels(image.material->GetFloat("_Size", 0.0f), screenWidth);
  return Levels(radius) > 0 || glm::vec4(image.material->color()) * glm::vec4(image.color) != glm::vec4(1.0f);
}

float SdlBlur::RadiusPixels(float size, float screenWidth) {
  return std::max(0.0f, size) * kPixelsPerSize * screenWidth / 1080.0f;
}

int SdlBlur::Levels(float radiusPixels) {
  if (radiusPixels < 0.5f)
    return 0;
  // Each level doubles the reach of the spread copies, down and up again: halving until a pixel of the
  // last level is about half the radius reaches about the radius.
  return std::clamp(static_cast<int>(std::ceil(std::log2(radiusPixels / 2.0f))), 1, kMaxLevels);
}

int SdlBlur::ReachPixels(float radiusPixels) {
  const int levels = Levels(radiusPixels);
  return levels == 0 ? 0 : kReachPerLevelPixel << levels;
}

SDL_Texture* SdlBlur::Level(SDL_Renderer* renderer, int index, glm::ivec2 size) {
  if (static_cast<int>(levels_.size()) <= index)
    levels_.resize(static_cast<std::size_t>(index) + 1);
  LevelTexture& level = levels_[static_cast<std::size_t>(index)];
  if (!level.texture || level.size != size) {
    level.texture.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y));
    if (!level.texture)
      throw SdlError("cannot make a blur texture");
    SDL_SetTextureScaleMode(level.texture.get(), SDL_ScaleModeLinear);
    level.size = size;
  }
  return level.texture.get();
}

void SdlBlur::SpreadCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* sourceRect,
                         SDL_Texture* target, glm::ivec2 targetSize, int spread, SDL_Texture* scaled) {
  SDL_SetTextureColorMod(source, 255, 255, 255);
  if (scaled) {
    // The software renderer would scale source anew for each of the copies, each time the same.
    SDL_SetRenderTarget(renderer, scaled);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(renderer, source, sourceRect, nullptr);
    source = scaled;
    sourceRect = nullptr;
  }
  SDL_SetRenderTarget(renderer, target);
  // The first copy replaces the target; the next three are blended in at 1/2, 1/3 and 1/4, so all four
  // count the same.
  static constexpr int kOffsets[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
  static constexpr Uint8 kAlphas[4] = {255, 128, 85, 64};
  for (int i = 0; i < 4; ++i) {
    const SDL_Rect destination{kOffsets[i][0] * spread, kOffsets[i][1] * spread, targetSize.x, targetSize.y};
    SDL_SetTextureBlendMode(source, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(source, kAlphas[i]);
    if (i == 0) {
      // Nudged copies leave a strip uncovered at the edges: the unshifted copy fills it first.
      SDL_RenderCopy(renderer, source, sourceRect, nullptr);
      SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(source, 255);
    }
    SDL_RenderCopy(renderer, source, sourceRect, &destination);
  }
  SDL_SetTextureAlphaMod(source, 255);
}

bool SdlBlur::ReadArea(SDL_Renderer* renderer, const SDL_Rect& area, std::vector<Uint32>& pixels) {
  pixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
  return SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                              area.w * static_cast<int>(sizeof(Uint32))) == 0;
}

bool SdlBlur::KeptMatches(const SDL_Rect& area, float radiusPixels, const glm::vec4& tint,
                          const SDL_Rect& hidden) const {
  // What the last blur left hidden is not blurred in what it kept.
  return kept_.result && SDL_RectEquals(&area, &kept_.area) && SDL_RectEquals(&hidden, &kept_.hidden) &&
         radiusPixels == kept_.radiusPixels && tint == kept_.tint && read_ == kept_.under;
}

void SdlBlur::Keep(SDL_Renderer* renderer, const SDL_Rect& area, float radiusPixels, const glm::vec4& tint,
                   const SDL_Rect& hidden) {
  const glm::ivec2 size{area.w, area.h};
  if (!kept_.result || kept_.resultSize != size) {
    kept_.result.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size.x, size.y));
    kept_.resultSize = size;
  }
  if (!kept_.result || !ReadArea(renderer, area, read_) ||
      SDL_UpdateTexture(kept_.result.get(), nullptr, read_.data(),
                        area.w * static_cast<int>(sizeof(Uint32))) != 0) {
    Forget();
    return;
  }
  SDL_SetTextureBlendMode(kept_.result.get(), SDL_BLENDMODE_NONE);
  kept_.area = area;
  kept_.radiusPixels = radiusPixels;
  kept_.tint = tint;
  kept_.hidden = hidden;
}

void SdlBlur::Apply(SDL_Renderer* renderer, SDL_Texture* frame, const SDL_Rect& area, float radiusPixels,
                    const glm::vec4& tint, const Options& options) {
  const SDL_Rect hidden = options.software ? options.hidden : SDL_Rect{0, 0, 0, 0};
  bool keep = options.software && options.keep;
  const int levels = Levels(radiusPixels);
  if (area.w <= 0 || area.h <= 0)
    return;
  if (levels == 0) {
    // No blur, only the tint (white at the end of a fade: nothing to draw).
    if (tint != glm::vec4(1.0f)) {
      const SDL_Color c = ToSdlColor(tint);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_MOD);
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
      SDL_RenderFillRect(renderer, &area);
    }
    return;
  }
  if (keep && keepPauseLeft_ > 0) {
    --keepPauseLeft_;
    keep = false;
    Forget();
  } else if (keep && ReadArea(renderer, area, read_)) {
    if (KeptMatches(area, radiusPixels, tint, hidden)) {
      // The whole area, as the blur below leaves it (drawing it resets the clip with the target).
      SDL_RenderSetClipRect(renderer, nullptr);
      SDL_RenderCopy(renderer, kept_.result.get(), nullptr, &area);
      keepPause_ = 0;
      return;
    }
    if (kept_.result) {
      // Kept, and changed since: wait a while before keeping it again.
      keepPause_ = std::clamp(2 * keepPause_, 1, kMaxKeepPause);
      keepPauseLeft_ = keepPause_;
      keep = false;
      Forget();
    } else {
      std::swap(kept_.under, read_);
    }
  } else {
    keep = false;
    Forget();
  }
  // Down: halve the area level by level.
  std::vector<glm::ivec2> sizes;
  glm::ivec2 size{area.w, area.h};
  SDL_Texture* previous = frame;
  const SDL_Rect* previousRect = &area;
  for (int i = 0; i < levels; ++i) {
    size = glm::max(size / 2, glm::ivec2(1));
    sizes.push_back(size);
    SDL_Texture* level = Level(renderer, i, size);
    SDL_SetRenderTarget(renderer, level);
    SDL_SetTextureBlendMode(previous, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(previous, 255, 255, 255);
    SDL_SetTextureAlphaMod(previous, 255);
    SDL_RenderCopy(renderer, previous, previousRect, nullptr);
    previous = level;
    previousRect = nullptr;
  }
  // Up again through the same sizes (into spare textures), spreading once more on the way.
  for (int i = levels - 2; i >= 0; --i) {
    SDL_Texture* up = Level(renderer, kMaxLevels + i, sizes[static_cast<std::size_t>(i)]);
    SDL_Texture* scaled = options.software
                              ? Level(renderer, 2 * kMaxLevels + 1 + i, sizes[static_cast<std::size_t>(i)])
                              : nullptr;
    SpreadCopy(renderer, previous, nullptr, up, sizes[static_cast<std::size_t>(i)], 1, scaled);
    previous = up;
  }
  // Back onto the frame, tinted; a small radius fades in, so the start of a fade does not jump.
  SDL_SetRenderTarget(renderer, frame);
  const float strength = std::clamp(radiusPixels / 2.0f, 0.0f, 1.0f);
  const glm::vec4 color(glm::vec3(tint), tint.a * strength);
  PutBack(renderer, previous, frame, area, hidden, color);
  if (keep)
    Keep(renderer, area, radiusPixels, tint, hidden);
}

void SdlBlur::PutBack(SDL_Renderer* renderer, SDL_Texture* previous, SDL_Texture* frame, const SDL_Rect& area,
                      const SDL_Rect& hidden, const glm::vec4& color) {
  SDL_Rect cut;
  if (!SDL_IntersectRect(&hidden, &area, &cut)) {
    SDL_SetTextureBlendMode(previous, SDL_BLENDMODE_BLEND);
    SetTextureTint(previous, color);
    SDL_RenderCopy(renderer, previous, nullptr, &area);
    SDL_SetTextureColorMod(previous, 255, 255, 255);
    SDL_SetTextureAlphaMod(previous, 255);
    return;
  }
  // The two steps the software renderer takes for a tinted copy that is scaled: scaled as it is into a
  // picture of the area's size, then tinted onto the frame, here only around what is hidden.
  SDL_Texture* scaled = Level(renderer, 2 * kMaxLevels, {area.w, area.h});
  SDL_SetRenderTarget(renderer, scaled);
  SDL_SetTextureBlendMode(previous, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, previous, nullptr, nullptr);
  SDL_SetTextureBlendMode(previous, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer, frame);
  SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
  SetTextureTint(scaled, color);
  const int right = area.x + area.w;
  const int bottom = area.y + area.h;
  const SDL_Rect bands[4] = {
      {area.x, area.y, area.w, cut.y - area.y},
      {area.x, cut.y + cut.h, area.w, bottom - cut.y - cut.h},
      {area.x, cut.y, cut.x - area.x, cut.h},
      {cut.x + cut.w, cut.y, right - cut.x - cut.w, cut.h},
  };
  for (const SDL_Rect& band : bands) {
    if (band.w <= 0 || band.h <= 0)
      continue;
    const SDL_Rect source{band.x - area.x, band.y - area.y, band.w, band.h};
    SDL_RenderCopy(renderer, scaled, &source, &band);
  }
  SDL_SetTextureColorMod(scaled, 255, 255, 255);
  SDL_SetTextureAlphaMod(scaled, 255);
}

}  // namespace quenvale
