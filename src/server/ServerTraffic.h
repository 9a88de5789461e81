#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Task.h"

namespace quenvale {

struct GameProcess;
class SecureStore;

// The game's requests to its server: one POST per request as a task of this component (on the
// controller's object, so a request never answers into a controller that is gone), the one retry that all
// requests share, and what has been posted. Every request goes to the server's base URL followed directly
// by the request type.
class ServerTraffic : public ComponentBase<ServerTraffic> {
 public:
  static constexpr const char* UPLOAD_SAVE = "uploadsave";
  static constexpr const char* GET_LEADERBOARD = "getleaderboard";
  static constexpr const char* GET_BALANCE = "getbalance";
  static constexpr float REQUEST_TIMEOUT_SECONDS = 4.0f;
  // Takes the answer body of a successful exchange, whatever it holds.
  using AnswerHandler = std::function<void(const std::string&)>;
  // Builds the packet of a new upload, for the retry of one that failed.
  using UploadBody = std::function<std::string()>;

  ServerTraffic() = default;
  ServerTraffic(const ServerTraffic&) = delete;
  ServerTraffic& operator=(const ServerTraffic&) = delete;

  // Where the base URL and the shared retry are kept, how a retried upload gets its packet, and the store
  // that keeps the player's key (may be null: uploads then present none).
  void Attach(GameProcess* process, UploadBody freshUpload, SecureStore* keys);

  // Starts one request and returns at once; the handler (may be empty) is called in a later frame.
  void StartPostRequest(std::string requestType, std::string body, AnswerHandler handler);
  // The same request as a task that has not started yet.
  Task PostRequest(std::string requestType, std::string body, AnswerHandler handler);

  // Requests the controller posted this run, by kind: what an operator's traffic log (and the headless
  // dump) shows.
  void CountBalanceRequest() { ++balanceRequestsPosted_; }
  void CountUpload() { ++gameStateUploadsPosted_; }
  int balanceRequestsPosted() const { return balanceRequestsPosted_; }
  int gameStateUploadsPosted() const { return gameStateUploadsPosted_; }
  // Uploads the server refused because they did not present this identity's key.
  int gameStateUploadsRefused() const { return gameStateUploadsRefused_; }
  // Requests started and not yet answered or given up (retries included).
  int requestsInFlight() const { return requestsInFlight_; }

 private:
  GameProcess* process_ = nullptr;
  UploadBody freshUpload_;
  SecureStore* keys_ = nullptr;
  int balanceRequestsPosted_ = 0;
  int gameStateUploadsPosted_ = 0;
  int gameStateUploadsRefused_ = 0;
  int requestsInFlight_ = 0;
};

}  // namespace quenvale
