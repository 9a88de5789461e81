#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/Storage.h"

struct pg_conn;
struct pg_result;

namespace quenvale::backend {

// Whether a --db value names a PostgreSQL database (postgresql://USER@HOST:PORT/NAME) rather than a file.
bool IsPostgresUrl(const std::string& db);

// The shared store: one PostgreSQL database that any number of servers and the operator's commands use
// at once. Totals are NUMERIC, so they stay exact at any length; every statement is prepared. Each row
// carries a version, raised by every write: a server writes a row only at the version it last read, so a
// row another server (or the operator) changed meanwhile sends back just that row, read afresh, instead
// of every other writer's commit counting as a change. The operator's settings and flags raise one
// counter the servers look at. Country sums are rows of their own, moved by each player's difference in
// the player's transaction. The schema is created, or brought up to date, on open.
class PostgresStorage final : public IStorage {
 public:
  // Connects and prepares the schema; throws std::runtime_error with the server's message.
  explicit PostgresStorage(const std::string& url);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  std::vector<PlayerRow> LoadPlayers() override;
  std::optional<PlayerRow> LoadPlayer(const std::string& id) override;
  bool WritePlayers(const std::vector<PlayerRow>& rows) override;
  void SetFlagged(const std::string& id, bool flagged) override;
  Settings LoadSettings() override;
  void SaveSettings(const Settings& settings) override;
  bool ChangedElsewhere() override;
  std::vector<PlayerRow> TakeChangedPlayers() override;
  std::vector<PlayerRow> TopPlayers(std::size_t n) override;
  std::vector<std::string> FlaggedIds() override;
  std::vector<PlayerRow> FlaggedPlayers() override;
  std::vector<std::string> ServedBalances() override;
  void AddServedBalance(const std::string& balance) override;
  std::string CheckIntegrity() override;
  void Backup(const std::string& path) override;

  std::int64_t RowVersion(const std::string& id) override;
  std::vector<std::pair<std::string, std::string>> CountrySums() override;

 private:
  struct Result;
  void Connect();
  void Exec(const char* sql);
  Result Run(const char* name, const std::vector<std::string>& params);
  void Migrate();
  std::int64_t ChangeCounter();
  // Runs writes in a transaction that also raises the change counter the servers look at.
  void OperatorChange(const std::function<void()>& writes);
  PlayerRow Remember(const Result& result, int row);

  std::string url_;
  pg_conn* conn_ = nullptr;
  // The version of each row as this connection last read or wrote it.
  std::unordered_map<std::string, std::int64_t> versions_;
  // Rows found changed by another writer at the last refused write, read afresh.
  std::vector<PlayerRow> changed_;
  std::int64_t changeCounter_ = -1;
};

}  // namespace quenvale::backend
