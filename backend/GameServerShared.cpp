// The parts of the game server that use the ranks several servers share in Redis.

#include <cstdio>

#include "backend/GameServer.h"
#include "wire/Country.h"

namespace quenvale::backend {

namespace {

// Caps what SharedList asks of Redis; SharedRegions sends every country sum it holds.
constexpr std::size_t kListLength = 100;
// How often the writer looks whether Redis lost the sets and reads the country sums again.
constexpr auto kSharedLook = std::chrono::milliseconds(200);

}  // namespace

// Looks at most once in 200 ms: a call that comes sooner returns at once, without flushing either.
void GameServer::TendShared() {
  const auto now = std::chrono::steady_clock::now();
  if (now - sharedLooked_ < kSharedLook)
    return;
  // Set before the work, so a look that fails also waits the full interval before it is tried
  // again.
  sharedLooked_ = now;
  try {
    if (!shared_->Built() && shared_->TakeRebuild()) {
      // Redis started empty: every row as the store now holds it, this server's copy brought up to date.
      std::vector<PlayerRow> rows = storage_->LoadPlayers();
      // versions[i] belongs to rows[i]; both go to Rebuild as a pair, so neither may be reordered
      // alone.
      std::vector<std::int64_t> versions;
      for (const PlayerRow& row : rows)
        versions.push_back(storage_->RowVersion(row.id));
      std::int32_t round = -1;
      {
        // Scoped to the copy of the round: this thread asks for the same mutex uniquely below and
        // would deadlock if it still held it shared.
        std::shared_lock lock(stateMutex_);
        round = settings_.roundNumber;
      }
      // Redis comes first: if Rebuild throws, neither this server's rows nor sharedPending_ have
      // been touched.
      shared_->Rebuild(rows, versions, round);
      std::unique_lock lock(stateMutex_);
      Adopt(rows);
      // The rebuild carried every stored row, so the players still pending need no placing of
      // their own.
      sharedPending_.clear();
      if (!versions.empty())
        std::fprintf(stderr, "the shared ranks were rebuilt from %zu stored players\n", versions.size());
    }
    ReadCountrySums();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tending the shared ranks failed: %s\n", error.what());
  }
  FlushShared();
}

// Queries the store before taking the unique lock, so readers wait for the move alone and not for
// the query.
void GameServer::ReadCountrySums() {
  std::vector<std::pair<std::string, std::string>> sums = storage_->CountrySums();
  std::unique_lock lock(stateMutex_);
  sharedCountries_ = std::move(sums);
}

// Versions are read afresh on each try and paired by index with the pending rows.
bool GameServer::FlushShared() {
  if (sharedPending_.empty())
    return true;
  std::vector<std::int64_t> versions;
  versions.reserve(sharedPending_.size());
  for (const PlayerRow* row : sharedPending_)
    versions.push_back(storage_->RowVersion(row->id));
  std::int32_t round = -1;
  {
    std::shared_lock lock(stateMutex_);
    round = settings_.roundNumber;
  }
  try {
    // The rows are read without the lock: only this thread writes them.
    shared_->Place(sharedPending_, versions, round);
    // Cleared only once Place has returned: when it throws, the same players stay listed for the
    // next flush.
    sharedPending_.clear();
    // The sums moved with the rows: an answered upload is counted in this server's regions list.
    ReadCountrySums();
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "placing %zu players in the shared ranks failed: %s\n", sharedPending_.size(),
                 error.what());
    return false;
  }
}

// positions is replaced only on success; on false the caller's vector is as it was.
bool GameServer::SharedPositions(const std::vector<std::string>& ids,
                                 std::vector<std::optional<std::size_t>>& positions) {
  try {
    positions = shared_->Positions(ids);
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "reading ranks from the shared ranks failed: %s\n", error.what());
    return false;
  }
}

Reply GameServer::SharedList(const std::string& id, LeaderboardResponse answer,
                             std::shared_lock<std::shared_mutex>& lock) const {
  // The settings are read while the caller's lock still holds. It is let go before Redis is asked,
  // so a slow answer there does not keep the writer from the state. Round 7 of an event asks for
  // Top(7, 100), the overall list for Top(-1, 100).
  const bool event = answer.ResponseType == kEventList;
  const std::int32_t round = event ? settings_.roundNumber : -1;
  lock.unlock();
  // Round -1 selects the overall list, so without this return an event list between rounds would
  // be filled with overall ranks.
  if (event && round < 0)
    return Reply{200, WriteLeaderboardResponse(answer)};
  try {
    for (RedisRanks::Entry& entry : shared_->Top(round, kListLength)) {
      answer.PlayerNames.push_back(std::move(entry.name));
      answer.PlayerScores.push_back(std::move(entry.score));
      answer.PlayerCountryCodes.push_back(std::move(entry.country));
    }
    // Asked separately from Top, so a player below the first 100 still gets a rank; one not found
    // keeps the PlayerRank the caller set.
    if (const auto own = shared_->Find(round, id)) {
      answer.PlayerRank = static_cast<std::int32_t>(own->first);
      if (event)
        answer.SXPlayerScore = own->second.score;
    }
  } catch (const std::exception&) {
    return Reply{503, "ranks unavailable"};
  }
  return Reply{200, WriteLeaderboardResponse(answer)};
}

Reply GameServer::SharedRegions(const std::string& id, LeaderboardResponse answer,
                                std::shared_lock<std::shared_mutex>& lock) const {
  // A copy, because the writer may replace sharedCountries_ as soon as the lock is gone.
  const std::vector<std::pair<std::string, std::string>> sums = sharedCountries_;
  lock.unlock();
  std::string country;
  try {
    if (const auto own = shared_->Find(-1, id))
      country = own->second.country;
  } catch (const std::exception&) {
    return Reply{503, "ranks unavailable"};
  }
  // The rank is taken before the push, so it counts from zero: the player's country in third place
  // gives 2.
  for (const auto& [code, sum] : sums) {
    if (code == country)
      answer.PlayerRank = static_cast<std::int32_t>(answer.PlayerCountryCodes.size());
    answer.PlayerNames.push_back(Country::NameOfCode(code));
    answer.PlayerScores.push_back(sum);
    answer.PlayerCountryCodes.push_back(code);
  }
  return Reply{200, WriteLeaderboardResponse(answer)};
}

}  // namespace quenvale::backend
