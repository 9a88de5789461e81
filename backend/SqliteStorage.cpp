#include "backend/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace quenvale::backend {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  country TEXT NOT NULL,
  total TEXT NOT NULL,
  play_time REAL NOT NULL,
  play_time2 INTEGER NOT NULL,
  levels TEXT NOT NULL,
  production TEXT NOT NULL,
  version TEXT NOT NULL,
  platform TEXT NOT NULL,
  event_round INTEGER NOT NULL,
  event_score TEXT NOT NULL,
  last_seen INTEGER NOT NULL,
  flagged INTEGER NOT NULL DEFAULT 0,
  event_base TEXT NOT NULL DEFAULT '0',
  allowance TEXT NOT NULL DEFAULT '',
  offline_credit TEXT NOT NULL DEFAULT '0',
  flag_reason TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS served_balances (
  number INTEGER PRIMARY KEY,
  balance TEXT NOT NULL UNIQUE
);
)";

// Columns added since the first schema, with what a row from before them holds: a database from before
// event_base counts every joined round from 0, as the server then did; one from before the budget starts
// each player with a full allowance.
struct AddedColumn {
  const char* name;
  const char* definition;
};
constexpr AddedColumn kAddedColumns[] = {
    {"event_base", "event_base TEXT NOT NULL DEFAULT '0'"},
    {"allowance", "allowance TEXT NOT NULL DEFAULT ''"},
    {"offline_credit", "offline_credit TEXT NOT NULL DEFAULT '0'"},
    {"flag_reason", "flag_reason TEXT NOT NULL DEFAULT ''"},
};

constexpr const char* kPlayerColumns =
    "id, name, country, total, play_time, play_time2, levels, production, version, platform, event_round, "
    "event_score, last_seen, flagged, event_base, allowance, offline_credit, flag_reason";

}  // namespace

// A prepared statement, reset and unbound after each use.
struct SqliteStorage::Statement {
  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;

  Statement(sqlite3* database, const char* sql) : db(database) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt); }

  Statement& Bind(int i, const std::string& text) {
    sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, std::int64_t value) {
    sqlite3_bind_int64(stmt, i, value);
    return *this;
  }
  Statement& Bind(int i, double value) {
    sqlite3_bind_double(stmt, i, value);
    return *this;
  }
  // True while a row is there; throws on an error.
  bool Step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE)
      return false;
    const std::string message = sqlite3_errmsg(db);
    Done();
    throw std::runtime_error("step: " + message);
  }
  void Run() {
    while (Step()) {
    }
    Done();
  }
  void Done() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  std::string Text(int i) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text == nullptr ? std::string()
                           : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
  }
  std::int64_t Int(int i) const { return sqlite3_column_int64(stmt, i); }
  double Real(int i) const { return sqlite3_column_double(stmt, i); }

  PlayerRow Player() const {
    PlayerRow row;
    row.id = Text(0);
    row.name = Text(1);
    row.country = Text(2);
    row.total = Text(3);
    row.playTime = Real(4);
    row.playTime2 = Int(5);
    row.levels = Text(6);
    row.production = Text(7);
    row.version = Text(8);
    row.platform = Text(9);
    row.eventRound = static_cast<std::int32_t>(Int(10));
    row.eventScore = Text(11);
    row.lastSeenMillis = Int(12);
    row.flagged = Int(13) != 0;
    row.eventBase = Text(14);
    row.allowance = Text(15);
    row.offlineCredit = Text(16);
    row.flagReason = Text(17);
    return row;
  }
  // Every row the statement gives, then reset.
  std::vector<PlayerRow> Players() {
    std::vector<PlayerRow> rows;
    while (Step())
      rows.push_back(Player());
    Done();
    return rows;
  }
};

SqliteStorage::SqliteStorage(const std::filesystem::path& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path.string() + ": " + message);
  }
  // The operator's commands may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=FULL");
  Exec(kSchema);
  AddMissingColumns();
  ChangedElsewhere();
}

SqliteStorage::~SqliteStorage() {
  statements_.clear();
  sqlite3_close(db_);
}

SqliteStorage::Statement& SqliteStorage::Prepare(const char* sql) {
  // Each call site passes text that lives for the whole program; its address names the statement.
  auto& statement = statements_[sql];
  if (!statement)
    statement = std::make_unique<Statement>(db_, sql);
  return *statement;
}

void SqliteStorage::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

