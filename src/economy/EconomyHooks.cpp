// The economy's steps in start-up and the frame loop, each in its place in their order. With the built-in
// balance and nothing on sale they change nothing.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::OnGetBalanceUpdate(const std::string& /*response*/) {}
void GameManager::InitShop() {}
void GameManager::UpdateBoosters() {}
void GameManager::UpdateHandBoosterAnimation() {}

}  // namespace quenvale
