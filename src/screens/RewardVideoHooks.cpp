// Names that claim offline earnings or start a rewarded video. No video is ever available, so each
// releases the guard as an unavailable video does.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

void GameManager::ClaimOfflineEarnings() {
  if (OfflineEarning)
    OfflineEarning->SetActive(false);
  buttonPressed = false;
}

void GameManager::ClaimOfflineEarningsWithVideo() {
  buttonPressed = false;
}

void GameManager::StartBoosterVideo(int /*booster*/) {
  buttonPressed = false;
}

}  // namespace quenvale
