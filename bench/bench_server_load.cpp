// A small load generator for quenvale-server on loopback: C keep-alive connections, each sending one
// request after another for S seconds; prints answers a second and p50/p99 latency.
//
//   bench_server_load PORT bare|upload|seed CONNECTIONS SECONDS [PLAYERS] [IDLE]
//
// "bare" asks GET /healthz; "upload" posts game-state uploads for PLAYERS distinct players (seeded first
// when the server has none); "seed" uploads each of them once and stops, within SECONDS. IDLE extra
// connections are opened and left idle for the whole run.

#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoadPacket.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using quenvale::bench::Packet;

namespace {

// Each thread writes to its own Worker, and main reads them after the threads have been joined, so
// no lock is needed.
struct Worker {
  std::vector<double> latenciesMicros;
  std::size_t failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PORT bare|upload|seed CONNECTIONS SECONDS [PLAYERS] [IDLE]\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<unsigned short>(std::stoi(argv[1]));
  const bool seed = std::string(argv[2]) == "seed";
  const bool upload = seed || std::string(argv[2]) == "upload";
  const int connections = std::min(std::stoi(argv[3]), 1024);
  const int seconds = std::min(std::stoi(argv[4]), 60);
  const unsigned players = argc > 5 ? static_cast<unsigned>(std::stoul(argv[5])) : 100'000;
  const int idleCount = argc > 6 ? std::min(std::stoi(argv[6]), 15'000) : 0;
  const tcp::endpoint server{net::ip::make_address("127.0.0.1"), port};

  net::io_context idleIo;
  std::vector<tcp::socket> idle;
  for (int i = 0; i < idleCount; ++i) {
    idle.emplace_back(idleIo);
    idle.back().connect(server);
  }

  std::vector<Worker> workers(static_cast<std::size_t>(connections));
  std::atomic<bool> stop{false};
  std::vector<std::jthread> threads;
  const auto start = Clock::now();
  for (int w = 0; w < connections; ++w) {
    threads.emplace_back([&, w] {
      net::io_context io;
      tcp::socket socket(io);
      socket.connect(server);
      beast::flat_buffer buffer;
      unsigned long round = 1;
      Worker& worker = workers[static_cast<std::size_t>(w)];
      quenvale::bench::IssuedKeys keys;
      for (unsigned n = static_cast<unsigned>(w); !stop; n += static_cast<unsigned>(connections)) {
        http::request<http::string_body> request{upload ? http::verb::post : http::verb::get,
                                                 upload ? "/backend/quenvaleuploadsave" : "/healthz", 11};
        request.set(http::field::host, "127.0.0.1");
        if (upload) {
          if (seed && n >= players)
            return;
          if (n >= players) {
            n %= players;
            ++round;
          }
          request.body() = Packet(n, 1000 * round + n % 997);
          if (const std::string key = keys.Authorization(n); !key.empty())
            request.set(http::field::authorization, key);
        }
        request.prepare_payload();
        const auto sent = Clock::now();
        beast::error_code error;
        http::write(socket, request, error);
        http::response<http::string_body> response;
        if (!error)
          http::read(socket, buffer, response, error);
        if (error || response.result_int() != 200) {
          ++worker.failures;
          if (error)
            return;
          continue;
        }
        worker.latenciesMicros.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        if (upload)
          keys.Take(n, response.body());
      }
    });
  }
  if (seed)
    threads.clear();  // each ends once its share of the players has uploaded
  else
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  threads.clear();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<double> all;
  std::size_t failures = 0;
  for (const Worker& w : workers) {
    all.insert(all.end(), w.latenciesMicros.begin(), w.latenciesMicros.end());
    failures += w.failures;
  }
  std::sort(all.begin(), all.end());
  auto at = [&](double q) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * (all.size() - 1))]; };
  std::printf("%s: %d connections (+%d idle), %.1f s: %.0f answers/s, p50 %.0f us, p99 %.0f us, %zu failed\n",
              upload ? "upload" : "bare", connections, idleCount, elapsed, all.size() / elapsed, at(0.5),
              at(0.99), failures);
  return 0;
}
