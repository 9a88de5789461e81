#pragma once

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class SpriteRenderer;

// A small roll that falls behind the big one, taken from the roll pool and tinted before it is released.
class ToiletPaper : public ComponentBase<ToiletPaper> {
 public:
  // Tints the roll's sprite (found on the object on first use); a roll without one keeps the colour only.
  void SetColor(Color c);

  void Awake() override;

  Color color = Color::white;

 private:
  SpriteRenderer* mSprite = nullptr;
};

}  // namespace quenvale
