/*
 * Keeps players, settings and country sums in a PostgreSQL database that other servers write to as
 * well. Construction connects, brings the schema up to date, prepares the statements by name and
 * notes the change counter; after that the methods that query go through Run. Loaded player rows
 * pass through Remember, which notes their versions, and WritePlayers writes a batch only if the
 * counter and those versions still stand. Otherwise it returns false, and the caller finds out
 * what moved through ChangedElsewhere or TakeChangedPlayers. Operator changes bump the counter in
 * their own transaction.
 */
#include "backend/PostgresStorage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <utility>

#include <gmpxx.h>

namespace quenvale::backend {

namespace {

// The schema, created by the first server and brought up to date by each start; a lock taken for the
// transaction keeps servers starting together from creating it twice.
constexpr const char* kSchema = R"(
SELECT pg_advisory_xact_lock(7261001);
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  country TEXT NOT NULL,
  total NUMERIC NOT NULL,
  play_time DOUBLE PRECISION NOT NULL,
  play_time2 BIGINT NOT NULL,
  levels TEXT NOT NULL,
  production TEXT NOT NULL,
  version TEXT NOT NULL,
  platform TEXT NOT NULL,
  event_round INTEGER NOT NULL,
  event_score NUMERIC,
  last_seen BIGINT NOT NULL,
  flagged BOOLEAN NOT NULL DEFAULT FALSE,
  row_version BIGINT NOT NULL DEFAULT 1
);
ALTER TABLE players ADD COLUMN IF NOT EXISTS event_base NUMERIC NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN IF NOT EXISTS key_hash BYTEA;
ALTER TABLE players ADD COLUMN IF NOT EXISTS key_issued BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN IF NOT EXISTS allowance TEXT NOT NULL DEFAULT '';
ALTER TABLE players ADD COLUMN IF NOT EXISTS offline_credit TEXT NOT NULL DEFAULT '0';
ALTER TABLE players ADD COLUMN IF NOT EXISTS flag_reason TEXT NOT NULL DEFAULT '';
CREATE INDEX IF NOT EXISTS players_by_total ON players (total DESC, id) WHERE NOT flagged;
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS changes (id INTEGER PRIMARY KEY CHECK (id = 1), counter BIGINT NOT NULL);
INSERT INTO changes (id, counter) VALUES (1, 0) ON CONFLICT (id) DO NOTHING;
CREATE TABLE IF NOT EXISTS countries (code TEXT PRIMARY KEY, total NUMERIC NOT NULL);
CREATE TABLE IF NOT EXISTS served_balances (number BIGSERIAL PRIMARY KEY, balance TEXT NOT NULL);
-- A balance is too long for an index of its own: each is told apart by its digest.
CREATE UNIQUE INDEX IF NOT EXISTS served_balances_once ON served_balances (md5(balance));
)";

// Remember reads these columns by position, from id at 0 over row_version at 15 to flag_reason at
// 20, so a new one belongs at the end or its readers must be renumbered. A cast such as
// total::text keeps the output name total; a statement that sorts by amount has to write
// players.total, or it would compare text and put 9 above 10.
#define QUENVALE_PLAYER_COLUMNS                                                                       \
  "id, name, country, total::text, play_time, play_time2, levels, production, version, platform, "    \
  "event_round, COALESCE(event_score::text, ''), last_seen, flagged, event_base::text, row_version, " \
  "COALESCE(encode(key_hash, 'hex'), ''), key_issued, allowance, offline_credit, flag_reason"

