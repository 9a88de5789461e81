/*
 * Colours a hand when it wakes and moves its child out and back on each tap. Awake finds the
 * sprite and the child, takes a hue from the counter the hands share in GameProcess and moves that
 * counter on. StartAnimation only sets state; Update then plays the two strokes frame by frame
 * until it clears animationActive.
 */
#include "economy/HandBooster.h"

#include <algorithm>
#include <cmath>

#include "core/GameProcess.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

namespace {

// The fully saturated, full-value colour of hue h (0..1, wrapping).
Color PureHue(float h) {
  const float x = 6.0f * (h - std::floor(h));
  auto channel = [x](float offset) {
    const float k = std::fmod(offset + x, 6.0f);
    return 1.0f - std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
  };
  return Color{channel(5.0f), channel(3.0f), channel(1.0f), 1.0f};
}

}  // namespace

// Counter 0 starts at 0.15 and 30 reaches 1; 31 goes on at 0.03, and 35 is back at 0.15, the hue
// of counter 0.
float HandBooster::HueFor(int c) {
  if (c <= 30)
    return 0.15f + 0.85f * static_cast<float>(c) / 30.0f;
  return 0.15f * static_cast<float>(c - 30) / 5.0f;
}

void HandBooster::Awake() {
  GameObject& self = gameObject();
  mImage = self.GetComponentInChildren<SpriteRenderer>(true);
  mChild = self.childCount() > 0 ? &self.child(0) : nullptr;
  // The hue counter lasts for the process; without one (a bare test scene) every hand takes the first hue.
  GameProcess* process = engine().GetService<GameProcess>();
  const int counter = process ? process->HandCounter : 0;
  if (mImage)
    mImage->color = PureHue(HueFor(counter));
  if (process)
    process->HandCounter = (counter + 1) % 36;
}

void HandBooster::StartAnimation() {
  animationActive = true;
  currentTimer = 0.0f;
  step = 0;
}

void HandBooster::Update() {
  if (!animationActive)
    return;
  currentTimer += engine().time().deltaTime;
  const float t = std::clamp(currentTimer / ANIMATION_STEP_SECONDS, 0.0f, 1.0f);
  // Eases both ends of a stroke and is exactly 1 at t = 1, so even a long frame stops the child
  // fully out or fully home.
  const float s = t * t * (3.0f - 2.0f * t);
  const float out = step == 0 ? s : 1.0f - s;
  if (mChild)
    mChild->transform.localPosition = {0.0f, TAP_DISTANCE * out, mChild->transform.localPosition.z};
  if (s < 1.0f)
    return;
  // Time beyond the stroke's end is dropped, not carried into the way back.
  currentTimer = 0.0f;
  if (step == 0)
    step = 1;
  else
    animationActive = false;
}

}  // namespace quenvale
