#include "effects/PopOutEffect.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"

namespace quenvale {

void PopOutEffect::Init(glm::vec3 startPosition) {
  GameObject& self = gameObject();
  // Found on first use; a copy of a feather that has flown finds its own.
  if (mTransform != &self.transform) {
    mTransform = &self.transform;
    childTransform = self.childCount() > 0 ? &self.child(0).transform : nullptr;
    mSprite = self.GetComponentInChildren<SpriteRenderer>(true);
    mAlpha = mSprite ? mSprite->color.a : 0.0f;
  }
  mTransform->localPosition = {startPosition.x, startPosition.y, 0.0f};

  Random& random = engine().random();
  startSpeed = {random.Range(-0.02f, 0.02f), random.Range(0.01f, 0.05f)};
  rotationSpeed.z = static_cast<float>(random.Range(50, 300));
  if (random.Value() > 0.5f)
    rotationSpeed.z = -rotationSpeed.z;
  if (childTransform)
    childTransform->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  alphaReached = false;
  stayAtFullAlphaTimer = STAY_AT_FULL_ALPHA;
}

void PopOutEffect::Update() {
  if (!mTransform)
    return;  // activated without Init: it has nowhere to fly from
  const float dt = engine().time().deltaTime;

  // The drift is per frame, in the feather's own space.
  mTransform->localPosition += glm::vec3(mTransform->localRotation * glm::vec3(startSpeed, 0.0f));

  // A feather without a sprite still keeps its time, so it ends and comes back to the pool. The alpha is
  // left unclamped: a little over 1 at the top, a little under 0 when the feather ends.
  float alpha = mSprite ? mSprite->color.a : mAlpha;
  bool over = false;
  if (!alphaReached) {
    alpha += FADE_IN_PER_SECOND * dt;
    if (alpha >= 1.0f) {
      alphaReached = true;
      stayAtFullAlphaTimer -= dt;
    }
  } else {
    if (stayAtFullAlphaTimer <= 0.0f) {
      alpha -= FADE_OUT_PER_SECOND * dt;
      over = alpha <= 0.0f;
    }
    stayAtFullAlphaTimer -= dt;
  }
  mAlpha = alpha;
  if (mSprite)
    mSprite->color.a = alpha;
  if (over) {
    gameObject().SetActive(false);
    return;
  }

  startSpeed.y -= FALL_PER_SECOND * dt;
  if (childTransform) {
    childTransform->localRotation = childTransform->localRotation *
                                    glm::angleAxis(glm::radians(rotationSpeed.z * dt), glm::vec3(0, 0, 1));
  }
}

}  // namespace quenvale
