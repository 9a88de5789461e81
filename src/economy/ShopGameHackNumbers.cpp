/*
 * Adds up frame time and, once the interval is passed, redraws the digits and hands them as one
 * string to the Text found on enabling.
 */
#include "economy/ShopGameHackNumbers.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/ui/Text.h"

namespace quenvale {

void ShopGameHackNumbers::OnEnable() {
  if (!text_)
    text_ = gameObject().GetComponent<Text>();
}

void ShopGameHackNumbers::Update() {
  changingNumbersTimer += engine().time().deltaTime;
  if (changingNumbersTimer <= CHANGE_NUMBERS_INTERVALL)
    return;
  // Time beyond the interval is dropped, so a long frame causes one redraw, not several.
  changingNumbersTimer = 0.0f;
  std::string digits;
  digits.reserve(numbers.size());
  Random& random = engine().random();
  for (int& digit : numbers) {
    digit = random.Range(0, 2);
    digits += static_cast<char>('0' + digit);
  }
  if (text_)
    text_->SetText(std::move(digits));
}

}  // namespace quenvale
