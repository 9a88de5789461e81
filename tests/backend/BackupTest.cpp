#include <gtest/gtest.h>

#include "ServerProcess.h"
#include "backend/SqliteStorage.h"

namespace quenvale::testing_backend {
namespace {

// The operator's backup of a database in use: a new file holding every answered upload, never written
// over an existing one; a PostgreSQL store points to pg_dump instead.
TEST(Backup, CopiesTheDatabaseInUseIntoANewFileOnly) {
  const std::filesystem::path dir = TestFolder();
  ServerProcess server(dir / "server.db");
  for (unsigned n = 1; n <= 50; ++n)
    server.Upload(Player(n, std::to_string(100 * n)));

  const std::filesystem::path copy = dir / "copy.db";
  const auto [status, output] = server.Admin({"backup", copy.string()});
  ASSERT_EQ(status, 0) << output;
  backend::SqliteStorage backup(copy);
  EXPECT_EQ(backup.LoadPlayers().size(), 50u);
  EXPECT_EQ(backup.LoadPlayer(PlayerId(50)).value().total, "5000");
  EXPECT_EQ(backup.CheckIntegrity(), "ok");

  const auto again = server.Admin({"backup", copy.string()});
  EXPECT_EQ(again.first, 1);
  EXPECT_NE(again.second.find("cannot create"), std::string::npos) << again.second;
  EXPECT_EQ(backend::SqliteStorage(copy).LoadPlayers().size(), 50u);
}

}  // namespace
}  // namespace quenvale::testing_backend
