#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "frontend/sdl/SdlHandles.h"

namespace quenvale {

class Image;

// The background blur behind screens: an image whose material has the float "_Size" (0..15) blurs what
// has been drawn before it, within its box, and tints the result with the material's colour.
//
// The frame is halved step by step (each step averages 2x2 pixels) and scaled back up step by step with
// linear filtering, each step up spreading the picture by a pixel of its level: together a soft, wide
// blur for a few copies. Few blended copies also keep the rounding of software drawing from darkening
// the picture. Radius 0 leaves the frame untouched.
class SdlBlur {
 public:
  // Blur radius in pixels of a 1080 pixel wide screen, per unit of "_Size" (scaled to the real width).
  static constexpr float kPixelsPerSize = 4.0f;

  SdlBlur() = default;
  SdlBlur(const SdlBlur&) = delete;
  SdlBlur& operator=(const SdlBlur&) = delete;

  static bool IsBlurImage(const Image& image);
  // The blur image changes the picture (a radius or a tint); one that does not can be skipped.
  static bool HasEffect(const Image& image, float screenWidth);
  // The blur radius in screen pixels for a "_Size" on a screen that wide.
  static float RadiusPixels(float size, float screenWidth);
  // How many times the frame is halved for that radius (0: no blur).
  static int Levels(float radiusPixels);
  // How far apart a pixel of the frame and a blurred pixel it changes lie at most, for that radius (each
  // level's box and its filtered and spread copies up again, with room to spare).
  static int ReachPixels(float radiusPixels);

  // How a blur may save work on the renderer at hand; the picture is the same either way.
  struct Options {
    // The renderer draws with the processor: reading pixels back is cheap, and a scaled copy that is
    // tinted or blended is scaled as it is first and then copied (so the two steps may be taken apart).
    bool software = false;
    // On the software renderer: the blurred area is kept and copied again, as it was, while the pixels
    // under it, the area, the radius, the tint and hidden stay the same.
    bool keep = false;
    // On the software renderer: a part of the area that is drawn over, every pixel replaced, before
    // anything reads the frame again; the blurred picture is not put back there (empty: none).
    SDL_Rect hidden{0, 0, 0, 0};
  };

  // Blurs area of frame (the current render target) in place and tints it; radius in pixels.
  void Apply(SDL_Renderer* renderer, SDL_Texture* frame, const SDL_Rect& area, float radiusPixels,
             const glm::vec4& tint, const Options& options);
  // Drops the kept result: the next Apply blurs anew.
  void Forget() { kept_ = {}; }
  // The most frames a kept area that keeps changing goes unread (see Apply).
  static constexpr int kMaxKeepPause = 32;

 private:
  SDL_Texture* Level(SDL_Renderer* renderer, int index, glm::ivec2 size);
  // Tints the blurred picture (previous) onto area of frame, leaving out hidden.
  void PutBack(SDL_Renderer* renderer, SDL_Texture* previous, SDL_Texture* frame, const SDL_Rect& area,
               const SDL_Rect& hidden, const glm::vec4& color);
  // Draws source into the whole of target four times, each nudged diagonally by spread target pixels, all
  // four weighing the same.
  // On the software renderer source is scaled to target's size once, into scaled, for all four.
  static void SpreadCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* sourceRect,
                         SDL_Texture* target, glm::ivec2 targetSize, int spread, SDL_Texture* scaled);

  struct LevelTexture {
    TexturePtr texture;
    glm::ivec2 size{0};
  };
  std::vector<LevelTexture> levels_;

  // The last blurred area: what lay under it, what it became, and how it was blurred.
  struct Kept {
    SDL_Rect area{0, 0, 0, 0};
    float radiusPixels = -1.0f;
    glm::vec4 tint{0.0f};
    SDL_Rect hidden{0, 0, 0, 0};
    std::vector<Uint32> under;  // ARGB, area.w pixels a row
    TexturePtr result;
    glm::ivec2 resultSize{0};
  };
  // Reads area of the current render target into pixels; false when the renderer cannot.
  static bool ReadArea(SDL_Renderer* renderer, const SDL_Rect& area, std::vector<Uint32>& pixels);
  bool KeptMatches(const SDL_Rect& area, float radiusPixels, const glm::vec4& tint,
                   const SDL_Rect& hidden) const;
  void Keep(SDL_Renderer* renderer, const SDL_Rect& area, float radiusPixels, const glm::vec4& tint,
            const SDL_Rect& hidden);
  Kept kept_;
  std::vector<Uint32> read_;
  // Reading the area back and keeping it costs about as much as the blur; while what lies under it changes
  // in every frame (things move behind a screen), that is given up for keepPause_ frames, a pause that
  // doubles with each change found (up to kMaxKeepPause), so a still picture is kept again soon after.
  int keepPause_ = 0;
  int keepPauseLeft_ = 0;
};

}  // namespace quenvale
