/*
 * Keeps the shared rankings in Redis over one hiredis connection, guarded by a mutex. Writes run a
 * script that changes a player's set and hash entries in one step, so the two agree. Reads by
 * player take two steps, the hash for the member text and then the set for its rank, while reads
 * from the top parse the members themselves. A rebuild clears set and hash, places rows in chunks
 * and marks the result built last. Connection and command failures surface as std::runtime_error,
 * and a connection in error is replaced at the next call.
 */
#include "backend/RedisRanks.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>
#include <stdexcept>

#include "backend/Ranking.h"
#include "backend/Storage.h"

namespace quenvale::backend {

namespace {

// Swaps a player's member for a newer row's, or takes it out (an empty member); a removal keeps the
// version, so an older row that arrives later cannot put the player back.
constexpr const char* kPlaceScript = R"(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  local space = string.find(old, ' ', 1, true)
  if tonumber(string.sub(old, 1, space - 1)) > tonumber(ARGV[2]) then return 0 end
  local member = string.sub(old, space + 1)
  if member ~= '' then redis.call('ZREM', KEYS[1], member) end
end
if ARGV[3] ~= '' then redis.call('ZADD', KEYS[1], 0, ARGV[3]) end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. ' ' .. ARGV[3])
return 1
)";

constexpr std::size_t kCountWidth = 4;  // kMaxTotalDigits written in this many digits
constexpr const char* kBuiltKey = "quenvale:built";
constexpr const char* kRebuildKey = "quenvale:rebuilding";

// A negative round means the set of all players; round 7 gives "quenvale:round:7", and its hash
// "quenvale:round:7:members".
std::string SetKey(std::int32_t round) {
  return round < 0 ? std::string("quenvale:players") : "quenvale:round:" + std::to_string(round);
}

std::string HashKey(std::int32_t round) {
  return SetKey(round) + ":members";
}

// Freeing a reply frees its nested elements too, so pointers into an array reply last only as long
// as the Reply.
struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Sends lengths beside the pointers, so arguments may hold spaces or any bytes. The pointers
// borrow from args, which must stay unchanged until the call returns.
Reply Command(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  Reply reply(static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  // A null reply means the connection itself failed; hiredis then leaves err set on the context,
  // which makes the next Context() reconnect.
  if (!reply)
    throw std::runtime_error(std::string("redis: ") + context->errstr);
  if (reply->type == REDIS_REPLY_ERROR)
    throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
  return reply;
}

// Sends every command at once and reads the answers in order.
std::vector<Reply> Pipeline(redisContext* context, const std::vector<std::vector<std::string>>& commands) {
  for (const auto& args : commands) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    // Appending only fills the output buffer; the first redisGetReply below sends it.
    if (redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
        REDIS_OK)
      throw std::runtime_error(std::string("redis: ") + context->errstr);
  }
  // replies[i] answers commands[i], which callers rely on to match results with what they asked.
  std::vector<Reply> replies;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context, &raw) != REDIS_OK)
      throw std::runtime_error(std::string("redis: ") + context->errstr);
    Reply reply(static_cast<redisReply*>(raw));
    if (reply->type == REDIS_REPLY_ERROR)
      throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
    replies.push_back(std::move(reply));
  }
  return replies;
}

// A nil reply, such as HGET for an unknown player, becomes an empty string, which callers treat as
// not ranked.
std::string Text(const redisReply* reply) {
  return reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS
             ? std::string(reply->str, reply->len)
             : std::string();
}

// The "2" tells Redis that two keys follow, the set and the hash; identifier, version and member
// are the script's ARGV[1] to ARGV[3]. An empty member takes the player out, and a row of the same
// version as the stored one is written again.
std::vector<std::string> PlaceCommand(std::int32_t round, const std::string& id, std::int64_t version,
                                      std::string member) {
  return {"EVAL",           kPlaceScript, "2", SetKey(round), HashKey(round), id, std::to_string(version),
          std::move(member)};
}

}  // namespace

