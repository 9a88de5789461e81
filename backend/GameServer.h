#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gmpxx.h>

#include "backend/KeyCheck.h"
#include "backend/LevelPrices.h"
#include "backend/Metrics.h"
#include "backend/Plausibility.h"
#include "backend/PlayerKeys.h"
#include "backend/Ranking.h"
#include "backend/RedisRanks.h"
#include "backend/Storage.h"
#include "wire/Integrity.h"
#include "wire/PlayerNameRules.h"
#include "wire/Records.h"

namespace quenvale::backend {

class LeaderboardMirror;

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

// The most an upload's fields may hold, so that a row, in memory and on disk, has a bounded size: an
// upload beyond any of them is refused with 400. Each is far above what the game sends.
struct RowLimits {
  static constexpr std::size_t kLevels = 64;          // entries of CurrentToiletPaperPerSecond (41 today)
  static constexpr std::size_t kNameBytes = 64;       // the name field keeps 13 characters
  static constexpr std::size_t kVersionBytes = 32;    // VersionCode, PlatformName
  static constexpr std::size_t kDeviceIdBytes = 128;  // UniqueDeviceID, never stored
  static constexpr std::size_t kProductionBytes = 2 * kMaxTotalDigits + 1;  // a fraction of two totals
};

// The field of state beyond its limit, or null when none is.
const char* OversizeField(const GameState& state);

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
             ServerClock& clock, std::size_t newIdentitiesPerHour = 0,
             std::unique_ptr<RedisRanks> shared = nullptr);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  Reply GetBalance(std::string_view body) const;
  Reply GetLeaderboard(std::string_view body) const;
  // playerKey is the key the upload presents ("" for none): an identity holding a key is updated only by
  // uploads that present it, and is refused with 401 otherwise. client is the address the upload came
  // from. done is called exactly once, on the writer thread or (for a refused body) at once.
  void UploadSave(std::string_view body, std::string_view playerKey, std::string client,
                  std::function<void(Reply)> done);

  std::size_t PlayerCount() const;
  std::size_t FlaggedCount() const;
  // The counts for the operator's monitoring; the transport records its requests there.
  ServerMetrics& Metrics() { return metrics_; }

  // The web rankings' copy of the lists: reads the state under the shared lock, and what changed.
  friend class LeaderboardMirror;

  // Called once, on the writer thread, when the store would no longer keep what is answered (its file
  // deleted or replaced), with why; from then on every request is answered 503. Set before serving.
  void OnStoreLost(std::function<void(const std::string& why)> lost);

 private:
  struct Upload {
    PlayerRow row;  // the fields the packet sets; the rest is filled on the writer thread
    std::vector<std::int32_t> levels;
    std::int32_t eventCounter = -1;
    std::string playerKey;   // as presented
    bool affordable = true;  // the levels cost no more than the total
    std::string client;
    std::function<void(Reply)> done;
  };
  // The new identities one client address created in the hour from start.
  struct IdentityWindow {
    std::int64_t start = 0;
    std::size_t count = 0;
  };

  void WriterLoop();
  void WriteBatch(std::deque<Upload>& batch);
  // Commits the batch's rows, deciding them again while the operator changes the store; false when the
  // store failed, which starts or lengthens the back-off.
  bool Commit(const std::deque<Upload>& batch, std::int64_t now, std::vector<PlayerRow>& rows,
              std::vector<bool>& requiredUpdate, std::vector<KeyVerdict>& keys, std::vector<bool>& refused,
              std::unordered_map<std::string, std::size_t>& newPerClient);
  bool BackingOff() const;
  bool StoreLost();  // looks at the store's file once more
  // The rows the batch leaves, from the players and settings as the server now holds them. keys holds
  // each upload's key verdict; refused marks the uploads of new identities beyond their address's hourly
  // bound, newPerClient counts the others.
  std::vector<PlayerRow> Decide(const std::deque<Upload>& batch, std::int64_t now,
                                std::vector<bool>& requiredUpdate, std::vector<KeyVerdict>& keys,
                                std::vector<bool>& refused,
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
  // What Place needs of a player's row before it changed.
  struct Standing {
    bool flagged = false;
    std::string country;
    std::string total;
  };
  void Place(const PlayerRow& row, const Standing* before);  // moves a player in the rankings
  // Puts rows in place of what the server held of those players; under the state's unique lock.
  void Adopt(std::vector<PlayerRow>& rows);
  // The shared ranks (writer thread): rebuilt from the store when Redis lost them, the country sums
  // read again; the players placed since the last flush put there. False when Redis failed.
  void TendShared();
  bool FlushShared();
  void ReadCountrySums();
  bool SharedPositions(const std::vector<std::string>& ids,
                       std::vector<std::optional<std::size_t>>& positions);
  // The lists from the shared ranks; called with the state's shared lock, which they let go.
  Reply SharedList(const std::string& id, LeaderboardResponse answer,
                   std::shared_lock<std::shared_mutex>& lock) const;
  Reply SharedRegions(const std::string& id, LeaderboardResponse answer,
                      std::shared_lock<std::shared_mutex>& lock) const;
  bool RoundRunning(std::int64_t now) const;
  // Tells the web rankings' copy that row (a value of players_) moved; under the state's unique lock.
  void NotePublicChange(const PlayerRow& row);

  ServerMetrics metrics_;
  std::unique_ptr<IStorage> storage_;  // writer thread only (and the constructor)
  // Several servers' ranks in Redis, or none (the in-memory ranks answer); thread-safe.
  std::unique_ptr<RedisRanks> shared_;
  std::vector<const PlayerRow*> sharedPending_;  // placed, not yet in Redis (writer thread)
  std::chrono::steady_clock::time_point sharedLooked_{};
  std::vector<std::pair<std::string, std::string>> sharedCountries_;  // under stateMutex_
  const IntegrityConstants integrity_;
  const BadWordCheck containsBadWord_;
  ServerClock& clock_;
  const PlayerKeys keys_;
  mutable std::mt19937 nameNumbers_{std::random_device{}()};  // writer thread only

  mutable std::shared_mutex stateMutex_;  // guards everything below; the writer alone takes it to write
  // Without what is only ever written (Held): levels, production, version and platform stay in the store.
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

  // The players placed since the web rankings' copy last read them, or all of them (at start, when its
  // reader went, or when more were noted than there are players). Rows are never erased from players_, so
  // the pointers stay good; the copy reads them under the shared lock. The list has one reader, the first
  // copy to ask; any other copies all players each time.
  mutable std::mutex publicMutex_;
  mutable std::vector<const PlayerRow*> publicChanged_;
  mutable bool publicAllChanged_ = true;
  mutable const void* publicReader_ = nullptr;

  // After a failed commit uploads are answered 503 until retryAt_, each failure doubling the wait
  // (writer thread only).
  std::chrono::steady_clock::time_point retryAt_{};
  std::chrono::milliseconds retryDelay_{0};
  std::size_t failedCommits_ = 0;
  std::atomic<bool> storeLost_{false};
  // What the writer committed, told on stopping: how many uploads each commit carried.
  std::size_t uploadsWritten_ = 0;
  std::size_t commits_ = 0;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<Upload> queue_;
  // Guarded by queueMutex_: the writer waits for uploads (and is woken only then), the server is stopping.
  bool writerWaiting_ = false;
  bool stopping_ = false;
  std::function<void(const std::string&)> onStoreLost_;  // guarded by queueMutex_
  std::jthread writer_;                                  // last: stopped and joined before the state goes
};

}  // namespace quenvale::backend
