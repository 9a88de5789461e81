#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/services/HttpClient.h"

namespace quenvale {

// True for a plain http:// URL whose host is this machine (127.0.0.0/8, [::1], localhost): the only plain
// URLs a game allows, for tests against a local server.
bool IsPlainLoopbackUrl(std::string_view url);

struct CurlHttpSettings {
  // PEM file of the certificate authorities to trust instead of the system's (the local server's CA);
  // empty: the system's store. Peer and host name are verified either way.
  std::string caFile;
  // Plain http:// URLs are refused unless this is set (loopback tests and a server behind a proxy).
  bool allowPlainHttp = false;
  // An answer body larger than this ends the exchange as a transport error.
  std::size_t maxAnswerBytes = 1024 * 1024;
};

// IHttpClient over libcurl's multi interface, on the main thread: Post only queues the exchange, and
// Poll (once per frame) moves every exchange in flight on as far as it can without waiting, then finishes
// the requests that ended. Connections are kept and reused, at most one per host; a second request to a
// busy host waits for its turn within its own time-out.
//
// Bodies are sent gzip-compressed with a "content-encoding: gzip" header (replacing any the caller gave).
// Destroying the client abandons the exchanges in flight: their requests never become done.
class CurlHttpClient final : public IHttpClient {
 public:
  // Driven by calling Poll.
  explicit CurlHttpClient(CurlHttpSettings settings = {});
  // Driven by a pre-update hook of engine, which must outlive the client.
  CurlHttpClient(Engine& engine, CurlHttpSettings settings = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Post(std::string url, std::string body, HttpHeaders headers,
                                    float timeoutSeconds) override;

  // One frame's share of the work; returns at once when nothing is in flight.
  void Poll();

  // Exchanges posted and not yet finished.
  std::size_t inFlight() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
  Engine::HookId hook_ = 0;
};

}  // namespace quenvale
