// The economy's steps in start-up and the frame loop, each in its place in their order. The boosters have
// nothing to count down and no hands to move.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::UpdateBoosters() {}
void GameManager::UpdateHandBoosterAnimation() {}

}  // namespace quenvale