// Every statement the store runs, prepared once per connection under its name.
constexpr std::pair<const char*, const char*> kStatements[] = {
    {"load_all", "SELECT " QUENVALE_PLAYER_COLUMNS " FROM players"},
    {"load_one", "SELECT " QUENVALE_PLAYER_COLUMNS " FROM players WHERE id = $1"},
    {"load_some", "SELECT " QUENVALE_PLAYER_COLUMNS " FROM players WHERE id = ANY($1::text[])"},
    {"top", "SELECT " QUENVALE_PLAYER_COLUMNS
            " FROM players WHERE NOT players.flagged ORDER BY players.total DESC, players.id ASC LIMIT $1"},
    {"flagged_ids", "SELECT id FROM players WHERE flagged"},
    {"flagged_players",
     "SELECT " QUENVALE_PLAYER_COLUMNS " FROM players WHERE players.flagged ORDER BY players.last_seen DESC"},
    {"served_balances", "SELECT balance FROM served_balances ORDER BY number"},
    {"add_served_balance",
     "INSERT INTO served_balances (balance) VALUES ($1) ON CONFLICT ((md5(balance))) DO NOTHING"},
    {"counter", "SELECT counter FROM changes WHERE id = 1"},
    // Held shared to the commit: an operator's change lands wholly before or wholly after the batch.
    {"counter_shared", "SELECT counter FROM changes WHERE id = 1 FOR SHARE"},
    {"bump", "UPDATE changes SET counter = counter + 1 WHERE id = 1 RETURNING counter"},
    {"insert",
     "INSERT INTO players (id, name, country, total, play_time, play_time2, levels, production, version, "
     "platform, event_round, event_score, last_seen, flagged, event_base, key_hash, key_issued, allowance, "
     "offline_credit, flag_reason) VALUES ($1, $2, $3, $4::numeric, $5, $6, $7, $8, $9, $10, $11, "
     "NULLIF($12, '')::numeric, $13, $14, $15::numeric, decode(NULLIF($16, ''), 'hex'), $17, $18, $19, $20) "
     "ON CONFLICT (id) DO NOTHING RETURNING row_version"},
    // Written only at the version this server last saw; gives what the row held before, for the sums.
    {"update",
     "UPDATE players p SET name = $2, country = $3, total = $4::numeric, play_time = $5, play_time2 = $6, "
     "levels = $7, production = $8, version = $9, platform = $10, event_round = $11, "
     "event_score = NULLIF($12, '')::numeric, last_seen = $13, flagged = $14, event_base = $15::numeric, "
     "key_hash = decode(NULLIF($16, ''), 'hex'), key_issued = $17, allowance = $18, offline_credit = $19, "
     "flag_reason = $20, row_version = p.row_version + 1 "
     "FROM (SELECT country, total, flagged FROM players WHERE id = $1 FOR UPDATE) old "
     "WHERE p.id = $1 AND p.row_version = $21 "
     "RETURNING p.row_version, old.country, old.total::text, old.flagged"},
    {"set_flag",
     "UPDATE players SET flagged = $2, row_version = row_version + 1 WHERE id = $1 AND flagged <> $2 "
     "RETURNING country, total::text"},
    {"add_country",
     "INSERT INTO countries (code, total) VALUES ($1, $2::numeric) ON CONFLICT (code) "
     "DO UPDATE SET total = countries.total + EXCLUDED.total"},
    {"country_sums",
     "SELECT code, total::text FROM countries WHERE countries.total > 0 "
     "ORDER BY countries.total DESC, countries.code"},
    {"load_settings", "SELECT key, value FROM settings"},
    {"put_setting",
     "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = "
     "EXCLUDED.value"},
    // Country sums that differ from a recount of the unflagged players.
    {"check_countries",
     "SELECT count(*) FROM (SELECT country AS code, sum(total) AS total FROM players WHERE NOT flagged "
     "GROUP BY country) counted FULL JOIN (SELECT code, total FROM countries WHERE total <> 0) kept "
     "USING (code) WHERE counted.total IS DISTINCT FROM kept.total"},
    {"begin", "BEGIN"},
    {"commit", "COMMIT"},
    {"rollback", "ROLLBACK"},
};

#undef QUENVALE_PLAYER_COLUMNS

