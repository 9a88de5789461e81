/*
 * Turns the game's live tables into ranked lists that readers can use without the game's locks.
 * The mirror copies changed rows under those locks; Take then sorts and builds a
 * LeaderboardSnapshot after releasing them. LeaderboardSnapshots holds the current one, which
 * Current hands out and Refresh replaces, called by the thread or by a reader who finds it too
 * old. Entries are shared between the mirror and the snapshots, so they are replaced and not
 * edited.
 */
#include "backend/LeaderboardSnapshot.h"

#include <algorithm>
#include <shared_mutex>
#include <utility>

#include "backend/GameServer.h"
#include "wire/Country.h"

namespace quenvale::backend {

namespace {

// The most decimal digits that fit in 64 bits whatever they are; 20 nines would overflow.
constexpr std::size_t kLeadDigits = 19;

// A ranked entry while a list is put in order, pointing at the texts it is made from. The score's length
// and its first 19 digits as an integer decide nearly every comparison; the rest of the digits, then the
// identifier (the rankings' own tie order: higher score, then lower identifier) decide the others. The
// identifier is dropped when the list is made.
struct Ranked {
  std::uint64_t lead;
  std::size_t length;
  // Both pointers refer to objects of the caller, which must stay in place until InOrder returns.
  const std::string* id;
  const std::shared_ptr<const BoardEntry>* entry;
};

// A short score is filled up with zeros on the right: 250 becomes 250 and 16 zeros, and the length
// tells it from 2500. The order holds for plain digits without leading zeros; % 10 keeps any other
// byte to a single digit.
Ranked MakeRanked(const std::shared_ptr<const BoardEntry>& entry, const std::string& id) {
  const std::string& score = entry->score;
  std::uint64_t lead = 0;
  for (std::size_t i = 0; i < kLeadDigits; ++i)
    lead = lead * 10 + (i < score.size() ? static_cast<std::uint64_t>(score[i] - '0') % 10 : 0);
  return Ranked{lead, score.size(), &id, &entry};
}

BoardList InOrder(std::vector<Ranked> ranked) {
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    // The longer score is the larger: 1000 goes before 999, although its lead is smaller.
    if (a.length != b.length)
      return a.length > b.length;
    if (a.lead != b.lead)
      return a.lead > b.lead;
    // Up to 19 digits the lead is the whole score. Beyond that the lengths are equal here, so
    // comparing the remaining digits as text orders them as numbers.
    if (a.length > kLeadDigits) {
      const int order =
          (*a.entry)->score.compare(kLeadDigits, std::string::npos, (*b.entry)->score, kLeadDigits);
      if (order != 0)
        return order > 0;
    }
    // std::sort does not keep equal elements in order, so without this tied entries could swap
    // places between snapshots.
    return *a.id < *b.id;
  });
  std::vector<std::shared_ptr<const BoardEntry>> entries;
  entries.reserve(ranked.size());
  for (const Ranked& r : ranked)
    entries.push_back(*r.entry);
  return BoardList(std::move(entries));
}

std::uint64_t NameHash(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

}  // namespace

// entries must already be in rank order, as an index is a place. byName_ holds sorted pairs of
// name hash and place, so a name is found by binary search.
BoardList::BoardList(std::vector<std::shared_ptr<const BoardEntry>> entries) : entries_(std::move(entries)) {
  byName_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i)
    byName_.emplace_back(NameHash(entries_[i]->name), static_cast<std::uint32_t>(i));
  std::sort(byName_.begin(), byName_.end());
}

BoardList::BoardList(const std::vector<BoardEntry>& entries)
    : BoardList([&] {
        std::vector<std::shared_ptr<const BoardEntry>> shared;
        for (const BoardEntry& entry : entries)
          shared.push_back(std::make_shared<const BoardEntry>(entry));
        return shared;
      }()) {}

