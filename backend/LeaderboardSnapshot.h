#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quenvale::backend {

class GameServer;
class ServerClock;
struct PlayerRow;

// One row of a public list: what anyone may see of a player or a country, and no identifier.
struct BoardEntry {
  std::string name;     // as ranked; a country's name for the countries list
  std::string country;  // a code of the country table ("UNKNOWN" included)
  std::string score;    // canonical whole number
};

// One list in ranking order, with an index by name for the search.
class BoardList {
 public:
  BoardList() = default;
  // Entries are shared, never changed, between the snapshots that hold them.
  explicit BoardList(std::vector<std::shared_ptr<const BoardEntry>> entries);
  explicit BoardList(const std::vector<BoardEntry>& entries);

  const BoardEntry& At(std::size_t place) const { return *entries_[place]; }
  std::size_t Size() const { return entries_.size(); }
  // The 0-based places of the entries named exactly name, best first, at most max of them.
  std::vector<std::size_t> PlacesOf(std::string_view name, std::size_t max) const;

 private:
  std::vector<std::shared_ptr<const BoardEntry>> entries_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byName_;  // (hash of the name, place), sorted
};

enum class BoardKind { kPlayers, kCountries, kRound };

// The running round as the operator set it.
struct RoundState {
  std::int32_t number = -1;  // -1: no round was ever started
  std::int64_t endMillis = -1;
  std::string text;
  bool running = false;  // when the snapshot was taken
};

// An answer made from a snapshot: its text, and where the live countdown goes into it (npos: nowhere), as
// the one part of a page that changes between snapshots.
struct RenderedAnswer {
  std::string body;
  std::size_t countdownAt = std::string::npos;
};

// The three public lists as they stood at one moment; never changed once made, so any number of readers
// share it without a lock. Rendered answers are kept with it, so a crowd asking for the same page costs one
// rendering per snapshot.
class LeaderboardSnapshot {
 public:
  LeaderboardSnapshot(BoardList players, BoardList countries, BoardList round, RoundState roundState,
                      std::int64_t takenMillis);

  const BoardList& List(BoardKind kind) const;
  const RoundState& Round() const { return round_; }
  std::int64_t TakenMillis() const { return takenMillis_; }

  // The answer kept under key, made by make on the first ask. Only a bounded number is kept; past that
  // each ask makes its own.
  template <typename Make>
  std::shared_ptr<const RenderedAnswer> Rendered(const std::string& key, Make make) const {
    {
      std::lock_guard lock(renderedMutex_);
      if (auto it = rendered_.find(key); it != rendered_.end())
        return it->second;
    }
    auto made = std::make_shared<const RenderedAnswer>(make());
    std::lock_guard lock(renderedMutex_);
    if (rendered_.size() < kMaxRendered)
      rendered_.emplace(key, made);
    return made;
  }

 private:
  static constexpr std::size_t kMaxRendered = 512;

  BoardList players_;
  BoardList countries_;
  BoardList roundList_;
  RoundState round_;
  std::int64_t takenMillis_;
  mutable std::mutex renderedMutex_;
  mutable std::unordered_map<std::string, std::shared_ptr<const RenderedAnswer>> rendered_;
};

// The web rankings' own copy of what the lists need of each player, brought up to date from the players the
// game server noted as changed: the copy under its shared lock costs the changes since the last one, not
// the players, and the lists are put in order after the lock is let go. One thread at a time.
class LeaderboardMirror {
 public:
  explicit LeaderboardMirror(const GameServer& game) : game_(game) {}
  ~LeaderboardMirror();
  LeaderboardMirror(const LeaderboardMirror&) = delete;
  LeaderboardMirror& operator=(const LeaderboardMirror&) = delete;

  std::shared_ptr<const LeaderboardSnapshot> Take(std::int64_t now);

 private:
  // A player's entries as the lists show them, made anew only when they change, so that making the lists
  // copies no text.
  struct Row {
    std::string id;  // breaks ties only; never leaves the mirror
    std::shared_ptr<const BoardEntry> player;
    std::shared_ptr<const BoardEntry> round;
    std::int32_t eventRound = -1;
    bool flagged = false;
  };
  void Update(const PlayerRow& row);

  const GameServer& game_;
  std::unordered_map<const PlayerRow*, Row> rows_;
};

// Keeps a recent snapshot of the game server's lists: taken again at most once a period, on a thread of
// its own and only while someone reads, so readers cost the upload path one copy of the changed players
// under the shared lock a period and never a wait of their own.
class LeaderboardSnapshots {
 public:
  LeaderboardSnapshots(const GameServer& game, const ServerClock& clock,
                       std::chrono::milliseconds period = std::chrono::seconds(1));
  ~LeaderboardSnapshots();
  LeaderboardSnapshots(const LeaderboardSnapshots&) = delete;
  LeaderboardSnapshots& operator=(const LeaderboardSnapshots&) = delete;

  // The latest snapshot; the first ask, or one after a long quiet, takes it on the asking thread.
  std::shared_ptr<const LeaderboardSnapshot> Current();

 private:
  void Loop(std::stop_token stop);
  void Refresh();

  const GameServer& game_;
  const ServerClock& clock_;
  const std::chrono::milliseconds period_;
  std::mutex refreshMutex_;  // one taker at a time; guards mirror_
  LeaderboardMirror mirror_;
  std::mutex currentMutex_;
  std::shared_ptr<const LeaderboardSnapshot> current_;
  std::chrono::steady_clock::time_point takenAt_;
  std::atomic<bool> wanted_{false};
  std::mutex waitMutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: stopped before the rest goes
};

}  // namespace quenvale::backend