template <typename Int>
Int NumberOr(const std::string& text, Int fallback) {
  // The whole text has to be a number that fits Int; empty text, "12x" or an overflow gives the
  // fallback.
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// A text[] literal: every element quoted, so no identifier can end it early.
std::string TextArray(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const std::string& item : items) {
    if (out.size() > 1)
      out.push_back(',');
    out.push_back('"');
    for (const char c : item) {
      // In a quoted element just the quote and the backslash need escaping: the items a and b"c
      // become {"a","b\"c"}. No items give {}, which matches no row.
      if (c == '"' || c == '\\')
        out.push_back('\\');
      out.push_back(c);
    }
    out.push_back('"');
  }
  return out + "}";
}

std::string Hex(const PlayerKeyHash& hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char byte : hash) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

// The hash from its 64 hex digits; false for any other text.
bool FromHex(const std::string& text, PlayerKeyHash& hash) {
  // An absent key arrives as empty text, because the query turns a NULL hash into one, and leaves
  // here as false; Remember makes hasKey of that.
  if (text.size() != 2 * hash.size())
    return false;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < hash.size(); ++i) {
    const int high = digit(text[2 * i]);
    const int low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0)
      return false;
    hash[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

// The shortest text that reads back as the same double.
std::string RealText(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::vector<std::string> RowParams(const PlayerRow& r) {
  // The places are those of $1 to $20 in both insert and update; WritePlayers appends the row
  // version as $21 for update alone. An absent event score goes as empty text, which the
  // statements make NULL, and an absent key clears both the hash and its time of issue.
  return {r.id,
          r.name,
          r.country,
          r.total,
          RealText(r.playTime),
          std::to_string(r.playTime2),
          r.levels,
          r.production,
          r.version,
          r.platform,
          std::to_string(r.eventRound),
          r.eventScore,
          std::to_string(r.lastSeenMillis),
          r.flagged ? "true" : "false",
          r.eventBase.empty() ? std::string("0") : r.eventBase,
          r.hasKey ? Hex(r.keyHash) : std::string(),
          std::to_string(r.hasKey ? r.keyIssuedMillis : 0),
          r.allowance,
          r.offlineCredit,
          r.flagReason};
}

}  // namespace

bool IsPostgresUrl(const std::string& db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

// One statement's result, cleared when it goes.
struct PostgresStorage::Result {
  PGresult* result = nullptr;

  explicit Result(PGresult* r) : result(r) {}
  ~Result() { PQclear(result); }
  Result(Result&& other) noexcept : result(std::exchange(other.result, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  Result& operator=(Result&&) = delete;

  int Rows() const { return PQntuples(result); }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<std::size_t>(PQgetlength(result, row, column)));
  }
  std::int64_t Int(int row, int column) const { return NumberOr<std::int64_t>(Text(row, column), 0); }
  bool Bool(int row, int column) const { return Text(row, column) == "t"; }
};

PostgresStorage::PostgresStorage(const std::string& url) : url_(url) {
  // Migrate prepares the counter statement that ChangedElsewhere runs. That first reading is the
  // baseline against which WritePlayers and later looks compare, so it has to come before any rows
  // are loaded: a change made in between then shows as a difference.
  Connect();
  Migrate();
  ChangedElsewhere();
}

PostgresStorage::~PostgresStorage() {
  PQfinish(conn_);
}

void PostgresStorage::Connect() {
  PQfinish(conn_);
  conn_ = PQconnectdb(url_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish. Null is left behind
    // so that the destructor does not close the same connection twice; Run sees null as not
    // connected and tries again.
    const std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw std::runtime_error("cannot connect to the database: " + message);
  }
  // The schema's "already there" notices are no news.
  Exec("SET client_min_messages TO warning");
}

void PostgresStorage::Exec(const char* sql) {
  const Result result(PQexec(conn_, sql));
  const ExecStatusType status = PQresultStatus(result.result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("database: ") + PQresultErrorMessage(result.result));
}

void PostgresStorage::Migrate() {
  // The advisory lock in the schema lasts until the transaction ends, so BEGIN has to come first
  // and COMMIT last for it to cover all the statements.
  Exec("BEGIN");
  try {
    Exec(kSchema);
    Exec("COMMIT");
  } catch (...) {
    PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
  // Preparing needs the tables and columns to exist, hence after the commit. Prepared statements
  // belong to one connection, so Run calls Migrate again after it reconnects.
  for (const auto& [name, sql] : kStatements) {
    const Result prepared(PQprepare(conn_, name, sql, 0, nullptr));
    if (PQresultStatus(prepared.result) != PGRES_COMMAND_OK)
      throw std::runtime_error(std::string("prepare ") + name + ": " + PQresultErrorMessage(prepared.result));
  }
}

PostgresStorage::Result PostgresStorage::Run(const char* name, const std::vector<std::string>& params) {
  // PQstatus sends nothing; it tells of a break that an earlier statement met. So that statement
  // fails, the next call reconnects and fails too, and the one after works on the new connection.
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The connection broke (the database restarted): connect again for the next call; this one fails,
    // as its transaction is gone.
    Connect();
    Migrate();
    throw std::runtime_error("the database connection was lost and is open again");
  }
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params)
    values.push_back(p.c_str());
  Result result(
      PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
  const ExecStatusType status = PQresultStatus(result.result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string(name) + ": " + PQresultErrorMessage(result.result));
  return result;
}

// Besides converting the row it records its version, so from then on WritePlayers updates this id
// where it would have tried an insert. A row read in another way, as by FlaggedIds, leaves
// versions_ as it was.
PlayerRow PostgresStorage::Remember(const Result& r, int i) {
  PlayerRow row;
  row.id = r.Text(i, 0);
  row.name = r.Text(i, 1);
  row.country = r.Text(i, 2);
  row.total = r.Text(i, 3);
  row.playTime = std::strtod(r.Text(i, 4).c_str(), nullptr);
  row.playTime2 = r.Int(i, 5);
  row.levels = r.Text(i, 6);
  row.production = r.Text(i, 7);
  row.version = r.Text(i, 8);
  row.platform = r.Text(i, 9);
  row.eventRound = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.Int(i, 10), -1, INT32_MAX));
  row.eventScore = r.Text(i, 11);
  row.lastSeenMillis = r.Int(i, 12);
  row.flagged = r.Bool(i, 13);
  row.eventBase = r.Text(i, 14);
  versions_[row.id] = r.Int(i, 15);
  row.hasKey = FromHex(r.Text(i, 16), row.keyHash);
  row.keyIssuedMillis = row.hasKey ? r.Int(i, 17) : 0;
  row.allowance = r.Text(i, 18);
  row.offlineCredit = r.Text(i, 19);
  row.flagReason = r.Text(i, 20);
  return row;
}

