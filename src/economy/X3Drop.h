#pragma once

#include <glm/glm.hpp>

#include "numbers/BigRational.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class Camera;
class GameObject;
class Image;
class Text;

// A drop that falls across the screen from just above its top edge, in a band left or right of the roll,
// and switches itself off once it is below the screen. The bonus-amount drop shows the paper it carries.
class X3Drop : public ComponentBase<X3Drop> {
 public:
  static constexpr float MIN_SPEED_DOWN = 0.5f;
  static constexpr float MAX_SPEED_DOWN = 1.75f;
  // Canvas units above the top edge where a drop starts, and below the bottom edge where it stops.
  static constexpr float START_ABOVE_TOP = 175.0f;
  static constexpr float STOP_BELOW_BOTTOM = 100.0f;

  void OnEnable() override;
  void Update() override;
  void SetAmount(const BigRational& value);

  Text* AmountText = nullptr;
  Image* VideoAdImage = nullptr;
  // The camera the screen is seen through and the point the roll stands on (set by the scene; without
  // them the canvas stands in for the screen).
  const Camera* MainCamera = nullptr;
  const GameObject* RollPivot = nullptr;
  float mSpeedDown = 0.0f;  // world units per second
  bool initialized = false;
  glm::vec2 leftUpperCorner{0.0f};
  glm::vec2 bottomCenter{0.0f};
  BigRational amount;

 private:
  // Canvas units one world unit covers where the roll stands: how far a drop falls per world unit.
  float canvasPerWorldUnit_ = 1.0f;
};

}  // namespace quenvale