// Total "250" has 3 digits, so it becomes 4093 and then 749; "1500" becomes 4092 and then 8499,
// which sorts first as the larger total should. The total must be a canonical whole number of at
// most kMaxTotalDigits digits, and neither identifier nor country may contain a colon, since
// FromMember splits there.
std::string RedisRanks::Member(std::string_view total, std::string_view id, std::string_view country,
                               std::string_view name) {
  if (total.empty())
    total = "0";
  const std::string count = std::to_string(kMaxTotalDigits - total.size());
  // The count is padded to a fixed width because text order matches number order only at equal
  // lengths: without it "96" would sort after "4092".
  std::string member(kCountWidth - count.size(), '0');
  member += count;
  for (const char c : total)
    member.push_back(static_cast<char>('9' - (c - '0')));
  member.push_back(':');
  member.append(id).push_back(':');
  member.append(country).push_back(':');
  member.append(name);
  return member;
}

// Reverses Member: "4093749:" gives 4096 - 4093 = 3 digits, and 749 counted down from 9 is 250
// again. A malformed member yields nothing.
std::optional<RedisRanks::Entry> RedisRanks::FromMember(std::string_view member) {
  std::size_t down = 0;
  if (member.size() < kCountWidth)
    return std::nullopt;
  const auto [end, ec] = std::from_chars(member.data(), member.data() + kCountWidth, down);
  // Comparing end refuses a count such as "12x4", where parsing stops early; the upper limit
  // ensures at least one digit.
  if (ec != std::errc() || end != member.data() + kCountWidth || down >= kMaxTotalDigits)
    return std::nullopt;
  const std::size_t digits = kMaxTotalDigits - down;
  if (member.size() < kCountWidth + digits + 1 || member[kCountWidth + digits] != ':')
    return std::nullopt;
  Entry entry;
  for (const char c : member.substr(kCountWidth, digits))
    entry.score.push_back(static_cast<char>('9' - (c - '0')));
  std::string_view rest = member.substr(kCountWidth + digits + 1);
  const std::size_t idEnd = rest.find(':');
  if (idEnd == std::string_view::npos)
    return std::nullopt;
  entry.id = rest.substr(0, idEnd);
  rest = rest.substr(idEnd + 1);
  const std::size_t countryEnd = rest.find(':');
  if (countryEnd == std::string_view::npos)
    return std::nullopt;
  entry.country = rest.substr(0, countryEnd);
  // The name comes last and takes all that remains, so it may contain colons.
  entry.name = rest.substr(countryEnd + 1);
  return entry;
}

RedisRanks::RedisRanks(const std::string& url) : url_(url) {
  constexpr std::string_view kScheme = "redis://";
  if (!url.starts_with(kScheme))
    throw std::runtime_error("--ranks wants redis://HOST:PORT[/DB], not " + url);
  std::string rest = url.substr(kScheme.size());
  // Without a slash the database stays 0; a slash with nothing after it is refused, since an empty
  // text does not parse as a number.
  if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
    const std::string db = rest.substr(slash + 1);
    const auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), db_);
    if (ec != std::errc() || end != db.data() + db.size() || db_ < 0 || db_ > 1'000'000)
      throw std::runtime_error("--ranks: the database number is a whole number, not " + db);
    rest = rest.substr(0, slash);
  }
  // Splitting at the last colon keeps an IPv6 address whole: "[::1]:6380" gives host "[::1]",
  // whose brackets are then removed, and port 6380.
  const std::size_t colon = rest.rfind(':');
  host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
  if (host_.size() > 2 && host_.front() == '[' && host_.back() == ']')
    host_ = host_.substr(1, host_.size() - 2);
  if (colon != std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), port_);
    if (ec != std::errc() || end != port.data() + port.size() || port_ <= 0 || port_ > 65535)
      throw std::runtime_error("--ranks: the port is a number from 1 to 65535, not " + port);
  }
  // Connecting here makes an unreachable server fail at construction rather than at the first use.
  std::lock_guard lock(mutex_);
  Context();
}

