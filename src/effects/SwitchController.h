#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class Animator;

// An on/off toggle: Switch (bound to a toggle button) flips isOn and hands it to the animator on the same
// object as its bool parameter "isOn", which shows the state.
class SwitchController : public ComponentBase<SwitchController> {
 public:
  void Start() override;
  void Switch();

  bool isOn = false;  // the first value is set by the scene
  Animator* animator = nullptr;
};

}  // namespace quenvale
