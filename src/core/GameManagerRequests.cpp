// The requests the controller posts itself: the balance and the game-state upload, through the server
// traffic on its object.

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "server/ServerTraffic.h"
#include "wire/Records.h"

namespace quenvale {

void GameManager::PostBalanceRequest() {
  if (!traffic_)
    return;
  traffic_->CountBalanceRequest();
  const Device* device = engine().GetService<Device>();
  BalanceRequest request;
  request.VersionCode = device ? device->AppVersion() : std::string();
  traffic_->StartPostRequest(ServerTraffic::GET_BALANCE, WriteBalanceRequest(request),
                             [this](const std::string& answer) { OnGetBalanceUpdate(answer); });
}

void GameManager::PostGameStateUpload() {
  if (!traffic_)
    return;
  traffic_->CountUpload();
  traffic_->StartPostRequest(ServerTraffic::UPLOAD_SAVE, GetGameStateJson(),
                             [this](const std::string& answer) { OnGameStateResponse(answer); });
}

}  // namespace quenvale
