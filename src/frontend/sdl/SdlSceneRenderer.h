#pragma once

#include <filesystem>

#include "frontend/sdl/SdlHandles.h"
#include "frontend/sdl/SdlTextCache.h"
#include "frontend/sdl/SdlTextureCache.h"
#include "frontend/sdl/SdlUiRenderer.h"
#include "frontend/sdl/SdlWorldRenderer.h"

namespace quenvale {

class Engine;
class SdlFonts;

// Draws the engine's loaded scenes: the main camera's background colour, the UI marked as a background
// layer, then the world through that camera, then the rest of the UI over it. While a blur image is at work
// the frame is drawn into a texture of the screen's size first (the blur reads what was drawn so far) and
// then copied onto the window; otherwise it is drawn onto the window directly.
class SdlSceneRenderer {
 public:
  SdlSceneRenderer(SDL_Renderer* renderer, const Engine& engine, const SdlFonts& fonts,
                   std::filesystem::path iconSetFile, Log* log);
  SdlSceneRenderer(const SdlSceneRenderer&) = delete;
  SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

  // Draws the frame for the engine's current screen size onto the window (not presented).
  void Render();
  // Draws the frame again and reads it back before it is presented (RGBA), or nullptr when that fails.
  SurfacePtr ReadFrame();
  // How finely the roll is drawn (see SdlRollDrawer::SetSupersampling).
  void SetRollSupersampling(int factor) { world_.rolls().SetSupersampling(factor); }
  // Whether what did not change since the last frame is kept in textures (on by default); off draws
  // everything anew every frame. The picture is the same either way.
  void SetCaching(bool on);
  bool caching() const { return caching_; }
  // Whether what the world draws where the UI will hide it is left out (on by default;
  // see SdlUiRenderer::UnseenWorld). The picture is the same either way.
  void SetLeavingOutUnseen(bool on) { leaveOutUnseen_ = on; }
  // Sprite pictures kept turned to their size on screen.
  std::size_t keptSprites() const { return world_.keptSprites(); }
  // The renderer lost its render targets' pixels: what was kept in them is drawn again.
  void ForgetCachedLayers();
  // The surface the software renderer draws the window into (the window's own, or the one it was made
  // for), so that sprites can be copied onto it without going through the renderer; nullptr for none.
  void SetFrameSurface(SDL_Surface* surface) { frameSurface_ = surface; }

  SdlTextureCache& textures() { return textures_; }
  SdlTextCache& texts() { return texts_; }

 private:
  SDL_Texture* FrameTarget(glm::ivec2 size);

  SDL_Renderer* renderer_;
  const Engine& engine_;
  SdlTextureCache textures_;
  SdlTextCache texts_;
  SdlWorldRenderer world_;
  SdlUiRenderer ui_;
  TexturePtr frame_;
  glm::ivec2 frameSize_{0};
  bool caching_ = true;
  bool leaveOutUnseen_ = true;
  bool software_ = false;
  SDL_Surface* frameSurface_ = nullptr;
};

}  // namespace quenvale
