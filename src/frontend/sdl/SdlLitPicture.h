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

  // The picture with shades[i] put in at u = i / (shades.size() - 1); one shade lights it evenly. Made
  // again only when the shades changed; nullptr when SDL cannot make the texture.
  SDL_Texture* Lit(SDL_Renderer* renderer, const std::vector<SDL_Color>& shades);

 private:
  SDL_Texture* from_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // ARGB
  std::vector<std::uint32_t> lit_;
  bool opaque_ = false;  // every pixel: drawn unblended with opaque shades, the same as blended
  TexturePtr texture_;
  std::vector<SDL_Color> shades_;  // what texture_ holds
  bool valid_ = false;
};

}  // namespace quenvale