RedisRanks::~RedisRanks() {
  if (context_ != nullptr)
    redisFree(context_);
}

// The caller must hold mutex_, and a pointer from an earlier call may be freed here. A command
// that failed is not sent again; only the connection is renewed.
redisContext* RedisRanks::Context() {
  if (context_ != nullptr && context_->err == 0)
    return context_;
  if (context_ != nullptr)
    redisFree(context_);
  context_ = redisConnectWithTimeout(host_.c_str(), port_, timeval{2, 0});
  if (context_ == nullptr || context_->err != 0) {
    const std::string why = context_ == nullptr ? "out of memory" : context_->errstr;
    if (context_ != nullptr)
      redisFree(context_);
    // Cleared before throwing so that neither the destructor nor the next call frees it a second
    // time.
    context_ = nullptr;
    throw std::runtime_error("cannot connect to Redis at " + url_ + ": " + why);
  }
  redisSetTimeout(context_, timeval{5, 0});
  // A new connection starts in database 0, so the choice is repeated after each reconnect.
  if (db_ != 0)
    Command(context_, {"SELECT", std::to_string(db_)});
  return context_;
}

// versions[i] belongs to rows[i]. Each script runs whole, but the batch does not: other servers'
// commands may come between.
void RedisRanks::Place(const std::vector<const PlayerRow*>& rows, const std::vector<std::int64_t>& versions,
                       std::int32_t round) {
  std::vector<std::vector<std::string>> commands;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlayerRow& row = *rows[i];
    commands.push_back(
        PlaceCommand(-1, row.id, versions[i],
                     row.flagged ? std::string() : Member(row.total, row.id, row.country, row.name)));
    // A row outside this round is sent too, with an empty member, so that an entry it had there
    // disappears.
    if (round >= 0) {
      const bool joined = !row.flagged && row.eventRound == round;
      commands.push_back(
          PlaceCommand(round, row.id, versions[i],
                       joined ? Member(row.eventScore, row.id, row.country, row.name) : std::string()));
    }
  }
  if (commands.empty())
    return;
  std::lock_guard lock(mutex_);
  Pipeline(Context(), commands);
}

// ZRANK needs the exact member text, which only the hash can give for an identifier, hence two
// pipelines. Should another server swap the member between them, ZRANK finds nothing and that
// position stays empty.
std::vector<std::optional<std::size_t>> RedisRanks::Positions(const std::vector<std::string>& ids) {
  std::lock_guard lock(mutex_);
  redisContext* context = Context();
  std::vector<std::vector<std::string>> members;
  for (const std::string& id : ids)
    members.push_back({"HGET", HashKey(-1), id});
  const std::vector<Reply> found = Pipeline(context, members);
  std::vector<std::vector<std::string>> ranks;
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string value = Text(found[i].get());
    const std::size_t space = value.find(' ');
    // A removed player's value ends at the space, as in "12 ", and is skipped. The first space is
    // the separator, since a version has none while a name may.
    if (space != std::string::npos && space + 1 < value.size()) {
      ranks.push_back({"ZRANK", SetKey(-1), value.substr(space + 1)});
      // Remembers which identifier each ZRANK is for, because unranked ones leave gaps.
      asked.push_back(i);
    }
  }
  std::vector<std::optional<std::size_t>> positions(ids.size());
  const std::vector<Reply> ranked = Pipeline(context, ranks);
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    if (ranked[k]->type == REDIS_REPLY_INTEGER)
      positions[asked[k]] = static_cast<std::size_t>(ranked[k]->integer);
  }
  return positions;
}

