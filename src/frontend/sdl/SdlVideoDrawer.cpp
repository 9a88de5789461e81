/*
 * Converts the intro's vertices for the player's current time to screen pixels and draws them as
 * untextured triangles.
 */
#include "frontend/sdl/SdlVideoDrawer.h"

#include <algorithm>

#include "platform/render/VideoPlayer.h"

namespace quenvale {

void SdlVideoDrawer::Draw(const SdlDrawContext& context, const VideoPlayer& video) {
  if (!video.isPrepared() || video.clip != IntroAnimation::kClip)
    return;
  IntroAnimation::Frame(video.time(), frame_);
  const glm::vec2 clipSize = IntroAnimation::kFrameSize;
  // The larger ratio leaves no gaps: a 100x100 clip on a 200x100 screen scales by 2, and offset
  // (0, -50) crops top and bottom equally.
  const float scale = std::max(context.screenSize.x / clipSize.x, context.screenSize.y / clipSize.y);
  const glm::vec2 offset = (context.screenSize - clipSize * scale) * 0.5f;
  vertices_.clear();
  vertices_.reserve(frame_.size());
  for (const IntroVertex& corner : frame_) {
    const glm::vec2 p = offset + corner.position * scale;
    // Red is in the top byte and each cast keeps the low eight bits: 0x11223344 gives red 0x11,
    // alpha 0x44.
    const SDL_Color color{static_cast<Uint8>(corner.rgba >> 24), static_cast<Uint8>(corner.rgba >> 16),
                          static_cast<Uint8>(corner.rgba >> 8), static_cast<Uint8>(corner.rgba)};
    vertices_.push_back({{p.x, p.y}, color, {0.0f, 0.0f}});
  }
  if (vertices_.empty())
    return;
  SDL_SetRenderDrawBlendMode(context.renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(context.renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                     0);
}

}  // namespace quenvale
