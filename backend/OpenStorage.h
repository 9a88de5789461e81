#pragma once

#include <memory>
#include <string>

#include "backend/Storage.h"

namespace quenvale::backend {

// The store a --db value names: postgresql://USER@HOST:PORT/NAME is the shared PostgreSQL store, anything
// else a SQLite file. serving asks for the server's own use: a SQLite file is then held by one server.
std::unique_ptr<IStorage> OpenStorage(const std::string& db, bool serving);

// The --db value as the log may show it: a password in a URL is left out.
std::string StorageForLog(const std::string& db);

}  // namespace quenvale::backend
