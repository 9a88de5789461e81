#include "effects/ToiletPaper.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

void ToiletPaper::Awake() {
  // A copy made from the template must tint its own sprite, not the template's.
  mSprite = gameObject().GetComponent<SpriteRenderer>();
}

void ToiletPaper::SetColor(Color c) {
  color = c;
  if (!mSprite)
    mSprite = gameObject().GetComponent<SpriteRenderer>();
  if (mSprite)
    mSprite->color = c;
}

}  // namespace quenvale
