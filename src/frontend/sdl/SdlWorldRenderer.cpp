#include "frontend/sdl/SdlWorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "frontend/sdl/SdlTextureCache.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace quenvale {

namespace {

float DepthOf(const Camera& camera, glm::vec3 world) {
  return (camera.WorldToCameraMatrix() * glm::vec4(world, 1.0f)).z;
}

// A world point as an SDL pixel position, or false behind the camera.
bool ToPixels(const Camera& camera, const SdlDrawContext& context, glm::vec3 world, glm::vec2& out) {
  const glm::vec3 screen = camera.WorldToScreenPoint(world);
  if (screen.z <= camera.nearClipPlane)
    return false;
  out = {screen.x, context.screenSize.y - screen.y};
  return true;
}

void AddQuad(std::vector<SDL_Vertex>& out, const glm::vec2 corners[4], SDL_Color color,
             const glm::vec2 uvs[4]) {
  // Corners in order around the quad: two triangles 0-1-2 and 0-2-3.
  for (int index : {0, 1, 2, 0, 2, 3})
    out.push_back({{corners[index].x, corners[index].y}, color, {uvs[index].x, uvs[index].y}});
}

// Larger sprites (backdrops and the like) are few: their triangles cost little beside their pixels.
constexpr float kMaxTurnedPixels = 512.0f;
// Kept pictures unused for this many frames are let go, and all but the last two frames' ones once
// their pixels pass the budget (a screenful of spinning sizes).
constexpr std::uint64_t kTurnedFrames = 600;
constexpr std::size_t kTurnedPixelBudget = 16u << 20;

// The part of a picture (ARGB, rows pitch pixels apart) inside used, as a surface of its own that blends;
// run-length coded where it is copied as it is (SDL then skips clear runs and copies opaque ones whole).
SurfacePtr CoveredPixels(const std::vector<std::uint32_t>& argb, int pitch, const SDL_Rect& used, bool runs) {
  if (used.w <= 0 || used.h <= 0)
    return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, used.w, used.h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface)
    return nullptr;
  for (int y = 0; y < used.h; ++y) {
    const std::uint32_t* from = argb.data() + static_cast<std::ptrdiff_t>(used.y + y) * pitch + used.x;
    std::copy_n(from, used.w,
                reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch));
  }
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
  if (runs)
    SDL_SetSurfaceRLE(surface.get(), 1);
  return surface;
}

}  // namespace

std::size_t SdlWorldRenderer::TurnedKeyHash::operator()(const TurnedKey& key) const {
  std::size_t h = std::hash<const void*>()(key.source);
  const int flags =
      (key.flipX ? 1 : 0) + (key.flipY ? 2 : 0) + (key.mirrored ? 4 : 0) + (key.modulated ? 8 : 0);
  const int tint = (key.tint.r << 16) | (key.tint.g << 8) | key.tint.b;
  for (const int part : {key.degrees, key.width, key.height, flags, tint})
    h = h * 1000003u ^ static_cast<std::size_t>(part);
  return h;
}

void SdlWorldRenderer::SetSpriteCaching(bool on) {
  spriteCaching_ = on;
  if (!on)
    turned_.clear();
}

void SdlWorldRenderer::Collect(const GameObject& object, const Camera& camera) {
  if (!object.activeSelf() || object.destroyRequested())
    return;
  const int sequence = static_cast<int>(items_.size());
  if (const auto* mesh = object.GetComponent<MeshRenderer>();
      mesh && mesh->visible && SdlRollDrawer::Knows(*mesh))
    items_.push_back({SdlRollDrawer::Depth(*mesh, camera), 0, sequence, mesh, nullptr, nullptr});
  if (const auto* sprite = object.GetComponent<SpriteRenderer>(); sprite && sprite->visible && sprite->sprite)
    items_.push_back(
        {DepthOf(camera, object.WorldPosition()), sprite->sortingOrder, sequence, nullptr, sprite, nullptr});
  if (const auto* emitter = object.GetComponent<ParticleEmitter>();
      emitter && !emitter->onCanvas && !emitter->particles().empty())
    items_.push_back({DepthOf(camera, object.WorldPosition()), 0, sequence, nullptr, nullptr, emitter});
  for (std::size_t i = 0; i < object.childCount(); ++i)
    Collect(object.child(i), camera);
}

void SdlWorldRenderer::Draw(const SdlDrawContext& context, const Engine& engine, const Camera& camera) {
  items_.clear();
  for (const auto& scene : engine.sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      Collect(scene->root(i), camera);
  }
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth)
      return a.depth > b.depth;
    if (a.sortingOrder != b.sortingOrder)
      return a.sortingOrder < b.sortingOrder;
    return a.sequence < b.sequence;
  });
  // Whether the renderer may still hold drawing that must reach the frame before a copy straight onto it.
  queued_ = true;
  for (const Item& item : items_) {
    if (item.mesh) {
      rolls_.Draw(context, *item.mesh, camera);
      queued_ = true;
    } else if (item.sprite) {
      DrawSprite(context, *item.sprite, camera);
    } else if (item.particles) {
      DrawParticles(context, *item.particles, camera);
      queued_ = true;
    }
  }
  ForgetUnusedTurned();
  ++frame_;
}

