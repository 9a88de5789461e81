#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenvale {

// What an exchange ended with. A transport error (no connection, time-out, name lookup failure) means
// there was no HTTP answer: status is 0 and body is empty.
struct HttpResult {
  bool transportError = false;
  std::string errorMessage;  // why the transport failed; empty otherwise
  int status = 0;            // HTTP status code of the answer
  std::string body;          // the answer body as it came
};

// One request in flight, shared by the client that performs it and the game code that waits for it. The
// game polls IsDone() from the main thread (a task waits until it is true) and only then reads the result.
// The client may finish the request from any thread: Finish publishes the result before IsDone turns true.
class HttpRequest {
 public:
  bool IsDone() const noexcept { return done_.load(std::memory_order_acquire); }

  // The accessors below are valid only once IsDone() is true.
  bool transportError() const { return result_.transportError; }
  const std::string& errorMessage() const { return result_.errorMessage; }
  int status() const { return result_.status; }
  const std::string& body() const { return result_.body; }
  const HttpResult& result() const { return result_; }

  // For client implementations: records the outcome and marks the request done. Only the first call
  // counts; later ones are ignored.
  void Finish(HttpResult result) {
    if (finishing_.test_and_set(std::memory_order_acq_rel)) {
      return;
    }
    result_ = std::move(result);
    done_.store(true, std::memory_order_release);
  }

 private:
  HttpResult result_;
  std::atomic_flag finishing_;  // set by the one Finish call that writes result_
  std::atomic<bool> done_{false};
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// An asynchronous HTTP(S) client. Post never blocks: it starts the exchange and returns its request at once.
class IHttpClient {
 public:
  virtual ~IHttpClient() = default;

  // POSTs body with the given headers; what the server receives decodes to body (a client may compress it
  // on the wire and then sends the content-encoding header that says so, in place of the caller's). The
  // whole exchange is given up after timeoutSeconds and then ends as a transport error.
  virtual std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers,
                                            float timeoutSeconds) = 0;
};

}  // namespace quenvale
