#pragma once

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"

namespace quenvale {

// Draws a sprite in the world at its object's transform (the falling background objects). Sprites with a
// higher sortingOrder draw in front; equal orders draw in hierarchy order.
class SpriteRenderer : public ComponentBase<SpriteRenderer> {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(SpriteRef sprite) : sprite(std::move(sprite)) {}

  SpriteRef sprite;
  Color color = Color::white;  // tint
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  bool visible = true;

  // The sprite's size in world units before the transform's scale (0 without a sprite).
  glm::vec2 worldSize() const { return sprite ? sprite->worldSize() : glm::vec2(0.0f); }
};

}  // namespace quenvale
