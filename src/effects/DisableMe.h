#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class GameObject;

// Switches off its object, or its parent with everything under it, when the scene calls DisableMeMethod
// (from an animation's end or a button).
class DisableMe : public ComponentBase<DisableMe> {
 public:
  void Start() override;
  void DisableMeMethod();

  bool DisableParent = false;  // set by the scene
  GameObject* parent = nullptr;
};

}  // namespace quenvale
