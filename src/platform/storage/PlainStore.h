#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quenvale {

class Log;

// The store could not be opened (missing folder, unreadable file, not a database).
class StoreError : public std::runtime_error {
 public:
  enum class Reason {
    Other,
    Damaged,     // the file is not a database, or its content fails the integrity check
    Busy,        // another program holds the database locked; the file itself may be fine
    Unwritable,  // the folder or the file cannot be written
  };
  explicit StoreError(const std::string& message, Reason reason = Reason::Other)
      : std::runtime_error(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// The persistent preference store: one key holds one value, an int, a float or a string, kept in one
// SQLite database file. Reading a key that is absent or holds a value of another type gives the default.
//
// Every write outside a Batch is committed at once. The database runs in WAL mode with synchronous=NORMAL:
// a committed write survives the process being killed at any moment (kill -9); only a crash of the whole
// system may lose the last commits, which the periodic server upload makes good.
//
// Failures after opening (disk full, I/O error) never throw: a failed write or read is written to the log
// and the read gives its default, so a broken disk costs the current save but never crashes the game.
// Main thread only; not safe for concurrent use.
class PlainStore {
 public:
  // The type a key's value was written with.
  enum class ValueType { Int = 0, Float = 1, String = 2 };

  // One key with its value, as the store holds it: only the member of its type is set.
  struct Entry {
    std::string key;
    ValueType type = ValueType::String;
    int intValue = 0;
    double floatValue = 0.0;  // a float widened exactly
    std::string text;
  };

  // Opens or creates the database file; its folder must exist. Throws StoreError when that fails, with
  // Reason::Damaged only when SQLite finds the file is no database or is corrupt (a quick integrity check
  // runs on opening), and Reason::Busy when another connection keeps it locked.
  explicit PlainStore(std::filesystem::path dbFile);
  ~PlainStore();
  PlainStore(const PlainStore&) = delete;

  // Whether an existing database file is damaged, found through a read-only connection that runs the same
  // integrity check and writes neither the file nor its write-ahead log (a damaged file's log is kept as
  // it was). A file that cannot be read for another reason (busy, locked, no permission) is not damaged.
  static bool IsDamaged(const std::filesystem::path& dbFile);
  PlainStore& operator=(const PlainStore&) = delete;

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int def = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float def = 0.0f) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  // Calls visit with every key that holds a string, in key order.
  void ForEachString(const std::function<void(std::string_view key, std::string_view value)>& visit) const;
  // Removes every key, including those a SecureStore keeps here (its installation salt among them): a
  // SecureStore over this store must be made anew afterwards.
  void DeleteAll();

  // Every key with its value, in key order. A failed read is logged and gives what was read before it.
  std::vector<Entry> Entries() const;

  // Writes a consistent copy of the whole database to a new file (it must not exist yet); false (and
  // logged) when that fails, for example because the file is there already. Not inside a batch.
  bool CopyTo(const std::filesystem::path& copy);

  // Groups writes into one transaction: all of them reach the disk, or none. The batch commits when it
  // goes out of scope normally (or at Commit) and rolls back when an exception leaves its scope (or at
  // Rollback). Batches nest: an inner batch that rolls back undoes only its own writes. When any write of
  // a batch fails, the whole outermost batch is rolled back and logged, and its later writes are skipped.
  // A batch must not outlive its store.
  class Batch {
   public:
    explicit Batch(PlainStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Ends the batch now; false when nothing was committed.
    bool Commit();
    void Rollback();

   private:
    PlainStore& store_;
    int uncaughtAtStart_;
    bool open_ = true;
  };

  // Runs writes inside one Batch; an exception from writes rolls it back and propagates. True when the
  // batch committed (inside another batch: when nothing failed so far, as the outermost one decides).
  bool Transaction(const std::function<void()>& writes);

  // Whether a batch is open: what is written now commits only with the outermost batch.
  bool InBatch() const { return batchDepth_ > 0; }

  // Whether the last write that failed did so because the disk is full; cleared by the next commit.
  bool DiskFull() const { return diskFull_; }

  // Whether the file this store has open is still the one at its path. When it is not (deleted while the
  // game ran, or another file put in its place), everything the store holds is written to a new file at
  // the path and the store goes on there; another file found at the path is kept beside it as
  // "<name>.found-<unix time>". True when that happened. Not inside a batch. Should the new file not open,
  // the failure is logged and the store fails every later read and write, as on a broken disk.
  bool RecreateIfGone();

  // Where failures are reported; without a log they go to stderr. Messages never hold values.
  void SetLog(Log* log) { log_ = log; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  // Opens path_ with the schema and the prepared statements, and notes which file it is.
  void OpenFile();
  // Opens the connection and sets the file up; false (closed again) when it cannot without exclusive
  // locking. Throws StoreError on any other failure.
  bool Connect(bool exclusive);
  void PrepareStatements();
  void CloseFile();
  Statement Prepare(const char* sql) const;
  // Looks the key up and, when it holds a value of the wanted type, hands the row to read.
  bool ReadValue(std::string_view key, ValueType type, const std::function<void(sqlite3_stmt*)>& read) const;
  // Binds the key, lets bindValue bind the value, and runs the upsert.
  void WriteValue(std::string_view key, ValueType type, const std::function<int(sqlite3_stmt*)>& bindValue);
  // Runs a statement that returns no rows; false (and logged) on failure.
  bool Run(sqlite3_stmt* statement, std::string_view what);
  // Outside a batch, reports the failure. Inside one, also dooms the outermost batch.
  void WriteFailed(std::string_view what);
  void Report(std::string_view what) const;

  void BeginBatch();
  bool EndBatch(bool commit);

  std::filesystem::path path_;
  Log* log_ = nullptr;
  Db db_;
  // Prepared once; declared after db_ so that they are finalised before it closes.
  Statement select_;
  Statement upsert_;
  Statement delete_;
  Statement deleteAll_;
  Statement selectAll_;
  Statement begin_;
  Statement commit_;
  Statement rollback_;
  Statement savepoint_;
  Statement release_;
  Statement rollbackTo_;
  unsigned long long device_ = 0;  // the open file's identity, to tell when the path names another
  unsigned long long inode_ = 0;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  mutable bool diskFull_ = false;
};

}  // namespace quenvale