std::vector<PlayerRow> PostgresStorage::LoadPlayers() {
  const Result r = Run("load_all", {});
  std::vector<PlayerRow> rows;
  rows.reserve(static_cast<std::size_t>(r.Rows()));
  for (int i = 0; i < r.Rows(); ++i)
    rows.push_back(Remember(r, i));
  return rows;
}

std::optional<PlayerRow> PostgresStorage::LoadPlayer(const std::string& id) {
  const Result r = Run("load_one", {id});
  if (r.Rows() == 0)
    return std::nullopt;
  return Remember(r, 0);
}

// False means nothing was written, either because the counter moved or because another server got
// to one of the players first; a database error throws.
bool PostgresStorage::WritePlayers(const std::vector<PlayerRow>& rows) {
  // Rows locked in one order by every server, so two batches sharing players cannot deadlock.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return rows[a].id < rows[b].id; });

  Run("begin", {});
  try {
    // changeCounter_ is left at the old value, so the next ChangedElsewhere still reports the
    // change. The shared lock keeps the counter from moving until this transaction ends.
    if (Run("counter_shared", {}).Int(0, 0) != changeCounter_) {
      Run("rollback", {});
      return false;
    }
    std::map<std::string, mpz_class> sums;  // by code: the order the country rows are locked in
    std::vector<std::string> conflicts;
    std::vector<std::pair<const std::string*, std::int64_t>> written;
    for (const std::size_t i : order) {
      const PlayerRow& row = rows[i];
      std::vector<std::string> params = RowParams(row);
      const auto known = versions_.find(row.id);
      // An id without a known version is taken for new. If another server has inserted it already,
      // the insert returns no row and counts as a conflict; the same goes for an update whose
      // version has moved on, say from 4 to 5.
      if (known == versions_.end()) {
        const Result r = Run("insert", params);
        if (r.Rows() == 0) {
          conflicts.push_back(row.id);
          continue;
        }
        written.emplace_back(&row.id, r.Int(0, 0));
      } else {
        params.push_back(std::to_string(known->second));
        const Result r = Run("update", params);
        if (r.Rows() == 0) {
          conflicts.push_back(row.id);
          continue;
        }
        written.emplace_back(&row.id, r.Int(0, 0));
        // The old amount leaves the old country and the new one enters the new: a player going
        // from 100 in A to 120 in B gives A -100 and B +120, within A just +20. A flagged row
        // counts on neither side, so writing flagged true takes the old amount out.
        if (!r.Bool(0, 3))
          sums[r.Text(0, 1)] -= mpz_class(r.Text(0, 2));
      }
      if (!row.flagged)
        sums[row.country] += mpz_class(row.total);
    }
    if (!conflicts.empty()) {
      Run("rollback", {});
      // Read after the rollback, so the versions are those others committed. Remember records
      // them, and a retry then updates against them; the rows wait in changed_ for
      // TakeChangedPlayers.
      const Result fresh = Run("load_some", {TextArray(conflicts)});
      for (int i = 0; i < fresh.Rows(); ++i)
        changed_.push_back(Remember(fresh, i));
      return false;
    }
    for (const auto& [code, sum] : sums) {
      if (sum != 0)
        Run("add_country", {code, sum.get_str()});
    }
    Run("commit", {});
    // Adopted only after the commit: a batch that was rolled back would otherwise leave versions
    // the table never held.
    for (const auto& [id, version] : written)
      versions_[*id] = version;
    return true;
  } catch (...) {
    // There may be no transaction left to end, when Run has reconnected or when the reload failed
    // after its own rollback. The rollback's result is dropped so that the first error is the one
    // thrown on.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
      PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
}

// Runs writes and the counter's bump in one transaction, so other servers see both or neither.
// With 5 last seen, a bump to 6 is this change alone and is adopted; a bump to 7 means another
// change came first, and 5 is kept so that ChangedElsewhere reports it.
void PostgresStorage::OperatorChange(const std::function<void()>& writes) {
  Run("begin", {});
  try {
    writes();
    const std::int64_t counter = Run("bump", {}).Int(0, 0);
    Run("commit", {});
    // This connection's own change is no news to it, unless another came since its last look.
    if (counter == changeCounter_ + 1)
      changeCounter_ = counter;
  } catch (...) {
    PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
}

void PostgresStorage::SetFlagged(const std::string& id, bool flagged) {
  OperatorChange([&] {
    // No row comes back when the player is missing or already has that flag, and the sum stays as
    // it is; otherwise the total would be taken out or put back twice. The raised row_version
    // makes a later write from an older copy conflict.
    const Result r = Run("set_flag", {id, flagged ? "true" : "false"});
    if (r.Rows() == 1) {
      const mpz_class total(r.Text(0, 1));
      Run("add_country", {r.Text(0, 0), (flagged ? mpz_class(-total) : total).get_str()});
    }
  });
}

Settings PostgresStorage::LoadSettings() {
  const Result r = Run("load_settings", {});
  Settings settings;
  // A key that is not in the table leaves the default of its field. A round_number that is no
  // number or lies below -1 becomes -1.
  for (int i = 0; i < r.Rows(); ++i) {
    const std::string key = r.Text(i, 0);
    const std::string value = r.Text(i, 1);
    if (key == "balance")
      settings.balance = value;
    else if (key == "min_version")
      settings.minVersion = value;
    else if (key == "round_number")
      settings.roundNumber = std::max(-1, NumberOr<std::int32_t>(value, -1));
    else if (key == "round_end")
      settings.roundEndMillis = NumberOr<std::int64_t>(value, -1);
    else if (key == "round_text")
      settings.roundText = value;
  }
  return settings;
}

void PostgresStorage::SaveSettings(const Settings& settings) {
  // The names have to be those LoadSettings reads. In one transaction, no reader sees the new
  // round number with the old end.
  OperatorChange([&] {
    Run("put_setting", {"balance", settings.balance});
    Run("put_setting", {"min_version", settings.minVersion});
    Run("put_setting", {"round_number", std::to_string(settings.roundNumber)});
    Run("put_setting", {"round_end", std::to_string(settings.roundEndMillis)});
    Run("put_setting", {"round_text", settings.roundText});
  });
}

std::int64_t PostgresStorage::ChangeCounter() {
  return Run("counter", {}).Int(0, 0);
}

bool PostgresStorage::ChangedElsewhere() {
  // The look uses up the news: a second call without a further change gives false. A negative
  // changeCounter_ means no reading yet, so the first call sets the baseline and gives false.
  const std::int64_t counter = ChangeCounter();
  const bool changed = changeCounter_ >= 0 && counter != changeCounter_;
  changeCounter_ = counter;
  return changed;
}

std::vector<PlayerRow> PostgresStorage::TakeChangedPlayers() {
  // Hands the rows over and leaves the list empty, so each conflict is reported once.
  return std::exchange(changed_, {});
}

std::vector<PlayerRow> PostgresStorage::TopPlayers(std::size_t n) {
  const Result r = Run("top", {std::to_string(n)});
  std::vector<PlayerRow> rows;
  for (int i = 0; i < r.Rows(); ++i)
    rows.push_back(Remember(r, i));
  return rows;
}

std::vector<std::string> PostgresStorage::FlaggedIds() {
  const Result r = Run("flagged_ids", {});
  std::vector<std::string> ids;
  for (int i = 0; i < r.Rows(); ++i)
    ids.push_back(r.Text(i, 0));
  return ids;
}

std::vector<PlayerRow> PostgresStorage::FlaggedPlayers() {
  const Result r = Run("flagged_players", {});
  std::vector<PlayerRow> rows;
  for (int i = 0; i < r.Rows(); ++i)
    rows.push_back(Remember(r, i));
  return rows;
}

std::vector<std::string> PostgresStorage::ServedBalances() {
  const Result r = Run("served_balances", {});
  std::vector<std::string> balances;
  for (int i = 0; i < r.Rows(); ++i)
    balances.push_back(r.Text(i, 0));
  return balances;
}

void PostgresStorage::AddServedBalance(const std::string& balance) {
  // A text already stored is passed over by the unique index on its digest and keeps its first
  // place in the order ServedBalances gives.
  Run("add_served_balance", {balance});
}

std::int64_t PostgresStorage::RowVersion(const std::string& id) {
  const auto it = versions_.find(id);
  // 0 cannot be a stored version, as rows start at 1 and grow.
  return it == versions_.end() ? 0 : it->second;
}

std::vector<std::pair<std::string, std::string>> PostgresStorage::CountrySums() {
  const Result r = Run("country_sums", {});
  std::vector<std::pair<std::string, std::string>> sums;
  for (int i = 0; i < r.Rows(); ++i)
    sums.emplace_back(r.Text(i, 0), r.Text(i, 1));
  return sums;
}

std::string PostgresStorage::CheckIntegrity() {
  const std::int64_t wrong = Run("check_countries", {}).Int(0, 0);
  return wrong == 0 ? std::string("ok")
                    : std::to_string(wrong) + " country sums differ from a recount of their players";
}

void PostgresStorage::Backup(const std::string& /*path*/) {
  // The path goes unused: the caller gets the command to run as the error's message.
  throw std::runtime_error("a PostgreSQL database is backed up with pg_dump, e.g. pg_dump -Fc -f FILE " +
                           std::string("DBNAME"));
}

}  // namespace quenvale::backend
