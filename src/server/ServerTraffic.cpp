#include "server/ServerTraffic.h"

#include <memory>
#include <utility>

#include "core/GameProcess.h"
#include "platform/runtime/Engine.h"
#include "platform/services/HttpClient.h"

namespace quenvale {

namespace {

bool Succeeded(const HttpRequest& request) {
  return !request.transportError() && request.status() < 400;
}

}  // namespace

void ServerTraffic::Attach(GameProcess* process, UploadBody freshUpload) {
  process_ = process;
  freshUpload_ = std::move(freshUpload);
}

void ServerTraffic::StartPostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  StartCoroutine(PostRequest(std::move(requestType), std::move(body), std::move(handler)));
}

Task ServerTraffic::PostRequest(std::string requestType, std::string body, AnswerHandler handler) {
  IHttpClient* client = engine().GetService<IHttpClient>();
  ++requestsInFlight_;
  std::shared_ptr<HttpRequest> request;
  if (client && process_) {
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
  --requestsInFlight_;

  if (request && Succeeded(*request)) {
    process_->Retry_Count = 1;
    if (handler)
      handler(request->body());
    co_return;
  }
  if (process_ && process_->Retry_Count > 0) {
    // An upload's retry is a new packet: the next sequence number and the values of this moment.
    std::string retryBody =
        requestType == UPLOAD_SAVE && freshUpload_ ? freshUpload_() : std::move(body);
    StartPostRequest(std::move(requestType), std::move(retryBody), std::move(handler));
    --process_->Retry_Count;
  }
}

}  // namespace quenvale
