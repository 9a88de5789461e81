#pragma once

#include <vector>

#include "frontend/sdl/SdlDrawContext.h"
#include "frontend/sdl/SdlRollDrawer.h"

namespace quenvale {

class Camera;
class Engine;
class MeshRenderer;
class ParticleEmitter;
class SpriteRenderer;

// Draws the world through the main camera: meshes, world sprites and particles of every object active in
// a loaded scene, farthest first. Sprites at the same distance draw by sortingOrder, then in hierarchy
// order.
class SdlWorldRenderer {
 public:
  SdlWorldRenderer() = default;
  SdlWorldRenderer(const SdlWorldRenderer&) = delete;
  SdlWorldRenderer& operator=(const SdlWorldRenderer&) = delete;

  void Draw(const SdlDrawContext& context, const Engine& engine, const Camera& camera);
  SdlRollDrawer& rolls() { return rolls_; }

 private:
  struct Item {
    float depth = 0.0f;
    int sortingOrder = 0;
    int sequence = 0;  // hierarchy order
    const MeshRenderer* mesh = nullptr;
    const SpriteRenderer* sprite = nullptr;
    const ParticleEmitter* particles = nullptr;
  };
  void Collect(const GameObject& object, const Camera& camera);
  void DrawSprite(const SdlDrawContext& context, const SpriteRenderer& sprite, const Camera& camera);
  void DrawParticles(const SdlDrawContext& context, const ParticleEmitter& emitter, const Camera& camera);

  SdlRollDrawer rolls_;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace quenvale
