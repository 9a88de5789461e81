#include "frontend/sdl/SdlLitPicture.h"

#include <algorithm>
#include <cmath>

namespace quenvale {

namespace {}  // namespace

bool SdlLitPicture::SetSource(SDL_Texture* from, const SDL_Surface* pixels) {
  from_ = from;
  pixels_.clear();
  columns_.assign(columns_.size(), kNotLit);
  if (!pixels)
    return false;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(pixels), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb)
    return false;
  if (!texture_ || argb->w != width_ || argb->h != height_)
    texture_.reset();
  wanted_.assign(static_cast<std::size_t>(argb->w), 0);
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

SDL_Texture* SdlLitPicture::Lit(SDL_Renderer* renderer, const std::vector<SDL_Color>& shades,
                                const std::vector<bool>* used) {
  if (pixels_.empty() || shades.empty())
    return nullptr;
  if (!texture_) {
    texture_.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_));
    if (!texture_)
      return nullptr;
    lit_.assign(pixels_.size(), 0);
    columns_.assign(static_cast<std::size_t>(width_), kNotLit);
  }
  // The shade of each column of pixels, taken at the pixel's centre between the two nearest given ones,
  // as SDL would shade a triangle between them. Columns between shades not used keep what they hold.
  const int last = static_cast<int>(shades.size()) - 1;
  bool changed = false;
  for (int x = 0; x < width_; ++x) {
    const float at = last == 0 ? 0.0f : (static_cast<float>(x) + 0.5f) / static_cast<float>(width_) * last;
    const int i = std::min(static_cast<int>(at), std::max(last - 1, 0));
    if (used && last > 0 && (static_cast<std::size_t>(i) >= used->size() || !(*used)[i])) {
      wanted_[x] = columns_[x];
      continue;
    }
    const SDL_Color a = shades[i];
    const SDL_Color b = shades[std::min(i + 1, last)];
    const float t = at - static_cast<float>(i);
    auto mix = [t](Uint8 p, Uint8 q) {
      return static_cast<std::uint32_t>(static_cast<float>(p) + (static_cast<float>(q) - p) * t);
    };
    wanted_[x] = mix(a.a, b.a) << 24 | mix(a.r, b.r) << 16 | mix(a.g, b.g) << 8 | mix(a.b, b.b);
    changed = changed || wanted_[x] != columns_[x];
  }
  if (!changed)
    return texture_.get();
  // Multiplied in as SDL multiplies a shade: each channel times the shade's, over 255 (rounded down,
  // which (n + 1 + n / 256) / 256 does exactly for such products, without dividing).
  auto times = [](std::uint32_t channel, std::uint32_t shade) {
    const std::uint32_t n = channel * shade;
    return (n + 1 + (n >> 8)) >> 8;
  };
  for (int x0 = 0; x0 < width_;) {
    if (wanted_[x0] == columns_[x0]) {
      ++x0;
      continue;
    }
    int x1 = x0;
    bool grey = true;  // opaque shades of grey: one factor for all three colours, alpha kept
    for (; x1 < width_ && wanted_[x1] != columns_[x1]; ++x1) {
      const auto f = static_cast<std::uint32_t>(wanted_[x1]);
      grey = grey && (f >> 24) == 0xFF && ((f >> 16) & 0xFF) == (f & 0xFF) && ((f >> 8) & 0xFF) == (f & 0xFF);
    }
    for (int y = 0; y < height_; ++y) {
      const std::uint32_t* from = &pixels_[static_cast<std::size_t>(y) * width_];
      std::uint32_t* to = &lit_[static_cast<std::size_t>(y) * width_];
      if (grey) {
        // Red and blue in two 16-bit lanes of one product, green in another: the same sums, lane by lane.
        for (int x = x0; x < x1; ++x) {
          const std::uint32_t p = from[x];
          const std::uint32_t k = static_cast<std::uint32_t>(wanted_[x]) & 0xFF;
          const std::uint32_t rb = (p & 0x00FF00FFu) * k;
          const std::uint32_t g = ((p >> 8) & 0xFFu) * k;
          to[x] = (p & 0xFF000000u) | (((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) |
                  (((g + 1 + (g >> 8)) >> 8) << 8);
        }
      } else {
        for (int x = x0; x < x1; ++x) {
          const std::uint32_t p = from[x];
          const auto f = static_cast<std::uint32_t>(wanted_[x]);
          to[x] = times(p >> 24, f >> 24) << 24 | times((p >> 16) & 0xFF, (f >> 16) & 0xFF) << 16 |
                  times((p >> 8) & 0xFF, (f >> 8) & 0xFF) << 8 | times(p & 0xFF, f & 0xFF);
        }
      }
    }
    // Only the columns made again go to the texture.
    const SDL_Rect strip{x0, 0, x1 - x0, height_};
    if (SDL_UpdateTexture(texture_.get(), &strip, &lit_[static_cast<std::size_t>(x0)], width_ * 4) != 0) {
      std::fill(columns_.begin(), columns_.end(), kNotLit);
      return nullptr;
    }
    std::copy(wanted_.begin() + x0, wanted_.begin() + x1, columns_.begin() + x0);
    x0 = x1;
  }
  const bool opaqueShades = std::all_of(shades.begin(), shades.end(), [](SDL_Color c) { return c.a == 255; });
  SDL_SetTextureBlendMode(texture_.get(), opaque_ && opaqueShades ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture_.get();
}

}  // namespace quenvale
