#pragma once

#include <vector>

#include "art/IntroAnimation.h"
#include "frontend/sdl/SdlDrawContext.h"

namespace quenvale {

class VideoPlayer;

// Draws a video player's picture at its time over the whole screen, scaled to cover it (a screen of
// another shape than the clip's crops the clip's edges, as a phone's video does). The clips are the ones
// the game draws in code (the intro); an unknown clip, or a player not prepared yet, shows nothing.
class SdlVideoDrawer {
 public:
  void Draw(const SdlDrawContext& context, const VideoPlayer& video);

 private:
  std::vector<IntroVertex> frame_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace quenvale
