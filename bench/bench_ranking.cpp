// Rank update plus lookup at 10k, 100k and 1M players: the server's ranking (integer keys in unsorted
// leaves) beside a plain order-statistic tree over (score, identifier) strings.

#include <benchmark/benchmark.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/Ranking.h"

namespace {

using quenvale::backend::CompareWholeNumbers;
using quenvale::backend::Ranking;

// libstdc++'s policy-based tree with order statistics, keyed by the full strings.
class StringTreeRanking {
 public:
  void Update(const std::string& id, std::string score) {
    auto [it, inserted] = scores_.try_emplace(id, score);
    if (!inserted) {
      if (it->second == score)
        return;
      tree_.erase(Ranking::Entry{it->second, id});
      it->second = score;
    }
    tree_.insert(Ranking::Entry{std::move(score), id});
  }
  std::optional<std::size_t> PositionOf(const std::string& id) const {
    const auto it = scores_.find(id);
    if (it == scores_.end())
      return std::nullopt;
    return tree_.order_of_key(Ranking::Entry{it->second, id});
  }

 private:
  struct Better {
    bool operator()(const Ranking::Entry& a, const Ranking::Entry& b) const {
      const int order = CompareWholeNumbers(a.score, b.score);
      return order != 0 ? order > 0 : a.id < b.id;
    }
  };
  __gnu_pbds::tree<Ranking::Entry, __gnu_pbds::null_type, Better, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      tree_;
  std::unordered_map<std::string, std::string> scores_;
};

std::string Id(std::size_t n) {
  return std::to_string(100000000 + n) + "-0000-4000-8000-000000000000";
}

// Totals of 12 digits, or of 42 digits whose first 30 are shared, so that the compact key's leading
// integer ties and its later ones decide (a total of up to 43 digits is held in the key alone).
std::string Score(std::mt19937_64& random, bool longTotals) {
  std::string digits = std::to_string(random() % 1'000'000'000'000ULL);
  return longTotals ? "314159265358979323846264338327" + std::string(12 - digits.size(), '0') + digits
                    : digits;
}

template <typename R>
void RankUpdateAndLookup(benchmark::State& state) {
  const auto players = static_cast<std::size_t>(state.range(0));
  const bool longTotals = state.range(1) != 0;
  std::mt19937_64 random(7);
  R ranking;
  for (std::size_t i = 0; i < players; ++i)
    ranking.Update(Id(i), Score(random, longTotals));
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < 4096; ++i)
    ids.push_back(Id(random() % players));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& id = ids[i++ % ids.size()];
    ranking.Update(id, Score(random, longTotals));
    benchmark::DoNotOptimize(ranking.PositionOf(id));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int longTotals : {0, 1}) {
    for (const int players : {10'000, 100'000, 1'000'000})
      b->Args({players, longTotals});
  }
  b->ArgNames({"players", "long"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK_TEMPLATE(RankUpdateAndLookup, Ranking)->Apply(Sizes);
BENCHMARK_TEMPLATE(RankUpdateAndLookup, StringTreeRanking)->Apply(Sizes);

}  // namespace
