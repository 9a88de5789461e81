#pragma once

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

class SpriteRenderer;

// A small roll (or feather) that falls behind the big roll. The spawner takes it from the roll pool, tints
// it with SetColor and activates it; it then appears at a random x across the upper part of the screen,
// falls and spins, and deactivates itself once below the screen, which makes it free in the pool again.
class ToiletPaper : public ComponentBase<ToiletPaper> {
 public:
  static constexpr float MIN_SPEED_DOWN = 0.75f;  // world units per second
  static constexpr float MAX_SPEED_DOWN = 2.0f;
  static constexpr float MIN_ROTATION_SPEED = 0.25f;  // degrees per frame
  static constexpr float MAX_ROTATION_SPEED = 1.0f;

  // The screen in world units at the rolls' depth, measured by the first roll released in the process
  // and shared by all rolls from then on; SCREEN_DOWN lies below the bottom edge, SCREEN_TOP inside the
  // upper half of the screen.
  static inline bool initializedStatic = false;
  static inline float SCREEN_LEFT = 0.0f;
  static inline float SCREEN_RIGHT = 0.0f;
  static inline float SCREEN_TOP = 0.0f;
  static inline float SCREEN_DOWN = 0.0f;
  // The next drawing order to hand out: each roll draws in front of every roll first released before it.
  static inline int layerCount = 0;

  // Tints the roll's sprite (found on the object on first use); a roll without one keeps the colour only.
  void SetColor(Color c);

  void Awake() override;
  void OnEnable() override;  // placed, given speed, spin and picture
  void Update() override;    // falls, spins, and leaves the pool's hands below the screen

  Color color = Color::white;
  float mDownSpeed = 0.0f;
  float mRotationSpeed = 0.0f;  // signed degrees per frame
  bool initialized = false;

 private:
  // The bounds at depth 10 through the main camera; false while there is no camera to measure with.
  bool MeasureScreen();

  Transform* mTransform = nullptr;
  SpriteRenderer* mSprite = nullptr;
};

}  // namespace quenvale
