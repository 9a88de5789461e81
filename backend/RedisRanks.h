#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace quenvale::backend {

struct PlayerRow;

// The rankings that several servers share: Redis sorted sets, one of every ranked player and one of the
// running round's. Every member has the same score, so a set orders its members as text; a member is
// written so that its text order is the players' order, best first: the total's digit count (counted
// down from the longest total), its digits (each counted down from 9), then the identifier, the country
// and the name. A hash beside each set keeps every player's current member with the row version it came
// from, and one script swaps a member only for a newer version, so two servers writing the same player
// leave the later row. Redis holds nothing the database does not: it is rebuilt from there.
class RedisRanks {
 public:
  struct Entry {
    std::string id;
    std::string score;
    std::string country;
    std::string name;
  };

  // Connects to redis://HOST:PORT[/DB]; throws std::runtime_error when it cannot.
  explicit RedisRanks(const std::string& url);
  ~RedisRanks();
  RedisRanks(const RedisRanks&) = delete;
  RedisRanks& operator=(const RedisRanks&) = delete;

  // Puts each row where it now ranks (or takes it out when flagged), in the players' set and in the set
  // of round (when the row has joined it; -1 for none), for rows of versions newer than those placed.
  void Place(const std::vector<const PlayerRow*>& rows, const std::vector<std::int64_t>& versions,
             std::int32_t round);
  // Positions (0 best) in the players' set, one per identifier; nothing for one not ranked.
  std::vector<std::optional<std::size_t>> Positions(const std::vector<std::string>& ids);
  // The n best of the players' set (round -1) or of a round's.
  std::vector<Entry> Top(std::int32_t round, std::size_t n);
  // A player's position and entry in the players' set or a round's.
  std::optional<std::pair<std::size_t, Entry>> Find(std::int32_t round, const std::string& id);
  std::size_t Count(std::int32_t round);

  // Whether the sets were built since Redis last started empty; Rebuild clears them and places rows
  // (versions beside them), then marks them built.
  bool Built();
  void Rebuild(const std::vector<PlayerRow>& rows, const std::vector<std::int64_t>& versions,
               std::int32_t round);
  // Whether the caller may rebuild now: one server at a time, for at most a minute.
  bool TakeRebuild();

  // The member text of a total and an identifier (its order is the ranking's); and back.
  static std::string Member(std::string_view total, std::string_view id, std::string_view country,
                            std::string_view name);
  static std::optional<Entry> FromMember(std::string_view member);

 private:
  redisContext* Context();  // connected, connecting again after a failure
  std::string url_;
  std::string host_;
  int port_ = 6379;
  int db_ = 0;
  std::mutex mutex_;  // one command at a time on the connection
  redisContext* context_ = nullptr;
};

}  // namespace quenvale::backend
