/*
 * Start caches the transform, and Update multiplies a turn scaled by frame time onto its rotation,
 * keeping the spin independent of frame rate.
 */
#include "effects/RotationEffect.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"

namespace quenvale {

void RotationEffect::Start() {
  mTransform = &gameObject().transform;
}

void RotationEffect::Update() {
  if (!mTransform)
    return;
  const float degrees = static_cast<float>(Speed) * engine().time().deltaTime;
  mTransform->localRotation =
      mTransform->localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace quenvale
