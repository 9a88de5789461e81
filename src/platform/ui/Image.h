#pragma once

#include <memory>

#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

// How much of an image is drawn when fillAmount is below 1.
enum class FillMethod {
  None,        // always whole
  Horizontal,  // from the left edge
  Radial360,   // a pie from the top, clockwise
};

// A picture (or a plain colour without one) filling its object's box.
class Image : public ComponentBase<Image> {
 public:
  Image() = default;
  explicit Image(SpriteRef sprite, Color tint = Color::white) : sprite(std::move(sprite)), color(tint) {}

  SpriteRef sprite;
  Color color = Color::white;  // tint; its alpha fades the image
  FillMethod fillMethod = FillMethod::None;
  // Takes touches: the UI event system counts the image's box as a hit.
  bool raycastTarget = true;
  // Draws the sprite as large as fits the box without stretching it.
  bool preserveAspect = false;
  // Drawing settings shared with other renderers (e.g. a blur); nullptr draws plainly.
  std::shared_ptr<Material> material;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1

  // Makes the box the sprite's native size (in canvas units, one per pixel); nothing without a sprite.
  void SetNativeSize();

  // The rectangle the picture covers in canvas units: the box, or with preserveAspect the largest centred
  // rectangle of the sprite's proportions inside it; with a horizontal fill only its left part.
  CanvasRect DrawnRect() const;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace quenvale
