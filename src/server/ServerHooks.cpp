// The client's requests to the game server, posted from start-up, the frame loop and the resume.
// The transport and the records arrive with the server protocol; until then nothing is sent.

#include "core/GameManager.h"

namespace quenvale {

void GameManager::PostBalanceRequest() {
  ++balanceRequestsPosted;
}
void GameManager::PostGameStateUpload() {
  ++gameStateUploadsPosted;
}

}  // namespace quenvale
