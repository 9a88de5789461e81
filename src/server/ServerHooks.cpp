// The client's requests to the game server, posted from start-up, the frame loop and the resume. Each is
// counted; no transport is attached, so nothing leaves the device.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::PostBalanceRequest() {
  ++balanceRequestsPosted;
}
void GameManager::PostGameStateUpload() {
  ++gameStateUploadsPosted;
}

}  // namespace quenvale
