#pragma once

#include <array>

#include "platform/runtime/Component.h"

namespace quenvale {

class Text;

// Sixty random binary digits on a text in the shop, redrawn every CHANGE_NUMBERS_INTERVALL seconds.
class ShopGameHackNumbers : public ComponentBase<ShopGameHackNumbers> {
 public:
  static constexpr float CHANGE_NUMBERS_INTERVALL = 0.15f;

  void OnEnable() override;
  void Update() override;

  float changingNumbersTimer = 0.0f;
  std::array<int, 60> numbers{};

 private:
  Text* text_ = nullptr;
};

}  // namespace quenvale
