/*
 * Drops an object down the canvas each time it is activated. OnEnable picks a side, a start point
 * and a speed; Update then lowers the object every frame and deactivates it below the bottom edge,
 * so activating it again starts a new fall.
 */
#include "economy/X3Drop.h"

#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/ui/Text.h"

namespace quenvale {

void X3Drop::OnEnable() {
  const Camera* camera = MainCamera;
  auto toCanvas = [camera](glm::vec2 viewport) {
    return camera ? camera->ViewportToCanvasPoint(viewport) : viewport * kCanvasReferenceSize;
  };
  // Measured on the first activation only: later camera changes move the side bands below, but not
  // the start height, the stop line or the fall scale.
  if (!initialized) {
    leftUpperCorner = toCanvas({0.0f, 1.0f});
    bottomCenter = toCanvas({0.5f, 0.0f});
    if (camera && RollPivot) {
      const glm::vec3 centre = RollPivot->WorldPosition();
      // Projecting two points one world unit apart gives the scale; without a camera or pivot it
      // stays 1.
      canvasPerWorldUnit_ = glm::length(camera->WorldToCanvasPoint(centre + glm::vec3(0.0f, 1.0f, 0.0f)) -
                                        camera->WorldToCanvasPoint(centre));
    }
    initialized = true;
  }
  Random& random = engine().random();
  const bool left = random.Value() > 0.5f;
  const float from = toCanvas({left ? 0.15f : 0.75f, 0.0f}).x;
  const float to = toCanvas({left ? 0.25f : 0.85f, 0.0f}).x;
  // The drop's box hangs from the canvas's bottom-left corner, so its anchored position is a canvas point.
  RectTransform& rect = gameObject().rect;
  rect.anchor = {0.0f, 0.0f};
  rect.anchoredPosition = {random.Range(from, to), leftUpperCorner.y + START_ABOVE_TOP};
  mSpeedDown = random.Range(MIN_SPEED_DOWN, MAX_SPEED_DOWN);
}

void X3Drop::Update() {
  RectTransform& rect = gameObject().rect;
  // At speed 1 and scale 100, a 0.02 s frame lowers the drop by 2 canvas units.
  rect.anchoredPosition.y -= mSpeedDown * engine().time().deltaTime * canvasPerWorldUnit_;
  if (rect.anchoredPosition.y < bottomCenter.y - STOP_BELOW_BOTTOM)
    gameObject().SetActive(false);
}

void X3Drop::SetAmount(const BigRational& value) {
  amount = value;
  if (AmountText)
    AmountText->SetText(MyUtils::Format(amount, true, true, true));
}

}  // namespace quenvale
