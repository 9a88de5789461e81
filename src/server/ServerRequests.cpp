// The client's requests to the game server: one POST per request as a task of the controller, the one
// retry that all requests share, and the requests the controller posts itself.

#include <memory>
#include <utility>

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/HttpClient.h"
#include "wire/Records.h"

namespace quenvale {

namespace {

bool Succeeded(const HttpRequest& request) {
  return !request.transportError() && request.status() < 400;
}

}  // namespace

void GameManager::StartPostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  StartCoroutine(PostRequest(std::move(requestType), std::move(body), std::move(handler)));
}

Task GameManager::PostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  IHttpClient* client = engine().GetService<IHttpClient>();
  ++requestsInFlight;
  std::shared_ptr<HttpRequest> request;
  if (client) {
    // Plain concatenation: the base URL ends without a slash and the type follows it directly. The
    // body goes as it is; the server reads it whether or not it is compressed.
    request = client->Post(process_->SERVER_IP + requestType, body,
                           {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}},
                           REQUEST_TIMEOUT_SECONDS);
  }
  // Even an exchange that ended at once is answered in a later frame.
  do {
    co_await NextFrame{};
  } while (request && !request->IsDone());
  --requestsInFlight;

  if (request && Succeeded(*request)) {
    process_->Retry_Count = 1;
    if (handler)
      handler(request->body());
    co_return;
  }
  if (process_->Retry_Count > 0) {
    // An upload's retry is a new packet: the next sequence number and the values of this moment.
    std::string retryBody = requestType == UPLOAD_SAVE ? GetGameStateJson() : std::move(body);
    StartPostRequest(std::move(requestType), std::move(retryBody), std::move(handler));
    --process_->Retry_Count;
  }
}

void GameManager::PostBalanceRequest() {
  ++balanceRequestsPosted;
  const Device* device = engine().GetService<Device>();
  BalanceRequest request;
  request.VersionCode = device ? device->AppVersion() : std::string();
  StartPostRequest(GET_BALANCE, WriteBalanceRequest(request),
                   [this](const std::string& answer) { OnGetBalanceUpdate(answer); });
}

void GameManager::PostGameStateUpload() {
  ++gameStateUploadsPosted;
  StartPostRequest(UPLOAD_SAVE, GetGameStateJson(),
                   [this](const std::string& answer) { OnGameStateResponse(answer); });
}

}  // namespace quenvale