void SqliteStorage::AddMissingColumns() {
  Exec("BEGIN IMMEDIATE");
  try {
    std::vector<std::string> present;
    {
      Statement columns(db_, "PRAGMA table_info(players)");
      while (columns.Step())
        present.push_back(columns.Text(1));
      columns.Done();
    }
    for (const AddedColumn& column : kAddedColumns) {
      if (std::find(present.begin(), present.end(), column.name) == present.end())
        Exec((std::string("ALTER TABLE players ADD COLUMN ") + column.definition).c_str());
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<PlayerRow> SqliteStorage::LoadPlayers() {
  static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players";
  return Prepare(sql.c_str()).Players();
}

std::optional<PlayerRow> SqliteStorage::LoadPlayer(const std::string& id) {
  static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?1";
  Statement& s = Prepare(sql.c_str());
  s.Bind(1, id);
  std::optional<PlayerRow> row;
  if (s.Step())
    row = s.Player();
  s.Done();
  return row;
}

bool SqliteStorage::WritePlayers(const std::vector<PlayerRow>& rows) {
  Statement& begin = Prepare("BEGIN IMMEDIATE");
  Statement& commit = Prepare("COMMIT");
  Statement& rollback = Prepare("ROLLBACK");
  static const std::string sql =
      std::string("INSERT OR REPLACE INTO players (") + kPlayerColumns +
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";
  Statement& insert = Prepare(sql.c_str());
  begin.Run();
  try {
    // The write lock is held from here on: what the operator committed before is seen now, and nothing
    // the operator commits can land before this transaction's commit.
    if (DataVersion() != dataVersion_) {
      rollback.Run();
      return false;
    }
    for (const PlayerRow& r : rows) {
      insert.Bind(1, r.id).Bind(2, r.name).Bind(3, r.country).Bind(4, r.total).Bind(5, r.playTime);
      insert.Bind(6, r.playTime2).Bind(7, r.levels).Bind(8, r.production).Bind(9, r.version);
      insert.Bind(10, r.platform).Bind(11, static_cast<std::int64_t>(r.eventRound)).Bind(12, r.eventScore);
      insert.Bind(13, r.lastSeenMillis).Bind(14, static_cast<std::int64_t>(r.flagged ? 1 : 0));
      insert.Bind(15, r.eventBase).Bind(16, r.allowance).Bind(17, r.offlineCredit).Bind(18, r.flagReason);
      insert.Run();
    }
    commit.Run();
    return true;
  } catch (...) {
    try {
      rollback.Run();
    } catch (...) {
    }
    throw;
  }
}

void SqliteStorage::SetFlagged(const std::string& id, bool flagged) {
  Statement& s = Prepare(
      "UPDATE players SET flagged = ?2, flag_reason = CASE WHEN ?2 = 1 THEN 'flagged by the operator' "
      "ELSE flag_reason END WHERE id = ?1");
  s.Bind(1, id).Bind(2, static_cast<std::int64_t>(flagged ? 1 : 0));
  s.Run();
}

Settings SqliteStorage::LoadSettings() {
  Statement& s = Prepare("SELECT key, value FROM settings");
  Settings settings;
  while (s.Step()) {
    const std::string key = s.Text(0);
    if (key == "balance")
      settings.balance = s.Text(1);
    else if (key == "min_version")
      settings.minVersion = s.Text(1);
    else if (key == "round_number")
      settings.roundNumber = static_cast<std::int32_t>(s.Int(1));
    else if (key == "round_end")
      settings.roundEndMillis = s.Int(1);
    else if (key == "round_text")
      settings.roundText = s.Text(1);
  }
  s.Done();
  return settings;
}

void SqliteStorage::SaveSettings(const Settings& settings) {
  Statement& begin = Prepare("BEGIN IMMEDIATE");
  Statement& commit = Prepare("COMMIT");
  Statement& put = Prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
  begin.Run();
  put.Bind(1, std::string("balance")).Bind(2, settings.balance).Run();
  put.Bind(1, std::string("min_version")).Bind(2, settings.minVersion).Run();
  put.Bind(1, std::string("round_number")).Bind(2, static_cast<std::int64_t>(settings.roundNumber)).Run();
  put.Bind(1, std::string("round_end")).Bind(2, settings.roundEndMillis).Run();
  put.Bind(1, std::string("round_text")).Bind(2, settings.roundText).Run();
  commit.Run();
}

long long SqliteStorage::DataVersion() {
  Statement& s = Prepare("PRAGMA data_version");
  long long version = -1;
  if (s.Step())
    version = s.Int(0);
  s.Done();
  return version;
}

bool SqliteStorage::ChangedElsewhere() {
  const long long version = DataVersion();
  const bool changed = dataVersion_ >= 0 && version != dataVersion_;
  dataVersion_ = version;
  return changed;
}

std::vector<PlayerRow> SqliteStorage::TopPlayers(std::size_t n) {
  // Totals are canonical, so the longer text is the larger number and equal lengths compare as text.
  static const std::string sql =
      std::string("SELECT ") + kPlayerColumns +
      " FROM players WHERE flagged = 0 ORDER BY length(total) DESC, total DESC, id ASC "
      "LIMIT ?1";
  Statement& s = Prepare(sql.c_str());
  s.Bind(1, static_cast<std::int64_t>(n));
  return s.Players();
}

std::vector<std::string> SqliteStorage::FlaggedIds() {
  Statement& s = Prepare("SELECT id FROM players WHERE flagged = 1");
  std::vector<std::string> ids;
  while (s.Step())
    ids.push_back(s.Text(0));
  s.Done();
  return ids;
}

std::vector<PlayerRow> SqliteStorage::FlaggedPlayers() {
  static const std::string sql =
      std::string("SELECT ") + kPlayerColumns + " FROM players WHERE flagged = 1 ORDER BY last_seen DESC";
  return Prepare(sql.c_str()).Players();
}

std::vector<std::string> SqliteStorage::ServedBalances() {
  Statement& s = Prepare("SELECT balance FROM served_balances ORDER BY number");
  std::vector<std::string> balances;
  while (s.Step())
    balances.push_back(s.Text(0));
  s.Done();
  return balances;
}

void SqliteStorage::AddServedBalance(const std::string& balance) {
  Statement& s = Prepare("INSERT OR IGNORE INTO served_balances (balance) VALUES (?1)");
  s.Bind(1, balance);
  s.Run();
}

std::string SqliteStorage::CheckIntegrity() {
  Statement& s = Prepare("PRAGMA integrity_check");
  std::string result;
  while (s.Step()) {
    if (!result.empty())
      result += "\n";
    result += s.Text(0);
  }
  s.Done();
  return result;
}

}  // namespace quenvale::backend
