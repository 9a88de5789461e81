#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace quenvale {

// A feather that pops out of the roll. Its caller takes it from the feather pool, calls Init and activates
// it; once its flight is over it deactivates itself, which makes it free in the pool again.
class PopOutEffect : public ComponentBase<PopOutEffect> {
 public:
  // How long a feather is out, seconds.
  static constexpr float FLIGHT_TIME = 0.85f;

  // Puts the feather at startPosition (a world point; the pool's node sits at the world origin).
  void Init(glm::vec3 startPosition);

  void Update() override;

  float flightTimer = 0.0f;
};

}  // namespace quenvale
