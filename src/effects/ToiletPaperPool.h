#pragma once

#include <vector>

#include "effects/SimplePool.h"
#include "effects/ToiletPaper.h"
#include "platform/render/Sprite.h"

namespace quenvale {

class Shop;

// The small rolls that fall behind the big one; a roll is free while inactive. The pool stops creating
// once more than MAX_POOL_SIZE rolls exist, so it holds at most MAX_POOL_SIZE + 1 of them.
class ToiletPaperPool : public SimplePool<ToiletPaper> {
 public:
  static constexpr int MAX_POOL_SIZE = 250;

  // The pictures the rolls show, and the shop whose background-objects skin picks one (set by the scene;
  // without it the rolls show the first).
  std::vector<SpriteRef> Sprites;
  const Shop* TheShop = nullptr;

  GameObject* CreateNewObject() override {
    if (currentPoolSize > MAX_POOL_SIZE)
      return nullptr;
    return SimplePool<ToiletPaper>::CreateNewObject();
  }
};

}  // namespace quenvale
