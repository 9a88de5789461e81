#include "backend/LeaderboardSnapshot.h"

#include <algorithm>
#include <shared_mutex>
#include <utility>

#include "backend/GameServer.h"
#include "wire/Country.h"

namespace quenvale::backend {

namespace {

// Whether score a ranks above score b: both canonical whole numbers, so the longer is the larger.
bool Higher(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// A ranked entry while the lists are being put in order: the identifier only breaks ties, as the rankings
// do (higher score, then lower identifier), and is dropped before the list is made. It points at the key
// of the server's player table, which is never changed nor erased once there (players are only added, and
// a rehash moves no keys), so the copy under the lock makes no string of it.
struct Ranked {
  BoardEntry entry;
  const std::string* id;
};

BoardList InOrder(std::vector<Ranked> ranked) {
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.entry.score != b.entry.score)
      return Higher(a.entry.score, b.entry.score);
    return *a.id < *b.id;
  });
  std::vector<BoardEntry> entries;
  entries.reserve(ranked.size());
  for (Ranked& r : ranked)
    entries.push_back(std::move(r.entry));
  return BoardList(std::move(entries));
}

}  // namespace

BoardList::BoardList(std::vector<BoardEntry> entries) : entries_(std::move(entries)) {
  byName_.resize(entries_.size());
  for (std::size_t i = 0; i < byName_.size(); ++i)
    byName_[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(byName_.begin(), byName_.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return entries_[a].name < entries_[b].name; });
}

std::vector<std::size_t> BoardList::PlacesOf(std::string_view name, std::size_t max) const {
  const auto [from, to] =
      std::equal_range(byName_.begin(), byName_.end(), name, [this](const auto& x, const auto& y) {
        auto text = [this](const auto& v) -> std::string_view {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::uint32_t>)
            return entries_[v].name;
          else
            return v;
        };
        return text(x) < text(y);
      });
  std::vector<std::size_t> places;
  for (auto it = from; it != to && places.size() < max; ++it)
    places.push_back(*it);
  return places;
}

LeaderboardSnapshot::LeaderboardSnapshot(BoardList players, BoardList countries, BoardList round,
                                         RoundState roundState, std::int64_t takenMillis)
    : players_(std::move(players)),
      countries_(std::move(countries)),
      roundList_(std::move(round)),
      round_(std::move(roundState)),
      takenMillis_(takenMillis) {}

const BoardList& LeaderboardSnapshot::List(BoardKind kind) const {
  switch (kind) {
    case BoardKind::kCountries:
      return countries_;
    case BoardKind::kRound:
      return roundList_;
    case BoardKind::kPlayers:
      break;
  }
  return players_;
}

std::shared_ptr<const LeaderboardSnapshot> TakeLeaderboardSnapshot(const GameServer& game, std::int64_t now) {
  std::vector<Ranked> players;
  std::vector<Ranked> round;
  std::vector<std::pair<std::string, std::string>> sums;  // code, sum
  round.reserve(1024);
  RoundState state;
  {
    std::shared_lock lock(game.stateMutex_);
    state.number = game.settings_.roundNumber;
    state.endMillis = game.settings_.roundEndMillis;
    state.text = game.settings_.roundText;
    state.running = game.RoundRunning(now);
    players.reserve(game.players_.size());
    for (const auto& [id, row] : game.players_) {
      if (row.flagged)
        continue;
      players.push_back({{row.name, row.country, row.total}, &id});
      if (state.number >= 0 && row.eventRound == state.number)
        round.push_back({{row.name, row.country, row.eventScore}, &id});
    }
    for (const auto& [code, sum] : game.countries_)
      sums.emplace_back(code, sum.get_str());
  }

  // Countries in the order the game's list has them: the larger sum first, then the code.
  std::vector<Ranked> countries;
  for (auto& [code, sum] : sums) {
    if (Country::IndexOfCode(code) < 0)
      continue;
    std::string name = code == "UNKNOWN" ? std::string("Unknown") : Country::NameOfCode(code);
    countries.push_back({{std::move(name), code, std::move(sum)}, &code});
  }
  return std::make_shared<const LeaderboardSnapshot>(InOrder(std::move(players)),
                                                     InOrder(std::move(countries)), InOrder(std::move(round)),
                                                     std::move(state), now);
}

LeaderboardSnapshots::LeaderboardSnapshots(const GameServer& game, const ServerClock& clock,
                                           std::chrono::milliseconds period)
    : game_(game), clock_(clock), period_(period) {
  thread_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
}

LeaderboardSnapshots::~LeaderboardSnapshots() {
  thread_.request_stop();
  wake_.notify_all();
}

std::shared_ptr<const LeaderboardSnapshot> LeaderboardSnapshots::Current() {
  wanted_.store(true, std::memory_order_relaxed);
  {
    std::lock_guard lock(currentMutex_);
    // The thread keeps it fresh while readers come; after a quiet the first reader takes it anew.
    if (current_ && std::chrono::steady_clock::now() - takenAt_ < 2 * period_)
      return current_;
  }
  Refresh();
  std::lock_guard lock(currentMutex_);
  return current_;
}

void LeaderboardSnapshots::Refresh() {
  std::unique_lock refreshing(refreshMutex_, std::try_to_lock);
  if (!refreshing.owns_lock()) {
    // Someone is taking one: a reader waits for it only when there is none yet.
    auto have = [this] {
      std::lock_guard lock(currentMutex_);
      return current_ != nullptr;
    };
    if (have())
      return;
    refreshing.lock();
    if (have())
      return;
  }
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<const LeaderboardSnapshot> taken = TakeLeaderboardSnapshot(game_, clock_.NowMillis());
  std::lock_guard lock(currentMutex_);
  current_ = std::move(taken);
  takenAt_ = started;
}

void LeaderboardSnapshots::Loop(std::stop_token stop) {
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(waitMutex_);
      wake_.wait_for(lock, stop, period_, [] { return false; });
    }
    if (stop.stop_requested())
      return;
    if (wanted_.exchange(false, std::memory_order_relaxed))
      Refresh();
  }
}

}  // namespace quenvale::backend
