// Upload throughput with and without a crowd reading the rankings' web page, side by side in one run:
// C keep-alive connections upload without pause for S seconds, cut into windows of two seconds that take
// turns: uploads alone, then uploads with R page and API reads a second beside them. Turns this short keep
// the two sides under the same conditions of a shared machine (its other work and the disk's syncs come
// and go over seconds). Prints both sides' uploads a second and latency, the reads' own, and the ratio.
//
//   bench_leaderboard_load PORT CONNECTIONS SECONDS [PLAYERS] [READS_PER_SECOND]
//
// Before the windows every one of PLAYERS players is uploaded once, so the lists hold them all.

#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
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

constexpr auto kWindow = std::chrono::seconds(2);
constexpr int kReaderConnections = 8;

// One request on a kept-alive connection: its latency in microseconds; -1 for an answer other than 200,
// -2 when the connection failed.
constexpr double kRefused = -1.0;

struct Tally {
  std::vector<double> latenciesMicros;
  std::size_t failures = 0;
  // Counts one exchange; false when its connection is gone.
  bool Add(double micros) {
    if (micros >= 0) {
      latenciesMicros.push_back(micros);
      return true;
    }
    ++failures;
    return micros == kRefused;
  }
};

template <typename Request>
double Exchange(tcp::socket& socket, beast::flat_buffer& buffer, Request& request,
                std::string* body = nullptr) {
  const auto sent = Clock::now();
  beast::error_code error;
  http::write(socket, request, error);
  http::response<http::string_body> response;
  if (!error)
    http::read(socket, buffer, response, error);
  if (error || response.result_int() != 200)
    return error ? 2 * kRefused : kRefused;
  if (body != nullptr)
    *body = std::move(response.body());
  return std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
}

double At(std::vector<double>& all, double q) {
  if (all.empty())
    return 0.0;
  std::sort(all.begin(), all.end());
  return all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))];
}

