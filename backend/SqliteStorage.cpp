#include "backend/SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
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
  key_hash BLOB,
  key_issued INTEGER NOT NULL DEFAULT 0,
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

constexpr const char* kPlayerColumns =
    "id, name, country, total, play_time, play_time2, levels, production, version, platform, event_round, "
    "event_score, last_seen, flagged, event_base, key_hash, key_issued, allowance, offline_credit, "
    "flag_reason";

// Columns added since the first schema, with their definitions: a database from before gets them on open.
struct AddedColumn {
  const char* name;
  const char* definition;
};
constexpr AddedColumn kAddedColumns[] = {
    // A database from before event_base counts every joined round from 0, as the server then did.
    {"event_base", "event_base TEXT NOT NULL DEFAULT '0'"},
    // Players from before keys are issued one at their next upload.
    {"key_hash", "key_hash BLOB"},
    {"key_issued", "key_issued INTEGER NOT NULL DEFAULT 0"},
    // Players from before the budget start with a full allowance.
    {"allowance", "allowance TEXT NOT NULL DEFAULT ''"},
    {"offline_credit", "offline_credit TEXT NOT NULL DEFAULT '0'"},
    {"flag_reason", "flag_reason TEXT NOT NULL DEFAULT ''"},
};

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
  // For text that stays as it is until the statement is done (reset and unbound): not copied.
  Statement& BindKept(int i, const std::string& text) {
    sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& BindBlob(int i, const unsigned char* data, std::size_t size) {
    sqlite3_bind_blob(stmt, i, data, static_cast<int>(size), SQLITE_TRANSIENT);
    return *this;
  }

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
    if (sqlite3_column_bytes(stmt, 15) == static_cast<int>(row.keyHash.size())) {
      const auto* hash = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 15));
      std::copy(hash, hash + row.keyHash.size(), row.keyHash.begin());
      row.hasKey = true;
      row.keyIssuedMillis = Int(16);
    }
    row.allowance = Text(17);
    row.offlineCredit = Text(18);
    row.flagReason = Text(19);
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

namespace {

SqliteStorage::FileId IdOf(const struct stat& info) {
  return SqliteStorage::FileId{static_cast<unsigned long long>(info.st_dev),
                               static_cast<unsigned long long>(info.st_ino)};
}

// The identity of the file at path; nothing when there is none.
std::optional<SqliteStorage::FileId> IdAt(const std::filesystem::path& path, int& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = errno;
    return std::nullopt;
  }
  return IdOf(info);
}

// The database file opened and locked for one server's life. SQLite's own locks are POSIX record locks,
// which flock() does not meet, so the operator's commands still open and write the database meanwhile.
int LockForServing(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      throw std::runtime_error("another quenvale-server is serving " + path.string() +
                               "; one server per database");
    throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(error));
  }
  return fd;
}

}  // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& path, Use use) : path_(path) {
  // The lock comes before SQLite opens the file, so a refused server changes nothing in it. The
  // descriptor stays open until SQLite's connection is closed: closing any descriptor of a file drops
  // the process's POSIX locks on it.
  if (use == Use::kServing)
    lockFd_ = LockForServing(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    if (lockFd_ >= 0)
      close(lockFd_);
    throw std::runtime_error("cannot open " + path.string() + ": " + message);
  }
  // The operator's commands may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=FULL");
  Exec(kSchema);
  AddMissingColumns();
  ChangedElsewhere();
  if (lockFd_ >= 0) {
    int error = 0;
    log_ = IdAt(path_.string() + "-wal", error);
  }
}

SqliteStorage::~SqliteStorage() {
  statements_.clear();
  sqlite3_close(db_);
  if (lockFd_ >= 0)
    close(lockFd_);
}

std::string SqliteStorage::Gone() {
  if (lockFd_ < 0)
    return {};
  struct stat open {};
  if (fstat(lockFd_, &open) != 0)
    return {};
  int error = 0;
  const std::optional<FileId> named = IdAt(path_, error);
  if (!named && (error == ENOENT || error == ENOTDIR))
    return path_.string() + " was deleted";
  if (named && *named != IdOf(open))
    return path_.string() + " was replaced by another file";
  if (log_) {
    const std::optional<FileId> log = IdAt(path_.string() + "-wal", error);
    if (!log && (error == ENOENT || error == ENOTDIR))
      return path_.string() + "-wal (its write-ahead log) was deleted";
    if (log && *log != *log_)
      return path_.string() + "-wal (its write-ahead log) was replaced by another file";
  }
  return {};
}

