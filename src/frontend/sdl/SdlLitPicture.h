#pragma once

#include <cstdint>
#include <vector>

#include "frontend/sdl/SdlHandles.h"

namespace quenvale {

// A picture with its lighting put into its pixels: a shade per column, blended linearly from one column to
// the next (the light on a tube, whose columns each share one normal), or one shade for all of it (a flat
// face). SDL's software renderer fills a textured triangle whose corners are neither shaded nor blended
// several times faster than one it must shade pixel by pixel, and the picture comes out the same.
class SdlLitPicture {
 public:
  // The pixels of the picture that `from` was made of (any layout); false when there are none.
  bool SetSource(SDL_Texture* from, const SDL_Surface* pixels);
  // The texture the pixels came from, or nullptr before SetSource.
  SDL_Texture* from() const { return from_; }

  // The picture with shades[i] put in at u = i / (shades.size() - 1); one shade lights it evenly. Only
  // the columns whose shade changed are made again, and with used, only those between shades i and i + 1
  // where used[i] (what the others hold is not to be drawn). nullptr when SDL cannot make the texture.
  SDL_Texture* Lit(SDL_Renderer* renderer, const std::vector<SDL_Color>& shades,
                   const std::vector<bool>* used = nullptr);

 private:
  SDL_Texture* from_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // ARGB
  std::vector<std::uint32_t> lit_;
  bool opaque_ = false;  // every pixel: drawn unblended with opaque shades, the same as blended
  TexturePtr texture_;
  // The shade each column of texture_ holds (alpha, red, green, blue), and the one it should.
  static constexpr std::uint64_t kNotLit = std::uint64_t{1} << 32;  // no shade: nothing put in yet
  std::vector<std::uint64_t> columns_;
  std::vector<std::uint64_t> wanted_;
};

}  // namespace quenvale
