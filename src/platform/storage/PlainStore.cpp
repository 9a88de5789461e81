#include "platform/storage/PlainStore.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <system_error>
#include <utility>

#include "platform/runtime/Log.h"

namespace quenvale {

namespace {

// The pointer SQLite should see for a view: an empty view may have no data, which SQLite would take as
// NULL rather than as an empty text.
const char* TextOf(std::string_view text) {
  return text.empty() ? "" : text.data();
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must outlive the
// statement's run. The explicit byte length lets a view without a terminator be bound.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, TextOf(text), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Leaves a shared statement ready for its next use, whatever happened while it ran.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    // Without the reset, a SELECT stopped at its row would keep its read transaction open.
    // Resetting leaves bindings in place, so they are cleared separately to drop pointers into the
    // caller's text.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// The value column has no declared type, so SQLite stores an integer, a double or a text just as
// it was bound; the type column records which getter may read it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID";

// A store is touched by one process; the wait only covers a second connection briefly holding a lock.
constexpr int kBusyTimeoutMs = 2000;

StoreError::Reason ReasonOf(int code) {
  // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
  // & 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StoreError::Reason::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreError::Reason::Busy;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
      return StoreError::Reason::Unwritable;
    default:
      return StoreError::Reason::Other;
  }
}

}  // namespace

void PlainStore::DbCloser::operator()(sqlite3* db) const {
  // With close_v2, a connection that still has unfinalized statements is released when the last of
  // them goes, so the order in which the members are destroyed does not matter.
  sqlite3_close_v2(db);
}

void PlainStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

PlainStore::PlainStore(std::filesystem::path dbFile) : path_(std::move(dbFile)) {
  OpenFile();
}

void PlainStore::OpenFile() {
  // On a full disk the write-ahead log's shared index beside the file cannot be made, and the store would
  // not open at all; with the file held exclusively the index lives in memory, so the game can still
  // start and play on from memory until the disk has room for its saves again.
  if (!Connect(false))
    Connect(true);
  PrepareStatements();
}

bool PlainStore::Connect(bool exclusive) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);  // SQLite hands out a handle even on failure; it must be closed either way
  const auto fail = [this](int code) {
    throw StoreError("cannot open preference store " + path_.string() + ": " +
                         (db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code)),
                     ReasonOf(db_ ? sqlite3_extended_errcode(db_.get()) : code));
  };
  if (opened != SQLITE_OK) {
    fail(opened);
  }
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

  if (exclusive &&
      sqlite3_exec(db_.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(sqlite3_errcode(db_.get()));
  // Whether the failure just met is one that exclusive locking avoids; the connection is closed then.
  const auto needsExclusive = [this, exclusive] {
    const int extended = sqlite3_extended_errcode(db_.get());
    const bool noSharedIndex = extended == SQLITE_IOERR_SHMOPEN || extended == SQLITE_IOERR_SHMSIZE ||
                               extended == SQLITE_IOERR_SHMMAP || (extended & 0xff) == SQLITE_FULL;
    if (exclusive || !noSharedIndex)
      return false;
    db_.reset();
    return true;
  };
  // These touch the file for the first time, so a file that is not a database fails here.
  for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    if (const int code = sqlite3_exec(db_.get(), setup, nullptr, nullptr, nullptr); code != SQLITE_OK) {
      if (needsExclusive())
        return false;
      fail(code);
    }
  }
  // A file cut short or overwritten in places may still open; the check reads every page once, which for
  // a preference store is a moment.
  {
    sqlite3_stmt* raw_check = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check", -1, &raw_check, nullptr);
    Statement check(raw_check);
    if (code != SQLITE_OK) {
      if (needsExclusive())
        return false;
      fail(code);
    }
    code = sqlite3_step(check.get());
    if (code == SQLITE_ROW) {
      const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      if (!result || std::string_view(result) != "ok") {
        throw StoreError("preference store " + path_.string() + " fails its integrity check",
                         StoreError::Reason::Damaged);
      }
    } else if (code != SQLITE_DONE) {
      check.reset();
      if (needsExclusive())
        return false;
      fail(code);
    }
  }

  return true;
}

