// The economy's steps in start-up and the frame loop. They stand in their place so the order of start-up
// and of the frame never has to change when the balance, the shop and the boosters are filled in.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::OnGetBalanceUpdate(const std::string& /*response*/) {}
void GameManager::InitShop() {}
void GameManager::UpdateBoosters() {}
void GameManager::UpdateHandBoosterAnimation() {}

}  // namespace quenvale
