// The booster button: the offer of an x2 video, or the running booster's badge and countdown.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {

void GameManager::InitBoosterButton() {
  auto show = [](auto* part, bool shown) {
    if (part)
      part->gameObject().SetActive(shown);
  };
  const bool running = adTimer > 0.0f;
  show(BoosterAdImage, !running);
  show(BoosterTimerText, running);
  show(BoosterMultiplicatorText, !running);
  show(BoosterFinalMultiplicatorText, running);
  if (running && BoosterFinalMultiplicatorText) {
    const bool x3 = adMultiplicator >= BigRational(3);
    BoosterFinalMultiplicatorText->SetText(x3 ? "x3" : "x2");
    BoosterFinalMultiplicatorText->color = BoosterMultiplicatorColors[x3 ? 1 : 0];
  }
  if (!running && BoosterMultiplicatorText)
    BoosterMultiplicatorText->SetText("x2");
}

}  // namespace quenvale
