#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/GameServer.h"

namespace quenvale::backend {

struct HttpLimits {
  std::size_t bodyBytes = 64 * 1024;  // also the most an inflated gzip body may grow to
  std::size_t headerBytes = 8 * 1024;
  std::chrono::milliseconds readTimeout{10'000};  // a new connection's first request, whole
  std::chrono::milliseconds idleTimeout{
      30'000};  // the wait for the next request of a kept-alive one, and its read
  std::size_t maxConnections = 20'000;
  std::size_t maxConnectionsPerAddress = 1'000;  // 0: no bound
  // Peers whose X-Forwarded-For names the client: the proxies in front of the server. Any other peer is
  // the client itself.
  std::vector<boost::asio::ip::address> trustedProxies;
};

// HTTP/1.1 with keep-alive over Asio: POST on /backend/quenvale followed by the request type, GET /healthz,
// GET of the rankings' web page and API (LeaderboardSite), and with a test clock POST /admin/clock/advance.
// Every refusal is a status with a short plain body; the log gets one line a minute that sums up the
// refusals and timed-out connections, if there were any.
class HttpServer {
 public:
  // tls may be null for plain HTTP (behind a proxy); it must outlive the server.
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, GameServer& game,
             ServerClock& clock, HttpLimits limits, bool testClock, boost::asio::ssl::context* tls);
  ~HttpServer();

  unsigned short Port() const;
  void Start();
  void Stop();
  // Stops accepting; a connection waiting for a request closes at once (TLS with its close_notify), one
  // in a request finishes it, answered with "Connection: close", and closes. drained is called once no
  // connection is left, on the thread that closed the last.
  void Drain(std::function<void()> drained);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace quenvale::backend
