#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ServerProcess.h"
#include "UploadLoad.h"
#include "backend/Ranking.h"

namespace quenvale::testing_backend {
namespace {

// Uploads from several players run while the server is killed with SIGKILL; after a restart every
// answered upload is in the database and the ranks rebuilt from it are the ones the rows give.
TEST(Crash, EveryAnsweredUploadSurvivesAKillAndRanksRebuildIdentically) {
  const std::filesystem::path dir = TestFolder();
  ServerProcess server(dir / "server.db");
  UploadLoad load(server, 100, 16);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  server.Stop(SIGKILL);
  const auto answered = load.Stop();

  const std::map<std::string, std::string> stored = StoredTotals(dir / "server.db");
  // The last answered upload, or the one in flight when the server died.
  EXPECT_GT(ExpectEveryAnsweredUploadStored(answered, stored), 0);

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
