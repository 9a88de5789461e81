/*
 * Picks the storage backend from the form of the --db value, and shortens the same value for the
 * log.
 */
#include "backend/OpenStorage.h"

#include "backend/PostgresStorage.h"
#include "backend/SqliteStorage.h"

namespace quenvale::backend {

std::unique_ptr<IStorage> OpenStorage(const std::string& db, bool serving) {
  if (IsPostgresUrl(db))
    return std::make_unique<PostgresStorage>(db);
  return std::make_unique<SqliteStorage>(
      db, serving ? SqliteStorage::Use::kServing : SqliteStorage::Use::kShared);
}

std::string StorageForLog(const std::string& db) {
  if (!IsPostgresUrl(db))
    return db;
  const std::size_t scheme = db.find("://") + 3;
  const std::size_t at = db.find('@', scheme);
  const std::size_t end = db.find_first_of("/?", scheme);
  // An @ after the first / or ? belongs to the path or query, not to a user part.
  if (at == std::string::npos || (end != std::string::npos && at > end))
    return db;
  const std::size_t colon = db.find(':', scheme);
  if (colon == std::string::npos || colon > at)
    return db;
  return db.substr(0, colon) + db.substr(at);
}

}  // namespace quenvale::backend
