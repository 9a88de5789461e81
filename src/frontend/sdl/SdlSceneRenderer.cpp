/*
 * Render fills one SdlDrawContext with the screen size, the texture cache and the canvas, picks
 * the target to draw into, and hands that same context to the UI and world renderers in turn.
 * Switching caching and losing the render targets are passed on to the parts that hold pictures.
 * ReadFrame runs Render itself before it reads the pixels, so it needs no earlier call.
 */
#include "frontend/sdl/SdlSceneRenderer.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

namespace quenvale {

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, const Engine& engine, const SdlFonts& fonts,
                                   std::filesystem::path iconSetFile, Log* log)
    : renderer_(renderer),
      engine_(engine),
      textures_(renderer, log, std::move(iconSetFile)),
      texts_(renderer, fonts),
      ui_(fonts, texts_) {
  SDL_RendererInfo info{};
  // A failed query counts as not software, which leaves the software-only shortcuts off.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlSceneRenderer::SetCaching(bool on) {
  caching_ = on;
  world_.rolls().SetCaching(on);
  world_.SetSpriteCaching(on);
  ui_.SetCaching(on);
}

void SdlSceneRenderer::ForgetCachedLayers() {
  world_.rolls().Forget();
  world_.ForgetTurned();
  ui_.ForgetCached();
}

SDL_Texture* SdlSceneRenderer::FrameTarget(glm::ivec2 size) {
  // frameSize_ is written only once the texture exists, and a failed creation leaves frame_ empty,
  // so the next call tries again.
  if (!frame_ || size != frameSize_) {
    frame_.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y));
    if (!frame_)
      throw SdlError("cannot make the frame texture");
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeLinear);
    frameSize_ = size;
  }
  return frame_.get();
}

void SdlSceneRenderer::Render() {
  // A screen of 0 by 0 becomes 1 by 1, because SDL refuses to make a texture without any size and
  // FrameTarget would throw.
  const glm::ivec2 size = glm::max(glm::ivec2(engine_.screenSize()), glm::ivec2(1));
  SdlDrawContext context;
  context.renderer = renderer_;
  context.software = software_;
  context.textures = &textures_;
  context.screenSize = glm::vec2(size);
  context.canvas = Canvas(context.screenSize);

  SDL_Texture* frame = SdlUiRenderer::Blurs(engine_, context.screenSize.x) ? FrameTarget(size) : nullptr;
  // Handed out only when drawing goes straight to the window and the sizes match. With a frame
  // texture, the copy at the end would paint over whatever was written to the surface.
  if (!frame && software_ && frameSurface_ && frameSurface_->w == size.x && frameSurface_->h == size.y)
    context.surface = frameSurface_;
  SDL_SetRenderTarget(renderer_, frame);
  const Camera* camera = Camera::Main(engine_);
  const SDL_Color background =
      ToSdlColor(camera ? glm::vec4(camera->backgroundColor) : glm::vec4(0, 0, 0, 1));
  ui_.DrawBackground(context, engine_, background);
  if (camera) {
    if (leaveOutUnseen_)
      context.unseenWorld = ui_.UnseenWorld(context, engine_);
    world_.Draw(context, engine_, *camera);
    // The rectangle holds for the world alone; the UI drawn next lies on top of it.
    context.unseenWorld = SDL_Rect{0, 0, 0, 0};
  }
  ui_.Draw(context, engine_, frame);
  if (frame) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, frame, nullptr, nullptr);
  }
}

SurfacePtr SdlSceneRenderer::ReadFrame() {
  Render();
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
  if (!surface || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, surface->pixels,
                                       surface->pitch) != 0)
    return nullptr;
  return surface;
}

}  // namespace quenvale