std::vector<RedisRanks::Entry> RedisRanks::Top(std::int32_t round, std::size_t n) {
  std::vector<Entry> entries;
  // Returning early also keeps n - 1 below from wrapping around.
  if (n == 0)
    return entries;
  std::lock_guard lock(mutex_);
  // ZRANGE includes both ends, so n = 10 asks for 0 to 9.
  const Reply reply = Command(Context(), {"ZRANGE", SetKey(round), "0", std::to_string(n - 1)});
  for (std::size_t i = 0; reply->type == REDIS_REPLY_ARRAY && i < reply->elements; ++i) {
    // Members that do not parse are left out, so fewer than n entries may return.
    if (std::optional<Entry> entry = FromMember(Text(reply->element[i])))
      entries.push_back(std::move(*entry));
  }
  return entries;
}

// The member read from the hash supplies the entry as well, so only its rank has to be asked for.
std::optional<std::pair<std::size_t, RedisRanks::Entry>> RedisRanks::Find(std::int32_t round,
                                                                          const std::string& id) {
  std::lock_guard lock(mutex_);
  redisContext* context = Context();
  const std::string value = Text(Command(context, {"HGET", HashKey(round), id}).get());
  const std::size_t space = value.find(' ');
  if (space == std::string::npos || space + 1 >= value.size())
    return std::nullopt;
  const std::string member = value.substr(space + 1);
  const Reply rank = Command(context, {"ZRANK", SetKey(round), member});
  std::optional<Entry> entry = FromMember(member);
  if (rank->type != REDIS_REPLY_INTEGER || !entry)
    return std::nullopt;
  return std::make_pair(static_cast<std::size_t>(rank->integer), std::move(*entry));
}

std::size_t RedisRanks::Count(std::int32_t round) {
  std::lock_guard lock(mutex_);
  const Reply reply = Command(Context(), {"ZCARD", SetKey(round)});
  return reply->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(reply->integer) : 0;
}

// The mark lives in Redis beside the sets, so it vanishes with them when Redis loses its data.
bool RedisRanks::Built() {
  std::lock_guard lock(mutex_);
  const Reply reply = Command(Context(), {"EXISTS", kBuiltKey});
  return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

bool RedisRanks::TakeRebuild() {
  std::lock_guard lock(mutex_);
  // NX makes Redis answer OK to one caller and nil while the key exists; PX lets the claim lapse
  // after 60000 ms should its holder stop midway.
  const Reply reply = Command(Context(), {"SET", kRebuildKey, "1", "NX", "PX", "60000"});
  return reply->type == REDIS_REPLY_STATUS;
}

void RedisRanks::Rebuild(const std::vector<PlayerRow>& rows, const std::vector<std::int64_t>& versions,
                         std::int32_t round) {
  {
    // The lock ends with this block because Place takes the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    redisContext* context = Context();
    // The hash goes with its set: a version left behind could refuse a row and keep that player
    // out of the emptied set.
    std::vector<std::vector<std::string>> clear = {{"DEL", SetKey(-1), HashKey(-1)}};
    if (round >= 0)
      clear.push_back({"DEL", SetKey(round), HashKey(round)});
    Pipeline(context, clear);
  }
  // Chunks bound the commands and replies held at once and let other threads use the connection in
  // between; 10000 rows go as 4096, 4096 and 1808.
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < rows.size(); at += kChunk) {
    std::vector<const PlayerRow*> chunk;
    std::vector<std::int64_t> chunkVersions;
    for (std::size_t i = at; i < std::min(rows.size(), at + kChunk); ++i) {
      chunk.push_back(&rows[i]);
      chunkVersions.push_back(versions[i]);
    }
    Place(chunk, chunkVersions, round);
  }
  std::lock_guard lock(mutex_);
  // The mark is set before the claim is released, so a server that finds the claim free also finds
  // the sets built.
  Pipeline(Context(), {{"SET", kBuiltKey, "1"}, {"DEL", kRebuildKey}});
}

}  // namespace quenvale::backend