std::vector<std::size_t> BoardList::PlacesOf(std::string_view name, std::size_t max) const {
  const std::uint64_t hash = NameHash(name);
  std::vector<std::size_t> places;
  // Place 0 is the lowest pair a hash can have, so the search lands on its first one. Places then
  // rise, and the best ranked are kept when max cuts the list. Different names can share a hash,
  // so the name itself is compared too.
  for (auto it = std::lower_bound(byName_.begin(), byName_.end(), std::make_pair(hash, std::uint32_t{0}));
       it != byName_.end() && it->first == hash && places.size() < max; ++it) {
    if (entries_[it->second]->name == name)
      places.push_back(it->second);
  }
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

// The caller holds the game's stateMutex_. A changed row gets a new entry because older snapshots
// may still share the old one; an unchanged row keeps its entry and costs no copy.
void LeaderboardMirror::Update(const PlayerRow& row) {
  auto [it, added] = rows_.try_emplace(&row);
  Row& copy = it->second;
  if (added)
    copy.id = row.id;  // a player's identifier never changes
  auto same = [&](const std::shared_ptr<const BoardEntry>& entry, const std::string& score) {
    return entry && entry->score == score && entry->name == row.name && entry->country == row.country;
  };
  if (!same(copy.player, row.total))
    copy.player = std::make_shared<const BoardEntry>(BoardEntry{row.name, row.country, row.total});
  // An entry of an earlier round may stay behind here; Take leaves it out by comparing eventRound
  // with the current number.
  if (row.eventRound >= 0 && !same(copy.round, row.eventScore))
    copy.round = std::make_shared<const BoardEntry>(BoardEntry{row.name, row.country, row.eventScore});
  copy.eventRound = row.eventRound;
  copy.flagged = row.flagged;
}

LeaderboardMirror::~LeaderboardMirror() {
  std::lock_guard lock(game_.publicMutex_);
  if (game_.publicReader_ == this) {
    game_.publicReader_ = nullptr;
    game_.publicAllChanged_ = true;  // the next reader starts from all players
    game_.publicChanged_ = {};
  }
}

std::shared_ptr<const LeaderboardSnapshot> LeaderboardMirror::Take(std::int64_t now) {
  const GameServer& game = game_;
  std::vector<const PlayerRow*> changed;
  bool all = true;
  {
    // Noted after this are read next time; a row noted now but changed again before the copy below is
    // copied as it then stands, which is newer still.
    std::lock_guard lock(game.publicMutex_);
    // Changes are noted for one reader. A second mirror finds the place taken, leaves all at true
    // and copies every row each time.
    if (game.publicReader_ == nullptr)
      game.publicReader_ = this;
    if (game.publicReader_ == this) {
      changed.swap(game.publicChanged_);
      all = game.publicAllChanged_;
      game.publicAllChanged_ = false;
    }
  }
  std::vector<std::pair<std::string, std::string>> sums;  // code, sum
  RoundState state;
  {
    // Round, countries and rows are copied under one shared lock, so they belong to the same
    // moment. The sorting waits until it is released, so the game's writers are not held up by it.
    std::shared_lock lock(game.stateMutex_);
    state.number = game.settings_.roundNumber;
    state.endMillis = game.settings_.roundEndMillis;
    state.text = game.settings_.roundText;
    state.running = game.RoundRunning(now);
    for (const auto& [code, sum] : game.countries_)
      sums.emplace_back(code, sum.get_str());
    if (all) {
      // Cleared first, so that rows the game no longer has do not linger.
      rows_.clear();
      rows_.reserve(game.players_.size());
      for (const auto& [id, row] : game.players_)
        Update(row);
    } else {
      for (const PlayerRow* row : changed)
        Update(*row);
    }
  }

  std::vector<Ranked> players;
  std::vector<Ranked> round;
  players.reserve(rows_.size());
  for (const auto& [key, row] : rows_) {
    if (row.flagged)
      continue;
    players.push_back(MakeRanked(row.player, row.id));
    if (state.number >= 0 && row.eventRound == state.number && row.round)
      round.push_back(MakeRanked(row.round, row.id));
  }
  // Countries in the order the game's list has them: the larger sum first, then the code.
  std::vector<std::shared_ptr<const BoardEntry>> countryEntries;
  for (auto& [code, sum] : sums) {
    if (Country::IndexOfCode(code) >= 0)
      countryEntries.push_back(std::make_shared<const BoardEntry>(BoardEntry{
          code == "UNKNOWN" ? std::string("Unknown") : Country::NameOfCode(code), code, std::move(sum)}));
  }
  std::vector<Ranked> countries;
  // A loop of its own, since Ranked points into countryEntries and a growing vector would move its
  // elements.
  for (const auto& entry : countryEntries)
    countries.push_back(MakeRanked(entry, entry->country));
  return std::make_shared<const LeaderboardSnapshot>(InOrder(std::move(players)),
                                                     InOrder(std::move(countries)), InOrder(std::move(round)),
                                                     std::move(state), now);
}

LeaderboardSnapshots::LeaderboardSnapshots(const GameServer& game, const ServerClock& clock,
                                           std::chrono::milliseconds period)
    : game_(game), clock_(clock), period_(period), mirror_(game) {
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

// refreshMutex_ lets one Take run at a time, which the mirror's rows need, having no lock of their
// own. A reader who finds it busy goes on with the snapshot at hand.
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
  // Noted before the copy, so the time Take needs counts toward the snapshot's age.
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<const LeaderboardSnapshot> taken = mirror_.Take(clock_.NowMillis());
  std::lock_guard lock(currentMutex_);
  current_ = std::move(taken);
  takenAt_ = started;
}

void LeaderboardSnapshots::Loop(std::stop_token stop) {
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(waitMutex_);
      // Ends after period_ or on a stop request; the false predicate keeps other wake-ups from
      // cutting the wait short.
      wake_.wait_for(lock, stop, period_, [] { return false; });
    }
    if (stop.stop_requested())
      return;
    // Reads and clears the flag in one step. If no reader has come since the last pass, the loop
    // takes nothing and leaves the game's locks alone.
    if (wanted_.exchange(false, std::memory_order_relaxed))
      Refresh();
  }
}

}  // namespace quenvale::backend
