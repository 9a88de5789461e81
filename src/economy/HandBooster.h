#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class GameObject;
class SpriteRenderer;

// One helper hand around the roll. Each new hand takes the next hue of a circle that it runs once per 36
// hands; a tap moves its first child (the part that taps) out along the hand's local up axis and back.
class HandBooster : public ComponentBase<HandBooster> {
 public:
  static constexpr float ANIMATION_STEP_SECONDS = 0.15f;
  static constexpr float TAP_DISTANCE = 33.5f;

  // The hue of the next hand to wake, 0 to 35.
  // The hue (0..1) of the hand that wakes with counter value c.
  static float HueFor(int c);

  void Awake() override;
  void Update() override;
  void StartAnimation();

  SpriteRenderer* mImage = nullptr;
  GameObject* mChild = nullptr;
  bool animationActive = false;
  float currentTimer = 0.0f;
  int step = 0;  // 0 moving out, 1 moving back
};

}  // namespace quenvale
