/*
 * Counts requests and commits in atomics and prints them as Prometheus text. Request and Commit
 * put each measured value into one histogram bucket and add it to that histogram's count and sum.
 * Text reads them back, and Write turns the separate bucket counts into the running totals the
 * format requires. The gauges are not kept here; the caller passes them to Text.
 */
#include "backend/Metrics.h"

#include <cstdio>

namespace quenvale::backend {

namespace {

// Indexed by Route, so the names must stay in the order of that enum, one for each value before
// kCount.
constexpr const char* kRouteNames[] = {"healthz",          "getbalance", "getleaderboard", "uploadsave",
                                       "leaderboard_site", "metrics",    "other"};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

template <typename Histogram, std::size_t N>
void Write(std::string& out, const std::string& name, const std::string& labels, const Histogram& h,
           const std::array<double, N>& bounds) {
  const std::string comma = labels.empty() ? "" : labels + ",";
  // Each bucket holds only its own values, while an le line must count everything up to its bound:
  // buckets 2, 3, 1 print as 2, 5, 6.
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i <= N; ++i) {
    cumulative += h.buckets[i].load();
    out += name + "_bucket{" + comma + "le=\"" + (i < N ? Number(bounds[i]) : std::string("+Inf")) + "\"} " +
           std::to_string(cumulative) + "\n";
  }
  const std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out += name + "_sum" + braces + " " + Number(h.sum.load()) + "\n";
  out += name + "_count" + braces + " " + std::to_string(h.count.load()) + "\n";
}

}  // namespace

// Bounds are inclusive, as le requires: with kRows, 4 rows go to the bucket of bound 4 and 5 rows
// to that of 16. A value above the last bound ends at i == N, the +Inf bucket.
template <std::size_t N>
void ServerMetrics::Histogram<N>::Add(double value, const std::array<double, N>& bounds) {
  std::size_t i = 0;
  while (i < N && value > bounds[i])
    ++i;
  ++buckets[i];
  ++count;
  double old = sum.load();
  // A failed exchange loads the current sum into old, so the retry adds to what another thread has
  // just stored and neither value is lost.
  while (!sum.compare_exchange_weak(old, old + value)) {
  }
}

void ServerMetrics::Request(Route route, int status, std::chrono::steady_clock::duration elapsed) {
  const auto r = static_cast<std::size_t>(route);
  if (r >= kRoutes)
    return;
  // A status outside 100 to 599 has no slot and is not counted, but its latency still is.
  if (status >= 100 && status < 600)
    ++requests_[r][static_cast<std::size_t>(status - 100)];
  latency_[r].Add(std::chrono::duration<double>(elapsed).count(), kSeconds);
}

void ServerMetrics::Commit(std::size_t rows, std::chrono::steady_clock::duration elapsed) {
  commitRows_.Add(static_cast<double>(rows), kRows);
  commitSeconds_.Add(std::chrono::duration<double>(elapsed).count(), kSeconds);
}

std::string ServerMetrics::Text(std::size_t players, std::size_t flagged, std::size_t connections) const {
  std::string out;
  out += "# HELP quenvale_requests_total Requests answered, by route and status.\n";
  out += "# TYPE quenvale_requests_total counter\n";
  for (std::size_t r = 0; r < kRoutes; ++r) {
    for (std::size_t s = 0; s < kStatuses; ++s) {
      // Pairs never seen are left out, as there are 500 statuses for each route.
      if (const std::uint64_t n = requests_[r][s].load()) {
        out += std::string("quenvale_requests_total{route=\"") + kRouteNames[r] + "\",status=\"" +
               std::to_string(s + 100) + "\"} " + std::to_string(n) + "\n";
      }
    }
  }
  out += "# HELP quenvale_request_seconds Time from a request read whole to its answer, by route.\n";
  out += "# TYPE quenvale_request_seconds histogram\n";
  for (std::size_t r = 0; r < kRoutes; ++r)
    Write(out, "quenvale_request_seconds", std::string("route=\"") + kRouteNames[r] + "\"", latency_[r],
          kSeconds);
  out += "# HELP quenvale_commit_rows Players written by one commit of the writer.\n";
  out += "# TYPE quenvale_commit_rows histogram\n";
  Write(out, "quenvale_commit_rows", "", commitRows_, kRows);
  out += "# HELP quenvale_commit_seconds Time one commit of the writer took.\n";
  out += "# TYPE quenvale_commit_seconds histogram\n";
  Write(out, "quenvale_commit_seconds", "", commitSeconds_, kSeconds);
  out += "# HELP quenvale_players Players this server holds.\n# TYPE quenvale_players gauge\n";
  out += "quenvale_players " + std::to_string(players) + "\n";
  out += "# HELP quenvale_flagged_players Players kept out of the rankings.\n";
  out += "# TYPE quenvale_flagged_players gauge\n";
  out += "quenvale_flagged_players " + std::to_string(flagged) + "\n";
  out += "# HELP quenvale_connections Connections open now.\n# TYPE quenvale_connections gauge\n";
  out += "quenvale_connections " + std::to_string(connections) + "\n";
  return out;
}

}  // namespace quenvale::backend
