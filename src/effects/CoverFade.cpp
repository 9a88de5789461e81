/*
 * Scales down the alpha that Start captured, linearly over the duration, then deactivates the
 * object.
 */
#include "effects/CoverFade.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"

namespace quenvale {

void CoverFade::Start() {
  image_ = gameObject().GetComponent<Image>();
  startAlpha_ = image_ ? image_->color.a : 0.0f;
  if (startAlpha_ <= 0.0f)
    gameObject().SetActive(false);
}

void CoverFade::Update() {
  if (!image_)
    return;
  elapsed_ += engine().time().deltaTime;
  // After 0.15 s of 0.6 s, 0.75 of the starting alpha is left; a duration of zero or less ends the
  // fade at the first update.
  const float left = duration > 0.0f ? std::clamp(1.0f - elapsed_ / duration, 0.0f, 1.0f) : 0.0f;
  image_->color.a = startAlpha_ * left;
  if (left <= 0.0f)
    gameObject().SetActive(false);
}

}  // namespace quenvale