void SdlWorldRenderer::ForgetUnusedTurned() {
  std::size_t pixels = 0;
  for (auto it = turned_.begin(); it != turned_.end();) {
    if (it->second.lastUsed + kTurnedFrames < frame_) {
      it = turned_.erase(it);
    } else {
      pixels += static_cast<std::size_t>(it->second.size.x) * static_cast<std::size_t>(it->second.size.y);
      ++it;
    }
  }
  if (pixels <= kTurnedPixelBudget)
    return;
  std::erase_if(turned_, [this](const auto& entry) { return entry.second.lastUsed + 1 < frame_; });
}

bool SdlWorldRenderer::BlitTurned(const SdlDrawContext& context, SDL_Texture* source,
                                  const glm::vec2 corners[4], const glm::vec2 uvs[4], SDL_Color color) {
  const glm::vec2 across = corners[1] - corners[0];
  const glm::vec2 down = corners[3] - corners[0];
  const float width = glm::length(across);
  const float height = glm::length(down);
  if (width < 1.0f || height < 1.0f || width > kMaxTurnedPixels || height > kMaxTurnedPixels)
    return false;
  // Only a rectangle seen face on is the picture turned (and perhaps mirrored) in the screen's plane.
  const float turn = across.x * down.y - across.y * down.x;
  if (std::abs(glm::dot(across, down)) > 0.01f * width * height ||
      glm::length(corners[2] - corners[1] - down) > 0.5f)
    return false;
  int degrees = static_cast<int>(std::lround(glm::degrees(std::atan2(across.y, across.x))));
  degrees = (degrees % 360 + 360) % 360;
  // An opaque tint is put into the kept picture: SDL blends an untinted copy several times faster. A
  // see-through one (a fading feather) changes every frame and is applied to the copy instead.
  const bool tinted = color.a == 255;
  const TurnedKey key{source,
                      degrees,
                      static_cast<int>(std::lround(width)),
                      static_cast<int>(std::lround(height)),
                      uvs[0].x > 0.5f,
                      uvs[0].y > 0.5f,
                      turn < 0.0f,
                      !tinted,
                      tinted ? SDL_Color{color.r, color.g, color.b, 255} : SDL_Color{255, 255, 255, 255}};
  auto [entry, made] = turned_.try_emplace(key);
  Turned& turned = entry->second;
  SDL_Renderer* sdl = context.renderer;
  if (made && !MakeTurned(sdl, context.software, source, key, uvs, turned)) {
    turned_.erase(entry);
    return false;
  }
  turned.lastUsed = frame_;
  if (turned.used.w <= 0 || turned.used.h <= 0)
    return true;
  const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
  SDL_Rect target{
      static_cast<int>(std::lround(centre.x - static_cast<float>(turned.size.x) * 0.5f)) + turned.used.x,
      static_cast<int>(std::lround(centre.y - static_cast<float>(turned.size.y) * 0.5f)) + turned.used.y,
      turned.used.w, turned.used.h};
  const SDL_Color mod = tinted ? SDL_Color{255, 255, 255, 255} : color;
  if (context.surface && turned.pixels) {
    // Straight onto the frame, after what the renderer still has to draw before it.
    if (queued_) {
      SDL_RenderFlush(sdl);
      queued_ = false;
    }
    SDL_SetSurfaceColorMod(turned.pixels.get(), mod.r, mod.g, mod.b);
    SDL_SetSurfaceAlphaMod(turned.pixels.get(), mod.a);
    SDL_BlitSurface(turned.pixels.get(), nullptr, context.surface, &target);
    return true;
  }
  if (!turned.texture) {
    turned.texture.reset(SDL_CreateTextureFromSurface(sdl, turned.pixels.get()));
    if (!turned.texture)
      return false;
    SDL_SetTextureBlendMode(turned.texture.get(), SDL_BLENDMODE_BLEND);
    turned.source = {0, 0, turned.used.w, turned.used.h};
  }
  SDL_SetTextureColorMod(turned.texture.get(), mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(turned.texture.get(), mod.a);
  SDL_RenderCopy(sdl, turned.texture.get(), &turned.source, &target);
  queued_ = true;
  return true;
}

bool SdlWorldRenderer::MakeTurned(SDL_Renderer* sdl, bool software, SDL_Texture* source, const TurnedKey& key,
                                  const glm::vec2 uvs[4], Turned& turned) {
  const float turn = glm::radians(static_cast<float>(key.degrees));
  const glm::vec2 x{std::cos(turn), std::sin(turn)};
  // Screen y points down: a quarter turn on from x is down the picture, unless it is mirrored.
  const glm::vec2 y = key.mirrored ? glm::vec2(x.y, -x.x) : glm::vec2(-x.y, x.x);
  const glm::vec2 size{static_cast<float>(key.width), static_cast<float>(key.height)};
  turned.size = {static_cast<int>(std::ceil(size.x * std::abs(x.x) + size.y * std::abs(x.y))) + 2,
                 static_cast<int>(std::ceil(size.x * std::abs(x.y) + size.y * std::abs(x.x))) + 2};
  turned.texture.reset(SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         turned.size.x, turned.size.y));
  if (!turned.texture)
    return false;
  SDL_SetTextureBlendMode(turned.texture.get(), SDL_BLENDMODE_BLEND);
  SDL_Texture* frame = SDL_GetRenderTarget(sdl);
  SDL_SetRenderTarget(sdl, turned.texture.get());
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
  SDL_RenderClear(sdl);
  const glm::vec2 centre = glm::vec2(turned.size) * 0.5f;
  const glm::vec2 half = size * 0.5f;
  const glm::vec2 local[4] = {centre - half.x * x - half.y * y, centre + half.x * x - half.y * y,
                              centre + half.x * x + half.y * y, centre - half.x * x + half.y * y};
  // The picture's own pixels, alpha and all, copied in: blending comes with the blit.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(source, &mode);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  vertices_.clear();
  AddQuad(vertices_, local, key.tint, uvs);
  SDL_RenderGeometry(sdl, source, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
  SDL_SetTextureBlendMode(source, mode);
  turned.used = {0, 0, turned.size.x, turned.size.y};
  turned.source = turned.used;
  // The software renderer copies every pixel of the rectangle, the clear ones too: only the part the
  // picture covers is kept, as pixels SDL can copy onto the frame run by run (skipping clear runs and
  // copying opaque ones whole, several times faster than blending every pixel through the renderer).
  if (software) {
    scratch_.resize(static_cast<std::size_t>(turned.size.x) * turned.size.y);
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, scratch_.data(), turned.size.x * 4) ==
        0) {
      turned.used = CoveredPart(scratch_.data(), turned.size.x, turned.size);
      turned.pixels = CoveredPixels(scratch_, turned.size.x, turned.used, !key.modulated);
      if (turned.pixels)
        turned.texture.reset();
    }
  }
  SDL_SetRenderTarget(sdl, frame);
  return true;
}

