#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

// Spins its object about its own up axis at a constant speed, for as long as the object is active.
class RotationEffect : public ComponentBase<RotationEffect> {
 public:
  void Start() override;
  void Update() override;

  int Speed = 0;      // degrees per second, set by the scene
  bool left = false;  // set by the scene; the direction is the sign of Speed

  Transform* mTransform = nullptr;
};

}  // namespace quenvale
