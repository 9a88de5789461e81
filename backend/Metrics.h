#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quenvale::backend {

// What the server counts for the operator's monitoring, written as the Prometheus text format by
// GET /metrics: requests by route and status, their latency, and the writer's commits. Every count is
// an atomic, so any thread records without a lock.
class ServerMetrics {
 public:
  enum class Route : std::size_t { kHealth, kBalance, kLeaderboard, kUpload, kWeb, kMetrics, kOther, kCount };

  // A request answered with status after taking elapsed since it was read whole.
  void Request(Route route, int status, std::chrono::steady_clock::duration elapsed);
  // A commit of rows players that took elapsed.
  void Commit(std::size_t rows, std::chrono::steady_clock::duration elapsed);

  // The text of every count, with the gauges the caller reads at the time.
  std::string Text(std::size_t players, std::size_t flagged, std::size_t connections) const;

 private:
  // A histogram with fixed upper bounds (the last is +Inf).
  template <std::size_t N>
  struct Histogram {
    std::array<std::atomic<std::uint64_t>, N + 1> buckets{};
    std::atomic<std::uint64_t> count{0};
    std::atomic<double> sum{0.0};
    void Add(double value, const std::array<double, N>& bounds);
  };
  static constexpr std::size_t kRoutes = static_cast<std::size_t>(Route::kCount);
  static constexpr std::size_t kStatuses = 500;  // 100 to 599
  static constexpr std::array<double, 12> kSeconds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  static constexpr std::array<double, 9> kRows = {1, 4, 16, 64, 256, 1024, 2048, 4096, 8192};

  std::array<std::array<std::atomic<std::uint64_t>, kStatuses>, kRoutes> requests_{};
  std::array<Histogram<kSeconds.size()>, kRoutes> latency_{};
  Histogram<kRows.size()> commitRows_{};
  Histogram<kSeconds.size()> commitSeconds_{};
};

}  // namespace quenvale::backend