void SdlWorldRenderer::DrawSprite(const SdlDrawContext& context, const SpriteRenderer& sprite,
                                  const Camera& camera) {
  const CachedTexture& texture = context.textures->Get(sprite.sprite->pixelSource());
  const glm::vec2 half = sprite.worldSize() * 0.5f;
  const glm::mat4 model = sprite.gameObject().LocalToWorld();
  const glm::vec3 local[4] = {
      {-half.x, half.y, 0.0f}, {half.x, half.y, 0.0f}, {half.x, -half.y, 0.0f}, {-half.x, -half.y, 0.0f}};
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i) {
    if (!ToPixels(camera, context, glm::vec3(model * glm::vec4(local[i], 1.0f)), corners[i]))
      return;
  }
  const glm::vec2 low = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
  const glm::vec2 high = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
  if (context.Unseen(low, high))
    return;
  const float u0 = sprite.flipX ? 1.0f : 0.0f;
  const float v0 = sprite.flipY ? 1.0f : 0.0f;
  const glm::vec2 uvs[4] = {{u0, v0}, {1.0f - u0, v0}, {1.0f - u0, 1.0f - v0}, {u0, 1.0f - v0}};
  if (spriteCaching_ && context.software &&
      BlitTurned(context, texture.texture, corners, uvs, ToSdlColor(sprite.color)))
    return;
  vertices_.clear();
  AddQuad(vertices_, corners, ToSdlColor(sprite.color), uvs);
  SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture.texture, 255);
  SDL_RenderGeometry(context.renderer, texture.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     nullptr, 0);
}

void SdlWorldRenderer::DrawParticles(const SdlDrawContext& context, const ParticleEmitter& emitter,
                                     const Camera& camera) {
  const std::string name =
      emitter.sprite ? emitter.sprite->pixelSource() : sprite_names::Art(ProceduralArt::kSoftDot);
  const CachedTexture& texture = context.textures->Get(name);
  // Pixels per world unit at depth 1: particles face the camera and shrink with distance.
  const float focal = context.screenSize.y * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  // Particles keep their offset from the emitter: they follow it as it moves.
  const glm::vec3 origin = emitter.gameObject().WorldPosition();
  vertices_.clear();
  for (const Particle& particle : emitter.particles()) {
    const glm::vec3 screen = camera.WorldToScreenPoint(origin + particle.position);
    if (screen.z <= camera.nearClipPlane || particle.color.a <= 0.0f)
      continue;
    const float half = particle.size * 0.5f * focal / screen.z;
    const glm::vec2 centre{screen.x, context.screenSize.y - screen.y};
    if (context.Unseen(centre - half, centre + half))
      continue;
    const glm::vec2 corners[4] = {centre + glm::vec2(-half, -half), centre + glm::vec2(half, -half),
                                  centre + glm::vec2(half, half), centre + glm::vec2(-half, half)};
    AddQuad(vertices_, corners, ToSdlColor(particle.color), uvs);
  }
  if (vertices_.empty())
    return;
  SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture.texture, 255);
  SDL_RenderGeometry(context.renderer, texture.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     nullptr, 0);
}

}  // namespace quenvale
