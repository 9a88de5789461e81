#include "effects/PopOutEffect.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

void PopOutEffect::Init(glm::vec3 startPosition) {
  gameObject().transform.localPosition = {startPosition.x, startPosition.y, 0.0f};
  flightTimer = 0.0f;
}

void PopOutEffect::Update() {
  flightTimer += engine().time().deltaTime;
  if (flightTimer >= FLIGHT_TIME)
    gameObject().SetActive(false);
}

}  // namespace quenvale