// What a reader asks for in turn: the three tabs, pages past the top 100, a search, and the API.
std::string ReadTarget(std::size_t n) {
  switch (n % 8) {
    case 0:
    case 1:
      return "/leaderboard";
    case 2:
      return "/leaderboard?list=countries";
    case 3:
      return "/leaderboard?list=round";
    case 4:
      return "/leaderboard?list=players&page=" + std::to_string(2 + n / 8 % 50);
    case 5:
      return "/leaderboard?list=players&name=Player+" + std::to_string(1000 + n % 5000);
    case 6:
      return "/api/v1/leaderboard?list=players&offset=" + std::to_string(n / 8 % 50 * 100);
    default:
      return "/api/v1/leaderboard?list=countries";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PORT CONNECTIONS SECONDS [PLAYERS] [READS_PER_SECOND]\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<unsigned short>(std::stoi(argv[1]));
  const int connections = std::clamp(std::stoi(argv[2]), 1, 1024);
  const int seconds = std::clamp(std::stoi(argv[3]), 4, 600);
  const int windows = seconds / 2 / 2 * 2;  // even: as many with reads as without
  const unsigned players = argc > 4 ? static_cast<unsigned>(std::stoul(argv[4])) : 100'000;
  const int readsPerSecond = argc > 5 ? std::clamp(std::stoi(argv[5]), 1, 100'000) : 1000;
  const tcp::endpoint server{net::ip::make_address("127.0.0.1"), port};

  // -1: every player once; then the windows, the odd ones with reads; windows: done.
  std::atomic<int> phase{-1};
  std::atomic<unsigned> seeded{0};
  std::vector<std::vector<Tally>> uploads(static_cast<std::size_t>(connections),
                                          std::vector<Tally>(static_cast<std::size_t>(windows)));
  std::vector<Tally> reads(kReaderConnections);
  std::vector<std::jthread> threads;

  for (int w = 0; w < connections; ++w) {
    threads.emplace_back([&, w] {
      net::io_context io;
      tcp::socket socket(io);
      socket.connect(server);
      beast::flat_buffer buffer;
      unsigned long round = 1;
      quenvale::bench::IssuedKeys keys;
      std::string answer;
      for (unsigned n = static_cast<unsigned>(w);; n += static_cast<unsigned>(connections)) {
        const int now = phase.load();
        if (now >= windows)
          return;
        if (n >= players) {
          n %= players;
          ++round;
        }
        http::request<http::string_body> request{http::verb::post, "/backend/quenvaleuploadsave", 11};
        request.set(http::field::host, "127.0.0.1");
        request.body() = Packet(n, 1000 * round + n % 997);
        if (const std::string key = keys.Authorization(n); !key.empty())
          request.set(http::field::authorization, key);
        request.prepare_payload();
        answer.clear();
        const double micros = Exchange(socket, buffer, request, &answer);
        keys.Take(n, answer);
        if (now < 0) {
          seeded.fetch_add(1);
          continue;
        }
        if (!uploads[static_cast<std::size_t>(w)][static_cast<std::size_t>(now)].Add(micros))
          return;
      }
    });
  }

  // Readers, only in the odd windows: each on its own kept-alive connection, to a fixed timetable. A
  // connection opens at its first read (the server closes one that waits too long for its first request)
  // and again after one that failed.
  const auto interval =
      std::chrono::duration<double>(static_cast<double>(kReaderConnections) / readsPerSecond);
  for (int r = 0; r < kReaderConnections; ++r) {
    threads.emplace_back([&, r] {
      net::io_context io;
      tcp::socket socket(io);
      beast::flat_buffer buffer;
      Tally& tally = reads[static_cast<std::size_t>(r)];
      std::size_t k = 0;
      for (int window = phase.load(); window < windows; window = phase.load()) {
        if (window < 0 || window % 2 == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        const auto start = Clock::now() + interval * (static_cast<double>(r) / kReaderConnections);
        for (std::size_t i = 0; phase.load() == window; ++i, ++k) {
          std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval * i));
          http::request<http::empty_body> request{http::verb::get, ReadTarget(k * kReaderConnections + r),
                                                  11};
          request.set(http::field::host, "127.0.0.1");
          if (!socket.is_open()) {
            beast::error_code error;
            socket.connect(server, error);
            buffer.clear();
          }
          if (!tally.Add(Exchange(socket, buffer, request))) {
            beast::error_code ignored;
            socket.close(ignored);
          }
        }
      }
    });
  }

  const auto seedUntil = Clock::now() + std::chrono::seconds(120);
  while (seeded.load() < players && Clock::now() < seedUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<double> elapsed(static_cast<std::size_t>(windows));
  for (int p = 0; p < windows; ++p) {
    const auto from = Clock::now();
    phase = p;
    std::this_thread::sleep_for(kWindow);
    elapsed[static_cast<std::size_t>(p)] = std::chrono::duration<double>(Clock::now() - from).count();
  }
  phase = windows;
  threads.clear();

  // Each side: its uploads over its time, and the ratio of each pair of neighbouring windows.
  std::array<double, 2> rate{};
  std::vector<double> pairRatios;
  std::vector<double> windowRates(static_cast<std::size_t>(windows));
  const char* names[2] = {"uploads alone", "uploads + reads"};
  for (std::size_t side = 0; side < 2; ++side) {
    std::vector<double> all;
    std::size_t failures = 0;
    double time = 0.0;
    for (std::size_t p = side; p < static_cast<std::size_t>(windows); p += 2) {
      std::size_t count = 0;
      for (auto& w : uploads) {
        all.insert(all.end(), w[p].latenciesMicros.begin(), w[p].latenciesMicros.end());
        count += w[p].latenciesMicros.size();
        failures += w[p].failures;
      }
      windowRates[p] = static_cast<double>(count) / elapsed[p];
      time += elapsed[p];
    }
    rate[side] = static_cast<double>(all.size()) / time;
    const double p50 = At(all, 0.5);
    std::printf(
        "%-16s %d connections, %d windows, %.1f s: %.0f uploads/s, p50 %.0f us, p99 %.0f us, %zu failed\n",
        names[side], connections, windows / 2, time, rate[side], p50, At(all, 0.99), failures);
  }
  for (std::size_t p = 0; p + 1 < windowRates.size(); p += 2)
    pairRatios.push_back(windowRates[p + 1] / windowRates[p]);
  std::vector<double> all;
  std::size_t failures = 0;
  for (Tally& t : reads) {
    all.insert(all.end(), t.latenciesMicros.begin(), t.latenciesMicros.end());
    failures += t.failures;
  }
  const double p50 = At(all, 0.5);
  double readTime = 0.0;
  for (std::size_t p = 1; p < elapsed.size(); p += 2)
    readTime += elapsed[p];
  std::printf(
      "reads            %d connections: %.0f reads/s (asked %d), p50 %.0f us, p99 %.0f us, %zu failed\n",
      kReaderConnections, static_cast<double>(all.size()) / readTime, readsPerSecond, p50, At(all, 0.99),
      failures);
  std::printf("uploads with reads / without: %.3f overall, %.3f the median of %zu neighbouring pairs\n",
              rate[1] / rate[0], At(pairRatios, 0.5), pairRatios.size());
  return 0;
}
