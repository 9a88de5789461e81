#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "backend/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quenvale::backend {

// The embedded store: one SQLite file in WAL mode, so the server's writer and the operator's commands
// (another process) share it; every statement is prepared. Commits run with synchronous=FULL: a commit
// has reached the disk when it returns, so an answered upload survives a crash of the process and of the
// machine, and the batched writer pays that one sync per batch rather than per upload.
class SqliteStorage final : public IStorage {
 public:
  enum class Use {
    kShared,   // the operator's commands: any number at once, beside a server
    kServing,  // the server's own: one at a time, held for its life (a second is refused)
  };

  // Opens (creating when missing) the database; throws std::runtime_error with SQLite's message, or
  // for kServing when another server holds it.
  explicit SqliteStorage(const std::filesystem::path& path, Use use = Use::kShared);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::vector<PlayerRow> LoadPlayers() override;
  void ForEachHeldPlayer(const std::function<void(PlayerRow&)>& take) override;
  std::optional<PlayerRow> LoadPlayer(const std::string& id) override;
  bool WritePlayers(const std::vector<PlayerRow>& rows) override;
  void SetFlagged(const std::string& id, bool flagged) override;
  Settings LoadSettings() override;
  void SaveSettings(const Settings& settings) override;
  bool ChangedElsewhere() override;
  std::vector<PlayerRow> TopPlayers(std::size_t n) override;
  std::vector<std::string> FlaggedIds() override;
  std::vector<PlayerRow> FlaggedPlayers() override;
  std::vector<std::string> ServedBalances() override;
  void AddServedBalance(const std::string& balance) override;
  std::string CheckIntegrity() override;
  void Backup(const std::string& path) override;
  // Serving only: compares the files open with the ones at the database's path.
  std::string Gone() override;

  // Which file a path names: its device and inode.
  struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
  };

 private:
  struct Statement;
  Statement& Prepare(const char* sql);
  void Exec(const char* sql);
  void AddMissingColumns();
  long long DataVersion();

  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
  long long dataVersion_ = -1;

  // Serving: the database file, open for its lock and to tell whether the path still names it; and the
  // write-ahead log's identity, which stays while the server's connection is open.
  std::filesystem::path path_;
  int lockFd_ = -1;
  std::optional<FileId> log_;
};

}  // namespace quenvale::backend
