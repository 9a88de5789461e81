// The client's requests to the game server: one POST per request as a task of the controller, the one
// retry that all requests share, and the requests the controller posts itself.

#include <memory>
#include <utility>

#include "Config.h"
#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/HttpClient.h"
#include "server/PlayerKey.h"
#include "wire/Records.h"

namespace quenvale {

std::string GameManager::SERVER_IP = config::kServerUrl;
int GameManager::Retry_Count = 1;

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
  std::string presentedKey;
  if (client) {
    // Plain concatenation: the base URL ends without a slash and the type follows it directly. The
    // body goes as it is; the server reads it whether or not it is compressed.
    HttpHeaders headers = {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}};
    if (requestType == UPLOAD_SAVE)
      presentedKey = AddPlayerKeyHeader(secureStore, headers);
    request = client->Post(SERVER_IP + requestType, body, std::move(headers), REQUEST_TIMEOUT_SECONDS);
  }
  // Even an exchange that ended at once is answered in a later frame.
  do {
    co_await NextFrame{};
  } while (request && !request->IsDone());
  --requestsInFlight;

  if (request && Succeeded(*request)) {
    Retry_Count = 1;
    if (requestType == UPLOAD_SAVE)
      KeepIssuedPlayerKey(secureStore, request->body());
    if (handler)
      handler(request->body());
    co_return;
  }
  if (request && requestType == UPLOAD_SAVE && !request->transportError() &&
      RefusesPlayerKey(request->status())) {
    // Sent before the answer that issued the key came: sent again, now with it, outside the shared retry.
    if (StoredPlayerKey(secureStore) != presentedKey) {
      StartPostRequest(std::move(requestType), GetGameStateJson(), std::move(handler));
      co_return;
    }
    // Another identity's, as far as the server knows: a retry would be refused alike. The game plays on
    // as it does offline, and the shared retry stays for requests that may succeed.
    ++gameStateUploadsRefused;
    co_return;
  }
  if (Retry_Count > 0) {
    // An upload's retry is a new packet: the next sequence number and the values of this moment.
    std::string retryBody = requestType == UPLOAD_SAVE ? GetGameStateJson() : std::move(body);
    StartPostRequest(std::move(requestType), std::move(retryBody), std::move(handler));
    --Retry_Count;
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
