#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

class SpriteRenderer;

// A feather that pops out of the roll. Its caller takes it from the feather pool, calls Init and activates
// it; the feather fades in, stays, fades out while it drifts up, then down, and spins, and at the end
// deactivates itself, which makes it free in the pool again.
class PopOutEffect : public ComponentBase<PopOutEffect> {
 public:
  static constexpr float FADE_IN_PER_SECOND = 10.0f;
  static constexpr float FADE_OUT_PER_SECOND = 2.0f;
  static constexpr float STAY_AT_FULL_ALPHA = 0.25f;  // seconds
  static constexpr float FALL_PER_SECOND = 0.1f;      // what the per-frame rise loses each second

  // Puts the feather at startPosition (a world point; the pool's node is expected at the plane the
  // feathers fly in, with unit scale) and gives it its drift and spin. The sprite's alpha is kept: the
  // fade-in starts from wherever the last flight left it.
  void Init(glm::vec3 startPosition);

  void Update() override;

  glm::vec3 rotationSpeed{0.0f};  // degrees per second; only the depth axis turns
  glm::vec2 startSpeed{0.0f};     // the distance moved per frame
  bool alphaReached = false;
  float stayAtFullAlphaTimer = 0.0f;

  Transform* mTransform = nullptr;
  Transform* childTransform = nullptr;  // the first child: the part that spins
  SpriteRenderer* mSprite = nullptr;    // the first sprite among the children

 private:
  float mAlpha = 0.0f;  // the sprite's alpha, kept also for a feather that has no sprite
};

}  // namespace quenvale
