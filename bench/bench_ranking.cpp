// Rank update plus lookup in the server's order-statistic ranking, at 10k, 100k and 1M players.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "backend/Ranking.h"

namespace {

using quenvale::backend::Ranking;

std::string Id(std::size_t n) {
  return std::to_string(100000000 + n) + "-0000-4000-8000-000000000000";
}

void RankUpdateAndLookup(benchmark::State& state) {
  const auto players = static_cast<std::size_t>(state.range(0));
  std::mt19937_64 random(7);
  Ranking ranking;
  for (std::size_t i = 0; i < players; ++i)
    ranking.Update(Id(i), std::to_string(random() % 1'000'000'000'000ULL));
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < 4096; ++i)
    ids.push_back(Id(random() % players));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& id = ids[i++ % ids.size()];
    ranking.Update(id, std::to_string(random() % 1'000'000'000'000ULL));
    benchmark::DoNotOptimize(ranking.PositionOf(id));
  }
}
BENCHMARK(RankUpdateAndLookup)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
