// The client's requests to the game server, posted from start-up, the frame loop and the resume. Each is
// counted; no transport is attached, so nothing leaves the device.

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"

namespace quenvale {

void GameManager::PostBalanceRequest() {
  ++balanceRequestsPosted;
}
void GameManager::PostGameStateUpload() {
  ++gameStateUploadsPosted;
  // Every upload refreshes the video signs with the ad SDK's current availability.
  IAds* ads = engine().GetService<IAds>();
  OnAvailabilityChanged(ads && ads->IsRewardedVideoAvailable());
}

}  // namespace quenvale
