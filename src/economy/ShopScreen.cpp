// Opening, closing and switching the shop screen from the routed names.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

void GameManager::OpenShop() {
  currentShopUpgradesActive = true;
  blurLerpTimer = 0.0f;
  if (TheShop)
    TheShop->SetActive(true);
  OnPointerUp();
}

void GameManager::CloseShop() {
  blurLerpTimer = 0.0f;
  if (TheShop)
    TheShop->SetActive(false);
  // The background-change check runs here once skins can be chosen.
}

void GameManager::SwitchShopTab(bool upgrades) {
  // Pressing the tab that already shows changes nothing and keeps the guard.
  if (currentShopUpgradesActive == upgrades)
    return;
  currentShopUpgradesActive = upgrades;
  buttonPressed = false;
}

}  // namespace quenvale