SqliteStorage::Statement& SqliteStorage::Prepare(const char* sql) {
  // Each call site passes text that lives for the whole program; its address names the statement.
  auto& statement = statements_[sql];
  // The map holds pointers, so references given out earlier, like those WritePlayers collects,
  // stay valid when it rehashes.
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
    std::unordered_set<std::string> present;
    {
      Statement columns(db_, "PRAGMA table_info(players)");
      while (columns.Step())
        present.insert(columns.Text(1));
      columns.Done();
    }
    for (const AddedColumn& column : kAddedColumns) {
      if (!present.contains(column.name))
        Exec((std::string("ALTER TABLE players ADD COLUMN ") + column.definition).c_str());
    }
    // Identifiers compare in lower case. A row stored under another case takes the lower-case one unless
    // that is taken; such a clone stays in the file, never loaded (GameServer skips it).
    Exec("UPDATE OR IGNORE players SET id = lower(id) WHERE id <> lower(id)");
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

void SqliteStorage::ForEachHeldPlayer(const std::function<void(PlayerRow&)>& take) {
  // The columns of kPlayerColumns, those the server does not hold read as empty texts, so that the row
  // reads as any other; one statement streams them.
  static constexpr const char* sql =
      "SELECT id, name, country, total, play_time, play_time2, '', '', '', '', event_round, event_score, "
      "last_seen, flagged, event_base, key_hash, key_issued, allowance, offline_credit, flag_reason "
      "FROM players";
  Statement& s = Prepare(sql);
  try {
    while (s.Step()) {
      PlayerRow row = s.Player();
      take(row);
    }
  } catch (...) {
    s.Done();
    throw;
  }
  s.Done();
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
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";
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
      // The rows outlive each step, after which the statement is reset and unbound: bound, not copied.
      insert.BindKept(1, r.id).BindKept(2, r.name).BindKept(3, r.country).BindKept(4, r.total);
      insert.Bind(5, r.playTime).Bind(6, r.playTime2).BindKept(7, r.levels).BindKept(8, r.production);
      insert.BindKept(9, r.version)
          .BindKept(10, r.platform)
          .Bind(11, static_cast<std::int64_t>(r.eventRound));
      insert.BindKept(12, r.eventScore).Bind(13, r.lastSeenMillis);
      insert.Bind(14, static_cast<std::int64_t>(r.flagged ? 1 : 0)).BindKept(15, r.eventBase);
      if (r.hasKey)
        insert.BindBlob(16, r.keyHash.data(), r.keyHash.size()).Bind(17, r.keyIssuedMillis);
      else
        insert.Bind(17, std::int64_t{0});
      insert.BindKept(18, r.allowance).BindKept(19, r.offlineCredit).BindKept(20, r.flagReason);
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
  // The first call has only -1 to compare with and gives false. Later, version 3 against a stored
  // 2 gives true once, since the next line stores 3.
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
  // A sound database gives the single row "ok"; otherwise the problems come as rows, joined here
  // with newlines.
  while (s.Step()) {
    if (!result.empty())
      result += "\n";
    result += s.Text(0);
  }
  s.Done();
  return result;
}

void SqliteStorage::Backup(const std::string& path) {
  // Never over an existing file: a backup is a new file, and what is at path may be the only copy.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  close(fd);
  sqlite3* target = nullptr;
  std::string failure;
  if (sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    failure = target ? sqlite3_errmsg(target) : "out of memory";
  } else if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", db_, "main")) {
    // The whole database in one step: the copy is of one moment, however the server writes meanwhile.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
      failure = sqlite3_errmsg(target);
  } else {
    failure = sqlite3_errmsg(target);
  }
  sqlite3_close(target);
  if (!failure.empty()) {
    unlink(path.c_str());
    throw std::runtime_error("backup to " + path + " failed: " + failure);
  }
}

}  // namespace quenvale::backend