void PlainStore::PrepareStatements() {
  select_ = Prepare("SELECT type, value FROM prefs WHERE key = ?1");
  upsert_ = Prepare(
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
  delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
  deleteAll_ = Prepare("DELETE FROM prefs");
  selectAll_ = Prepare("SELECT key, type, value FROM prefs ORDER BY key");
  begin_ = Prepare("BEGIN IMMEDIATE");
  commit_ = Prepare("COMMIT");
  rollback_ = Prepare("ROLLBACK");
  savepoint_ = Prepare("SAVEPOINT nested_batch");
  release_ = Prepare("RELEASE nested_batch");
  rollbackTo_ = Prepare("ROLLBACK TO nested_batch");
  struct stat file {};
  if (::stat(path_.c_str(), &file) == 0) {
    device_ = file.st_dev;
    inode_ = file.st_ino;
  }
}

void PlainStore::CloseFile() {
  for (Statement* statement : {&select_, &upsert_, &delete_, &deleteAll_, &selectAll_, &begin_, &commit_,
                               &rollback_, &savepoint_, &release_, &rollbackTo_})
    statement->reset();
  db_.reset();
}

bool PlainStore::RecreateIfGone() {
  if (!db_ || batchDepth_ > 0)
    return false;
  struct stat now {};
  const bool there = ::stat(path_.c_str(), &now) == 0;
  if (there && now.st_dev == device_ && now.st_ino == inode_)
    return false;
  // The open file is still whole (the store writes on into it), so its content goes to a new file beside
  // the path, which then takes the path's place.
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  const std::filesystem::path fresh = path_.string() + ".restoring";
  std::filesystem::remove(fresh, error);
  if (!CopyTo(fresh)) {
    std::filesystem::remove(fresh, error);
    return false;
  }
  CloseFile();
  // The write-ahead log and index beside the path were this store's; the copy holds everything in them.
  for (const char* suffix : {"-wal", "-shm"})
    std::filesystem::remove(path_.string() + suffix, error);
  if (there) {
    // Another file was put in the save's place: kept beside it, never written over.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::rename(path_, path_.string() + ".found-" + std::to_string(stamp), error);
  }
  std::filesystem::rename(fresh, path_, error);
  if (error)
    Report("moving the new save file into place");
  try {
    OpenFile();
  } catch (const StoreError& failure) {
    // Every later read gives its default and every write fails, as on a broken disk.
    CloseFile();
    Report(std::string("opening the new save file: ") + failure.what());
    return false;
  }
  return true;
}

PlainStore::~PlainStore() = default;

// Answers true only for proven damage. The file is opened read-only and is not created, so a
// missing one gives SQLITE_CANTOPEN and hence false, as does a file that is merely locked.
bool PlainStore::IsDamaged(const std::filesystem::path& dbFile) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Db db(raw);
  if (opened != SQLITE_OK) {
    return ReasonOf(opened) == StoreError::Reason::Damaged;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  sqlite3_stmt* rawCheck = nullptr;
  int code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &rawCheck, nullptr);
  // Declared after db, so the statement is finalized before its connection closes.
  Statement check(rawCheck);
  // SQLite reads the file lazily: one that is no database can open without error and fail only
  // here or at the step.
  if (code != SQLITE_OK) {
    return ReasonOf(sqlite3_extended_errcode(db.get())) == StoreError::Reason::Damaged;
  }
  code = sqlite3_step(check.get());
  if (code == SQLITE_ROW) {
    const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    return !result || std::string_view(result) != "ok";
  }
  return code != SQLITE_DONE && ReasonOf(sqlite3_extended_errcode(db.get())) == StoreError::Reason::Damaged;
}

// Throws rather than return an empty statement, so ForEachString and CopyTo, which prepare their
// own, can throw as well as report.
PlainStore::Statement PlainStore::Prepare(const char* sql) const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    throw StoreError("cannot prepare preference store statement: " + std::string(sqlite3_errmsg(db_.get())));
  }
  return Statement(raw);
}

void PlainStore::Report(std::string_view what) const {
  diskFull_ = (sqlite3_extended_errcode(db_.get()) & 0xff) == SQLITE_FULL;
  std::string message = "PlainStore: " + std::string(what) + " failed: " + sqlite3_errmsg(db_.get());
  if (log_) {
    log_->Error(std::move(message));
  } else {
    std::cerr << message << '\n';
  }
}

