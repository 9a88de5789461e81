#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "frontend/sdl/SdlHandles.h"
#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

class SdlTextureCache;

// What the drawers of one frame share: the renderer, the textures, and the mapping from the engine's
// screen (pixels, y up) and canvas to SDL's pixels (y down).
struct SdlDrawContext {
  SDL_Renderer* renderer = nullptr;
  bool software = false;  // the renderer draws with the processor: reading its pixels back is cheap
  // The pixels the frame is drawn into, where they may be copied to directly (the software renderer
  // drawing onto the window), or nullptr.
  SDL_Surface* surface = nullptr;
  SdlTextureCache* textures = nullptr;
  glm::vec2 screenSize{1.0f};  // pixels
  Canvas canvas{glm::vec2(1.0f)};
  // Where what the world draws will not be seen (see SdlUiRenderer::UnseenWorld); empty for nowhere.
  SDL_Rect unseenWorld{0, 0, 0, 0};

  // What lies in the box from low to high (pixels) is not seen, with a pixel to spare for filtering.
  bool Unseen(glm::vec2 low, glm::vec2 high) const {
    return unseenWorld.w > 0 && low.x - 1.0f >= static_cast<float>(unseenWorld.x) &&
           low.y - 1.0f >= static_cast<float>(unseenWorld.y) &&
           high.x + 1.0f <= static_cast<float>(unseenWorld.x + unseenWorld.w) &&
           high.y + 1.0f <= static_cast<float>(unseenWorld.y + unseenWorld.h);
  }

  float canvasScale() const { return canvas.scaleFactor(); }
  // A canvas point as an SDL pixel position.
  glm::vec2 CanvasToPixels(glm::vec2 canvasPoint) const {
    const glm::vec2 screen = canvas.CanvasToScreen(canvasPoint);
    return {screen.x, screenSize.y - screen.y};
  }
  // A canvas rectangle as an SDL rectangle (top-left corner and size).
  SDL_FRect CanvasToPixels(const CanvasRect& rect) const {
    const glm::vec2 topLeft = CanvasToPixels(glm::vec2(rect.min.x, rect.max.y));
    const glm::vec2 size = rect.Size() * canvasScale();
    return {topLeft.x, topLeft.y, size.x, size.y};
  }
};

// An SDL colour from a 0..1 colour.
inline SDL_Color ToSdlColor(const glm::vec4& color) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

// Tints a texture for the next copy of it.
inline void SetTextureTint(SDL_Texture* texture, const glm::vec4& color) {
  const SDL_Color c = ToSdlColor(color);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
}

// Whole pixels covering rect (for clipping and for shapes drawn in pieces that must meet exactly).
inline SDL_Rect ToPixelRect(const SDL_FRect& rect) {
  const int x0 = static_cast<int>(std::lround(rect.x));
  const int y0 = static_cast<int>(std::lround(rect.y));
  const int x1 = static_cast<int>(std::lround(rect.x + rect.w));
  const int y1 = static_cast<int>(std::lround(rect.y + rect.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest rectangle holding every pixel of an ARGB picture (rows pitch pixels apart) that is not
// wholly clear; empty when all are.
inline SDL_Rect CoveredPart(const std::uint32_t* argb, int pitch, glm::ivec2 size) {
  int left = size.x;
  int right = -1;
  int top = size.y;
  int bottom = -1;
  for (int y = 0; y < size.y; ++y) {
    const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < size.x; ++x) {
      if ((row[x] >> 24) == 0)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left)
    return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace quenvale
