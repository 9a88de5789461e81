#pragma once

#include "core/GameProcess.h"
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
  bool MeasureScreen(GameProcess::FallingRolls& shared);

  // What every roll shares (the process values'; a roll of a bare test scene keeps its own), found once.
  void FindShared();
  GameProcess::FallingRolls* shared_ = nullptr;
  GameProcess::FallingRolls ownShared_;
  Transform* mTransform = nullptr;
  SpriteRenderer* mSprite = nullptr;
};

}  // namespace quenvale