// Finds the row by key and calls read only if the stored type is the one asked for. There is no
// conversion: after SetFloat("a", 2), GetInt("a", 7) gives 7. Getters preset their result to the
// default, so a missing key, another type or an error needs no further handling.
bool PlainStore::ReadValue(std::string_view key, ValueType type,
                           const std::function<void(sqlite3_stmt*)>& read) const {
  sqlite3_stmt* statement = select_.get();
  ResetOnExit reset(statement);
  BindText(statement, 1, key);
  const int stepped = sqlite3_step(statement);
  if (stepped == SQLITE_ROW) {
    if (sqlite3_column_int(statement, 0) != static_cast<int>(type)) {
      return false;
    }
    // The row's text pointers die with the reset on return, so read has to copy what it wants to
    // keep.
    read(statement);
    return true;
  }
  if (stepped != SQLITE_DONE) {
    Report("reading a value");
  }
  return false;
}

// Ignores the stored type, so this can be true for a key whose typed getter still returns the
// default.
bool PlainStore::HasKey(std::string_view key) const {
  sqlite3_stmt* statement = select_.get();
  ResetOnExit reset(statement);
  BindText(statement, 1, key);
  const int stepped = sqlite3_step(statement);
  if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) {
    Report("looking up a key");
  }
  return stepped == SQLITE_ROW;
}

int PlainStore::GetInt(std::string_view key, int def) const {
  int result = def;
  ReadValue(key, ValueType::Int, [&](sqlite3_stmt* row) { result = sqlite3_column_int(row, 1); });
  return result;
}

float PlainStore::GetFloat(std::string_view key, float def) const {
  float result = def;
  ReadValue(key, ValueType::Float,
            [&](sqlite3_stmt* row) { result = static_cast<float>(sqlite3_column_double(row, 1)); });
  return result;
}

std::string PlainStore::GetString(std::string_view key, std::string_view def) const {
  std::string result(def);
  ReadValue(key, ValueType::String, [&](sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    // The size is asked for after the text, so it counts the bytes of that same form; using it
    // keeps any zero bytes inside the value.
    result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
  });
  return result;
}

// Binds key and type itself and leaves the third parameter to bindValue, which returns SQLite's
// result code. Outside a batch each write is its own transaction.
void PlainStore::WriteValue(std::string_view key, ValueType type,
                            const std::function<int(sqlite3_stmt*)>& bindValue) {
  if (batchDepth_ > 0 && batchFailed_) {
    return;  // the batch is lost already; a later write must not land on its own
  }
  sqlite3_stmt* statement = upsert_.get();
  ResetOnExit reset(statement);
  if (BindText(statement, 1, key) != SQLITE_OK ||
      sqlite3_bind_int(statement, 2, static_cast<int>(type)) != SQLITE_OK ||
      bindValue(statement) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
    WriteFailed("writing a value");
  }
}

