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

}  // namespace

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
  for (const Item& item : items_) {
    if (item.mesh)
      rolls_.Draw(context, *item.mesh, camera);
    else if (item.sprite)
      DrawSprite(context, *item.sprite, camera);
    else if (item.particles)
      DrawParticles(context, *item.particles, camera);
  }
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
  const float u0 = sprite.flipX ? 1.0f : 0.0f;
  const float v0 = sprite.flipY ? 1.0f : 0.0f;
  const glm::vec2 uvs[4] = {{u0, v0}, {1.0f - u0, v0}, {1.0f - u0, 1.0f - v0}, {u0, 1.0f - v0}};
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
