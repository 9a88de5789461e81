// The controller's side of the leaderboard: opening and closing it, and the partner-event reset that its
// popups offer and confirm.

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/storage/SecureStore.h"
#include "server/Leaderboard.h"

namespace quenvale {

Leaderboard* GameManager::LeaderboardScreen() const {
  return TheLeaderboard ? TheLeaderboard->GetComponent<Leaderboard>() : nullptr;
}

void GameManager::OpenLeaderboard() {
  blurLerpTimer = 0.0f;
  SetOutlineVisible(false);
  if (TheLeaderboard)
    TheLeaderboard->SetActive(true);
  if (Leaderboard* screen = LeaderboardScreen())
    screen->Reset();
  OnPointerUp();
}

void GameManager::CloseLeaderboard() {
  blurLerpTimer = 0.0f;
  SetOutlineVisible(true);
  if (TheLeaderboard)
    TheLeaderboard->SetActive(false);
}

void GameManager::StartPartnerEventReset() {
  // The start-up scene finds the mark and clears the progress before this scene starts again. The round
  // joined goes into the store with the mark, so an app that ends before the reset still knows it.
  if (secureStore) {
    SecureStore& store = *secureStore;
    const int round = process_->LastEventCounterResponse;
    store.Transaction([&store, round] {
      store.SetInt(keys::RESET, 1);
      store.SetInt(keys::Pending_Stellix_Event_Counter, round);
    });
  }
  engine().sceneManager().LoadScene(STARTUP_SCENE_BUILD_INDEX);
}

void GameManager::HideResetPopup() {
  buttonPressed = false;
  if (const Leaderboard* screen = LeaderboardScreen(); screen && screen->TheResetPopup)
    screen->TheResetPopup->SetActive(false);
  SetOutlineVisible(true);
}

void GameManager::HideResetSuccessPopup() {
  if (const Leaderboard* screen = LeaderboardScreen(); screen && screen->TheResetSuccessfullyPopup)
    screen->TheResetSuccessfullyPopup->SetActive(false);
  buttonPressed = false;
}

void GameManager::CheckPartnerEventReset() {
  if (!secureStore || secureStore->GetInt(keys::RESET, 0) != 1)
    return;
  secureStore->SetInt(keys::RESET, 0);
  // Back from the reset: the player sees the round they joined, and that the reset went through.
  OnButtonPressed("LEADERBOARD");
  if (Leaderboard* screen = LeaderboardScreen()) {
    screen->OnButtonPressed(LeaderboardButton::Stellix);
    if (screen->TheResetSuccessfullyPopup)
      screen->TheResetSuccessfullyPopup->SetActive(true);
  }
  buttonPressed = false;
}

}  // namespace quenvale
