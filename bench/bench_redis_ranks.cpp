// A rank update plus lookup at 1M players: the shared ranks in Redis (one script call and one lookup, each
// a round trip on loopback) beside the server's in-memory ranking, measured in one run.
//   bench_redis_ranks REDIS_PORT [PLAYERS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "backend/Ranking.h"
#include "backend/RedisRanks.h"
#include "backend/Storage.h"

namespace {

using quenvale::backend::PlayerRow;
using Clock = std::chrono::steady_clock;

// The first eight hex digits are n itself, so ids stay distinct even where n * 7919u wraps around
// 32 bits. The text takes 36 characters and its terminator, which fits the 40 bytes.
std::string Id(unsigned n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n * 7919u);
  return text;
}

// Mean and 99th percentile of the samples, in microseconds.
void Report(const char* what, std::vector<double>& micros) {
  // Sorts the caller's vector in place, since the percentile is read by index: of 20,000 samples
  // it takes the one at 19,800. The vector must not be empty.
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (const double m : micros)
    sum += m;
  std::printf("%-34s mean %8.2f us, p99 %8.2f us (%zu updates)\n", what, sum / micros.size(),
              micros[micros.size() * 99 / 100], micros.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s REDIS_PORT [PLAYERS]\n", argv[0]);
    return 2;
  }
  const unsigned players =
      argc > 2 ? static_cast<unsigned>(std::min(std::stoul(argv[2]), 5'000'000ul)) : 1'000'000;
  constexpr unsigned kUpdates = 20'000;
  // The fixed seed repeats the same totals and the same choice of players in every run with the
  // same player count.
  std::mt19937_64 random(7);
  std::vector<PlayerRow> rows(players);
  for (unsigned n = 0; n < players; ++n) {
    rows[n].id = Id(n);
    rows[n].name = "Player " + std::to_string(n);
    rows[n].country = "DE";
    // Totals run from 10^12 to just under 2 * 10^12, so all have 13 digits.
    rows[n].total = std::to_string(1'000'000'000'000ull + random() % 1'000'000'000'000ull);
  }
  std::vector<std::int64_t> versions(players, 1);

  // The path at the end of the URL selects Redis database 15 instead of the default 0.
  quenvale::backend::RedisRanks redis("redis://127.0.0.1:" + std::string(argv[1]) + "/15");
  const auto built = Clock::now();
  redis.Rebuild(rows, versions, -1);
  std::printf("Redis: %u players placed in %.1f s\n", players,
              std::chrono::duration<double>(Clock::now() - built).count());
  quenvale::backend::Ranking memory;
  // Both rankings start from the same rows, which lets the loop compare their positions.
  for (const PlayerRow& row : rows)
    memory.Update(row.id, row.total);

  std::vector<double> inRedis, inMemory;
  for (unsigned i = 0; i < kUpdates; ++i) {
    PlayerRow& row = rows[random() % players];
    row.total = std::to_string(1'000'000'000'000ull + random() % 1'000'000'000'000ull);
    // Rows were built with version 1, so updates count from 2 and each is numbered above all
    // earlier ones.
    const std::int64_t version = 2 + i;
    const auto a = Clock::now();
    redis.Place({&row}, {version}, -1);
    const auto position = redis.Positions({row.id});
    // One reading ends the Redis span and starts the in-memory one; each span covers an update and
    // its lookup.
    const auto b = Clock::now();
    memory.Update(row.id, row.total);
    const auto own = memory.PositionOf(row.id);
    const auto c = Clock::now();
    // Compared after the last clock reading, so the check costs neither side time. A difference
    // ends the run with status 1 before any report.
    if (position.front() != own) {
      std::fprintf(stderr, "the ranks differ for %s\n", row.id.c_str());
      return 1;
    }
    inRedis.push_back(std::chrono::duration<double, std::micro>(b - a).count());
    inMemory.push_back(std::chrono::duration<double, std::micro>(c - b).count());
  }
  Report("Redis sorted set (loopback)", inRedis);
  Report("in-memory ranking", inMemory);
  return 0;
}
