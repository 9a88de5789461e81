/*
 * Fits the fixed canvas onto a screen with one uniform scale and a centring offset, and multiplies
 * layout scales up the parent chain.
 */
#include "platform/render/Canvas.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

Canvas::Canvas(glm::vec2 screenSize) {
  const glm::vec2 factors = screenSize / kCanvasReferenceSize;
  const float scale = std::min(factors.x, factors.y);
  // A degenerate screen (not yet sized) maps one to one rather than dividing by zero.
  scale_ = scale > 0.0f ? scale : 1.0f;
  // A 1080x2400 screen gives factors 1 and 1.25, so the scale is 1 and the offset (0, 240), half
  // of the leftover height.
  offset_ = scale > 0.0f ? (screenSize - kCanvasReferenceSize * scale_) * 0.5f : glm::vec2(0.0f);
}

Canvas Canvas::For(const Engine& engine) {
  return Canvas(engine.screenSize());
}

glm::vec2 CanvasScaleOf(const GameObject& object) {
  glm::vec2 scale{1.0f};
  for (const GameObject* o = &object; o; o = o->parent())
    scale *= o->rect.scale;
  return scale;
}

glm::vec2 ParentCanvasScaleOf(const GameObject& object) {
  return object.parent() ? CanvasScaleOf(*object.parent()) : glm::vec2(1.0f);
}

}  // namespace quenvale
