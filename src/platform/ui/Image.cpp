/*
 * Sets an image's fill and size and works out the rectangle it covers, fitting the sprite's
 * proportions first and cutting the horizontal fill from that result.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace quenvale {

void Image::SetFillAmount(float amount) {
  // NaN is tested first because clamp would let it through.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  if (sprite)
    gameObject().rect.size = sprite->size;
}

CanvasRect Image::DrawnRect() const {
  CanvasRect rect = gameObject().CanvasBox();
  if (preserveAspect && sprite && sprite->size.x > 0.0f && sprite->size.y > 0.0f) {
    const glm::vec2 box = rect.Size();
    // A 200x100 sprite in a 100x100 box takes min(0.5, 1) = 0.5 and covers 100x50.
    const float fit = std::min(box.x / sprite->size.x, box.y / sprite->size.y);
    const glm::vec2 drawn = sprite->size * fit;
    const glm::vec2 center = rect.Center();
    rect = CanvasRect{center - drawn * 0.5f, center + drawn * 0.5f};
  }
  if (fillMethod == FillMethod::Horizontal)
    rect.max.x = rect.min.x + rect.Size().x * fillAmount_;
  return rect;
}

}  // namespace quenvale
