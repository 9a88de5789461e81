#include "server/ServerTraffic.h"

#include <memory>
#include <utility>

#include "core/GameProcess.h"
#include "platform/runtime/Engine.h"
#include "platform/services/HttpClient.h"
#include "server/PlayerKey.h"

namespace quenvale {

namespace {

bool Succeeded(const HttpRequest& request) {
  return !request.transportError() && request.status() < 400;
}

}  // namespace

void ServerTraffic::Attach(GameProcess* process, UploadBody freshUpload, SecureStore* keys) {
  process_ = process;
  freshUpload_ = std::move(freshUpload);
  keys_ = keys;
}

void ServerTraffic::StartPostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  StartCoroutine(PostRequest(std::move(requestType), std::move(body), std::move(handler)));
}

Task ServerTraffic::PostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  IHttpClient* client = engine().GetService<IHttpClient>();
  ++requestsInFlight_;
  std::shared_ptr<HttpRequest> request;
  std::string presentedKey;
  if (client && process_) {
    // Plain concatenation: the base URL ends without a slash and the type follows it directly. The
    // body goes as it is; the server reads it whether or not it is compressed.
    HttpHeaders headers = {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}};
    if (requestType == UPLOAD_SAVE)
      presentedKey = AddPlayerKeyHeader(keys_, headers);
    request =
        client->Post(process_->SERVER_IP + requestType, body, std::move(headers), REQUEST_TIMEOUT_SECONDS);
  }
  // Even an exchange that ended at once is answered in a later frame.
  do {
    co_await NextFrame{};
  } while (request && !request->IsDone());
  --requestsInFlight_;

  if (request && Succeeded(*request)) {
    process_->Retry_Count = 1;
    if (requestType == UPLOAD_SAVE)
      KeepIssuedPlayerKey(keys_, request->body());
    if (handler)
      handler(request->body());
    co_return;
  }
  if (request && requestType == UPLOAD_SAVE && !request->transportError() &&
      RefusesPlayerKey(request->status())) {
    // Sent before the answer that issued the key came: sent again, now with it, outside the shared retry.
    if (StoredPlayerKey(keys_) != presentedKey && freshUpload_) {
      StartPostRequest(std::move(requestType), freshUpload_(), std::move(handler));
      co_return;
    }
    // Another identity's, as far as the server knows: a retry would be refused alike. The game plays on
    // as it does offline, and the shared retry stays for requests that may succeed.
    ++gameStateUploadsRefused_;
    co_return;
  }
  if (process_ && process_->Retry_Count > 0) {
    // An upload's retry is a new packet: the next sequence number and the values of this moment.
    std::string retryBody = requestType == UPLOAD_SAVE && freshUpload_ ? freshUpload_() : std::move(body);
    StartPostRequest(std::move(requestType), std::move(retryBody), std::move(handler));
    --process_->Retry_Count;
  }
}

}  // namespace quenvale
