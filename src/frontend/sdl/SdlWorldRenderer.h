#pragma once

#include <cstdint>
#include <unordered_map>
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
  // On the software renderer, sprites that face the camera are blitted from pictures made once per turn
  // (to the degree) and pixel size: it copies pixels many times faster than it fills textured triangles
  // (a graphics card draws the triangles faster than it would switch to and from the pictures). Off,
  // every sprite is drawn from its triangles each frame.
  void SetSpriteCaching(bool on);
  // Target textures lose their pixels when the renderer resets them.
  void ForgetTurned() { turned_.clear(); }
  std::size_t keptSprites() const { return turned_.size(); }

 private:
  struct Item {
    float depth = 0.0f;
    int sortingOrder = 0;
    int sequence = 0;  // hierarchy order
    const MeshRenderer* mesh = nullptr;
    const SpriteRenderer* sprite = nullptr;
    const ParticleEmitter* particles = nullptr;
  };
  // A sprite's picture turned and scaled to its size on screen, with a transparent margin.
  struct Turned {
    glm::ivec2 size{0};
    SDL_Rect used{0, 0, 0, 0};    // the part the picture covers
    SurfacePtr pixels;            // that part, on the software renderer, for copying straight to the frame
    TexturePtr texture;           // the picture for the renderer (made from pixels when they are kept)
    SDL_Rect source{0, 0, 0, 0};  // where used lies in texture
    std::uint64_t lastUsed = 0;
  };
  struct TurnedKey {
    SDL_Texture* source = nullptr;
    int degrees = 0;
    int width = 0;
    int height = 0;
    bool flipX = false;
    bool flipY = false;
    bool mirrored = false;   // seen from behind, or scaled by a negative factor
    bool modulated = false;  // tinted as it is copied (see-through); else tint is in the pixels
    SDL_Color tint{255, 255, 255, 255};
    bool operator==(const TurnedKey& o) const {
      return source == o.source && degrees == o.degrees && width == o.width && height == o.height &&
             flipX == o.flipX && flipY == o.flipY && mirrored == o.mirrored && modulated == o.modulated &&
             tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b;
    }
  };
  struct TurnedKeyHash {
    std::size_t operator()(const TurnedKey& key) const;
  };

  void Collect(const GameObject& object, const Camera& camera);
  void DrawSprite(const SdlDrawContext& context, const SpriteRenderer& sprite, const Camera& camera);
  bool BlitTurned(const SdlDrawContext& context, SDL_Texture* source, const glm::vec2 corners[4],
                  const glm::vec2 uvs[4], SDL_Color color);
  bool MakeTurned(SDL_Renderer* sdl, bool software, SDL_Texture* source, const TurnedKey& key,
                  const glm::vec2 uvs[4], Turned& turned);
  void ForgetUnusedTurned();
  void DrawParticles(const SdlDrawContext& context, const ParticleEmitter& emitter, const Camera& camera);

  SdlRollDrawer rolls_;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<std::uint32_t> scratch_;
  bool queued_ = false;
  bool spriteCaching_ = true;
  std::uint64_t frame_ = 0;
  std::unordered_map<TurnedKey, Turned, TurnedKeyHash> turned_;
};

}  // namespace quenvale
