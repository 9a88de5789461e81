#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gmpxx.h>

#include "backend/LevelPrices.h"
#include "backend/Plausibility.h"
#include "backend/Ranking.h"
#include "backend/Storage.h"
#include "wire/Integrity.h"
#include "wire/PlayerNameRules.h"
#include "wire/Records.h"

namespace quenvale::backend {

// The server's clock: the system clock in milliseconds, plus what a test has advanced it by.
class ServerClock {
 public:
  std::int64_t NowMillis() const;
  void Advance(std::int64_t millis) { offset_ += millis; }

 private:
  std::atomic<std::int64_t> offset_{0};
};

// An answer: HTTP status and body (JSON for 200, a short plain text otherwise).
struct Reply {
  int status = 200;
  std::string body;
};

// "#1,234" for position 1233.
std::string LiveRankText(std::size_t position);
// Compares dot-separated version numbers ("1.10" > "1.9"); a part that is not a number counts as 0.
int CompareVersions(std::string_view a, std::string_view b);

// The game's server without its transport: reads the request records, answers them, keeps the players in
// storage and the rankings in memory. Answers to reads come at once from any thread; an upload is
// answered from the one writer thread once its row is durable, after which its rank moves.
class GameServer {
 public:
  // newIdentitiesPerHour bounds the identities one client address may create in an hour (0: unbounded).
  GameServer(std::unique_ptr<IStorage> storage, IntegrityConstants integrity, BadWordCheck containsBadWord,
             ServerClock& clock, std::size_t newIdentitiesPerHour = 0);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  Reply GetBalance(std::string_view body) const;
  Reply GetLeaderboard(std::string_view body) const;
  // client is the address the upload came from. done is called exactly once, on the writer thread or
  // (for a refused body) at once.
  void UploadSave(std::string_view body, std::string client, std::function<void(Reply)> done);

  std::size_t PlayerCount() const;

 private:
  struct Upload {
    PlayerRow row;  // the fields the packet sets; the rest is filled on the writer thread
    std::vector<std::int32_t> levels;
    std::int32_t eventCounter = -1;
    bool affordable = true;  // the levels cost no more than the total
    std::string client;
    std::function<void(Reply)> done;
  };
  // The new identities one client address created in the hour from start.
  struct IdentityWindow {
    std::int64_t start = 0;
    std::size_t count = 0;
  };

  void WriterLoop(std::stop_token stop);
  void WriteBatch(std::deque<Upload>& batch);
  // The rows the batch leaves, from the players and settings as the server now holds them; refused marks
  // the uploads of new identities beyond their address's hourly bound, newPerClient counts the others.
  std::vector<PlayerRow> Decide(const std::deque<Upload>& batch, std::int64_t now,
                                std::vector<bool>& requiredUpdate, std::vector<bool>& refused,
                                std::unordered_map<std::string, std::size_t>& newPerClient) const;
  // Whether a join shows the client's reset (a newcomer's: a first total it could have earned afresh).
  bool ShowsReset(const Upload& upload, const PlayerRow* before, const mpz_class& total,
                  std::int64_t elapsed) const;
  bool MayCreateIdentity(const std::string& client, std::int64_t now, std::size_t pending) const;
  void CountIdentities(const std::unordered_map<std::string, std::size_t>& newPerClient, std::int64_t now);
  void RememberServed(const std::string& balanceText);
  void ReadOperatorChanges();
  void ReloadSettings();
  void ReloadFlags();
  void Place(const PlayerRow& row, const PlayerRow* before);  // moves a player in the rankings
  bool RoundRunning(std::int64_t now) const;

  std::unique_ptr<IStorage> storage_;  // writer thread only (and the constructor)
  const IntegrityConstants integrity_;
  const BadWordCheck containsBadWord_;
  ServerClock& clock_;

  mutable std::shared_mutex stateMutex_;  // guards everything below; the writer alone takes it to write
  std::unordered_map<std::string, PlayerRow> players_;
  Ranking global_;
  Ranking event_;
  std::map<std::string, mpz_class> countries_;
  Settings settings_;
  std::string balanceText_;
  std::optional<PlausibilityBound> bound_;
  std::shared_ptr<const LevelPrices> prices_;  // over every balance served; read by the network threads
  std::size_t shopItems_ = 0;                  // the levels an upload holds: one per shop item

  // The writer thread's own.
  std::vector<std::string> served_;
  const std::size_t newIdentitiesPerHour_;
  std::unordered_map<std::string, IdentityWindow> identityWindows_;

  std::mutex queueMutex_;
  std::condition_variable_any queueReady_;
  std::deque<Upload> queue_;
  std::jthread writer_;  // last: stopped and joined before the state goes
};

}  // namespace quenvale::backend
