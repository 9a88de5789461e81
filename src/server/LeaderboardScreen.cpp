// Opening and closing the leaderboard and the partner-event reset popups from the routed names.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

void GameManager::OpenLeaderboard() {
  blurLerpTimer = 0.0f;
  if (TheLeaderboard)
    TheLeaderboard->SetActive(true);
  SetOutlineVisible(false);
  OnPointerUp();
}

void GameManager::CloseLeaderboard() {
  blurLerpTimer = 0.0f;
  if (TheLeaderboard)
    TheLeaderboard->SetActive(false);
  SetOutlineVisible(true);
}

// The reset button is not part of the scene: these do nothing beyond the guard.
void GameManager::StartPartnerEventReset() {}

void GameManager::HideResetPopup() {
  SetOutlineVisible(true);
}

void GameManager::HideResetSuccessPopup() {
  buttonPressed = false;
}

}  // namespace quenvale