void PlainStore::SetInt(std::string_view key, int value) {
  WriteValue(key, ValueType::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

// The float widens to a double without loss, so GetFloat returns the same number. SQLite binds NaN
// as NULL, which the NOT NULL column refuses, so that write fails.
void PlainStore::SetFloat(std::string_view key, float value) {
  WriteValue(key, ValueType::Float, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

void PlainStore::SetString(std::string_view key, std::string_view value) {
  WriteValue(key, ValueType::String, [value](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

void PlainStore::ForEachString(
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  // A statement of its own, not a shared one, lets visit call the getters or list again without
  // disturbing this loop. The views passed to visit are valid only during that call.
  Statement all = Prepare("SELECT key, value FROM prefs WHERE type = 2 ORDER BY key");
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(all.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
    const std::size_t keySize = static_cast<std::size_t>(sqlite3_column_bytes(all.get(), 0));
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
    const std::size_t valueSize = static_cast<std::size_t>(sqlite3_column_bytes(all.get(), 1));
    visit(std::string_view(key ? key : "", keySize), std::string_view(value ? value : "", valueSize));
  }
  if (stepped != SQLITE_DONE) {
    Report("listing the values");
  }
}

// Deleting a key that is absent counts as success, because the statement still ends with
// SQLITE_DONE.
void PlainStore::DeleteKey(std::string_view key) {
  if (batchDepth_ > 0 && batchFailed_) {
    return;
  }
  sqlite3_stmt* statement = delete_.get();
  ResetOnExit reset(statement);
  if (BindText(statement, 1, key) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
    WriteFailed("deleting a key");
  }
}

void PlainStore::DeleteAll() {
  if (batchDepth_ > 0 && batchFailed_) {
    return;
  }
  sqlite3_stmt* statement = deleteAll_.get();
  ResetOnExit reset(statement);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    WriteFailed("deleting every key");
  }
}

// Can step the shared statement because no caller code runs inside the loop. On an error the
// entries read so far are returned.
std::vector<PlainStore::Entry> PlainStore::Entries() const {
  std::vector<Entry> entries;
  sqlite3_stmt* statement = selectAll_.get();
  ResetOnExit reset(statement);
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    Entry entry;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    entry.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    switch (sqlite3_column_int(statement, 1)) {
      case static_cast<int>(ValueType::Int):
        entry.type = ValueType::Int;
        entry.intValue = sqlite3_column_int(statement, 2);
        break;
      case static_cast<int>(ValueType::Float):
        entry.type = ValueType::Float;
        entry.floatValue = sqlite3_column_double(statement, 2);
        break;
      case static_cast<int>(ValueType::String): {
        entry.type = ValueType::String;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        entry.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
        break;
      }
      default:
        continue;  // not written by this store: no Get reads it either
    }
    entries.push_back(std::move(entry));
  }
  if (stepped != SQLITE_DONE)
    Report("listing every key");
  return entries;
}

// VACUUM INTO writes a compact, consistent copy. It fails inside a transaction or when the target
// exists and is not empty, so a call during an open batch returns false.
bool PlainStore::CopyTo(const std::filesystem::path& copy) {
  Statement statement = Prepare("VACUUM INTO ?1");
  // A named string, because the binding only points at its characters and they must last until the
  // step is done.
  const std::string file = copy.string();
  BindText(statement.get(), 1, file);
  if (sqlite3_step(statement.get()) != SQLITE_DONE) {
    Report("copying the store");
    return false;
  }
  return true;
}

bool PlainStore::Run(sqlite3_stmt* statement, std::string_view what) {
  ResetOnExit reset(statement);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Report(what);
    return false;
  }
  return true;
}

// Outside a batch a failed write affects only itself. Inside one, the first failure is reported
// and dooms the whole batch; later writes are then skipped, so the log gets one write error per
// batch.
void PlainStore::WriteFailed(std::string_view what) {
  if (batchDepth_ == 0) {
    Report(what);
    return;
  }
  if (!batchFailed_) {
    Report(std::string(what) + " in a batch (the batch is rolled back)");
    batchFailed_ = true;
  }
}

void PlainStore::BeginBatch() {
  if (batchDepth_ == 0) {
    batchFailed_ = !Run(begin_.get(), "starting a batch");
  } else if (!batchFailed_ && !Run(savepoint_.get(), "starting a nested batch")) {
    batchFailed_ = true;
  }
  // Counted even when the start failed, so that each EndBatch still has its partner; the failure
  // flag keeps the writes in between from landing on their own.
  ++batchDepth_;
}

bool PlainStore::EndBatch(bool commit) {
  --batchDepth_;
  if (batchDepth_ > 0) {
    if (batchFailed_) {
      return false;  // the outermost batch rolls everything back
    }
    if (!commit) {
      Run(rollbackTo_.get(), "rolling back a nested batch");
    }
    if (!Run(release_.get(), "ending a nested batch")) {
      batchFailed_ = true;
      return false;
    }
    return commit;
  }

  const bool failed = std::exchange(batchFailed_, false);
  if (commit && !failed && Run(commit_.get(), "committing a batch")) {
    diskFull_ = false;
    return true;
  }
  if (sqlite3_get_autocommit(db_.get()) == 0) {  // a failed COMMIT may leave the transaction open
    Run(rollback_.get(), "rolling back a batch");
  }
  return false;
}

// Remembers how many exceptions were already in flight. A batch made during unwinding starts and
// ends at 1 and commits; one whose scope is left by a new exception goes from 0 to 1 and rolls
// back. The store must outlive the batch.
PlainStore::Batch::Batch(PlainStore& store) : store_(store), uncaughtAtStart_(std::uncaught_exceptions()) {
  store_.BeginBatch();
}

PlainStore::Batch::~Batch() {
  if (open_) {
    // An exception on its way out of the batch's scope means the writes inside are incomplete.
    store_.EndBatch(std::uncaught_exceptions() == uncaughtAtStart_);
  }
}

bool PlainStore::Batch::Commit() {
  if (!open_) {
    return false;
  }
  // Closed before ending, so the destructor does not end the batch a second time, even if the
  // commit fails.
  open_ = false;
  return store_.EndBatch(true);
}

void PlainStore::Batch::Rollback() {
  if (open_) {
    open_ = false;
    store_.EndBatch(false);
  }
}

bool PlainStore::Transaction(const std::function<void()>& writes) {
  Batch batch(*this);
  writes();
  return batch.Commit();
}

}  // namespace quenvale
