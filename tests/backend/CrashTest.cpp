#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "ServerProcess.h"
#include "backend/Ranking.h"

namespace quenvale::testing_backend {
namespace {

// Uploads from several players run while the server is killed with SIGKILL; after a restart every
// answered upload is in the database and the ranks rebuilt from it are the ones the rows give.
TEST(Crash, EveryAnsweredUploadSurvivesAKillAndRanksRebuildIdentically) {
  const std::filesystem::path dir = TestFolder();
  ServerProcess server(dir / "server.db");
  constexpr unsigned kPlayers = 16;
  std::mutex mutex;
  std::map<std::string, std::pair<long, long>> answered;  // id -> (last answered total, total in flight)
  std::atomic<bool> stop{false};
  std::vector<std::jthread> clients;
  for (unsigned p = 0; p < kPlayers; ++p) {
    clients.emplace_back([&, p] {
      GameState state = Player(100 + p, "0");
      for (long total = 1 + p; !stop; total += 17) {
        state.TotalToiletPaperCount = std::to_string(total);
        {
          std::lock_guard lock(mutex);
          answered[state.UniquePlayerID].second = total;
        }
        HttpReply reply;
        try {
          reply = server.PostUpload(state);
        } catch (const std::exception&) {
          return;  // the server is gone
        }
        if (reply.status != 200)
          return;
        std::lock_guard lock(mutex);
        answered[state.UniquePlayerID].first = total;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  server.Stop(SIGKILL);
  stop = true;
  clients.clear();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / "server.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, total FROM players", -1, &stmt, nullptr), SQLITE_OK);
  std::map<std::string, std::string> stored;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    stored[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  long answers = 0;
  for (const auto& [id, totals] : answered) {
    if (totals.first == 0)
      continue;
    answers += 1;
    ASSERT_TRUE(stored.contains(id)) << id;
    const long total = std::stol(stored[id]);
    // The last answered upload, or the one in flight when the server died.
    EXPECT_TRUE(total == totals.first || total == totals.second) << id << " " << total;
  }
  EXPECT_GT(answers, 0);

  server.Start();
  std::vector<std::pair<std::string, std::string>> expected(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    const int order = backend::CompareWholeNumbers(a.second, b.second);
    return order != 0 ? order > 0 : a.first < b.first;
  });
  const LeaderboardResponse top = server.List(kPlayersList, "EMPTY");
  ASSERT_EQ(top.PlayerScores.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(top.PlayerScores[i], expected[i].second);
    EXPECT_EQ(server.List(kPlayersList, expected[i].first).PlayerRank, static_cast<std::int32_t>(i));
  }
}

}  // namespace
}  // namespace quenvale::testing_backend
