#include "frontend/sdl/SdlLitPicture.h"

#include <algorithm>
#include <cmath>

namespace quenvale {

namespace {

bool SameShades(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](SDL_Color p, SDL_Color q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  });
}

}  // namespace

bool SdlLitPicture::SetSource(SDL_Texture* from, const SDL_Surface* pixels) {
  from_ = from;
  valid_ = false;
  pixels_.clear();
  if (!pixels)
    return false;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(pixels), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb)
    return false;
  if (!texture_ || argb->w != width_ || argb->h != height_)
    texture_.reset();
  width_ = argb->w;
  height_ = argb->h;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  opaque_ = true;
  for (int y = 0; y < height_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    std::copy_n(row, width_, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
    opaque_ = opaque_ && std::all_of(row, row + width_, [](std::uint32_t p) { return (p >> 24) == 0xFF; });
  }
  return !pixels_.empty();
}

SDL_Texture* SdlLitPicture::Lit(SDL_Renderer* renderer, const std::vector<SDL_Color>& shades) {
  if (pixels_.empty() || shades.empty())
    return nullptr;
  if (valid_ && SameShades(shades, shades_))
    return texture_.get();
  if (!texture_) {
    texture_.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_));
    if (!texture_)
      return nullptr;
  }
  // The shade of each column of pixels, taken at the pixel's centre between the two nearest given ones,
  // as SDL would shade a triangle between them; multiplied in as SDL multiplies a shade.
  const int last = static_cast<int>(shades.size()) - 1;
  std::vector<std::uint32_t> factors(static_cast<std::size_t>(width_) * 4);
  for (int x = 0; x < width_; ++x) {
    const float at = last == 0 ? 0.0f : (static_cast<float>(x) + 0.5f) / static_cast<float>(width_) * last;
    const int i = std::min(static_cast<int>(at), std::max(last - 1, 0));
    const SDL_Color a = shades[i];
    const SDL_Color b = shades[std::min(i + 1, last)];
    const float t = at - static_cast<float>(i);
    auto mix = [t](Uint8 p, Uint8 q) {
      return static_cast<std::uint32_t>(static_cast<float>(p) + (static_cast<float>(q) - p) * t);
    };
    std::uint32_t* f = &factors[static_cast<std::size_t>(x) * 4];
    f[0] = mix(a.a, b.a);
    f[1] = mix(a.r, b.r);
    f[2] = mix(a.g, b.g);
    f[3] = mix(a.b, b.b);
  }
  lit_.resize(pixels_.size());
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* from = &pixels_[static_cast<std::size_t>(y) * width_];
    std::uint32_t* to = &lit_[static_cast<std::size_t>(y) * width_];
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = from[x];
      const std::uint32_t* f = &factors[static_cast<std::size_t>(x) * 4];
      to[x] = ((p >> 24) * f[0] / 255) << 24 | (((p >> 16) & 0xFF) * f[1] / 255) << 16 |
              (((p >> 8) & 0xFF) * f[2] / 255) << 8 | ((p & 0xFF) * f[3] / 255);
    }
  }
  if (SDL_UpdateTexture(texture_.get(), nullptr, lit_.data(), width_ * 4) != 0)
    return nullptr;
  const bool opaqueShades = std::all_of(shades.begin(), shades.end(), [](SDL_Color c) { return c.a == 255; });
  SDL_SetTextureBlendMode(texture_.get(), opaque_ && opaqueShades ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  shades_ = shades;
  valid_ = true;
  return texture_.get();
}

}  // namespace quenvale
