#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "ServerProcess.h"
#include "UploadLoad.h"
#include "backend/Ranking.h"
#include "wire/Country.h"

namespace quenvale::testing_backend {
namespace {

constexpr unsigned kPlayers = 10'000;
constexpr unsigned kServers = 4;
constexpr unsigned kClients = 16;

// Four servers on one PostgreSQL database and one Redis, with players uploading through any of them.
class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnSharedStore())
      GTEST_SKIP() << "several servers share a PostgreSQL database and a Redis only";
    for (unsigned s = 0; s < kServers; ++s)
      servers.push_back(std::make_unique<ServerProcess>(db));
  }

  // Every player uploads its next total through a server drawn at random, trying the next one when a
  // server does not answer; killAfter uploads into the pass (when given), server 3 is killed mid-stream.
  void UploadPass(unsigned pass, std::optional<unsigned> killAfter = std::nullopt) {
    std::atomic<unsigned> sent{0};
    std::vector<std::jthread> clients;
    for (unsigned c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        std::mt19937 random(pass * 1000 + c);
        for (unsigned n = c; n < kPlayers; n += kClients) {
          const long total = 1 + static_cast<long>(n * 7919u % 50'000) + 17L * pass;
          GameState state = Player(n, std::to_string(total));
          const std::string id = state.UniquePlayerID;
          {
            std::lock_guard lock(mutex);
            totals[id].inFlight = total;
          }
          if (killAfter && sent++ == *killAfter)
            servers[3]->Stop(SIGKILL);
          for (unsigned s = random() % kServers, tries = 0; tries < kServers;
               ++tries, s = (s + 1) % kServers) {
            if (!servers[s]->Running())
              continue;
            HttpReply reply;
            try {
              reply = servers[s]->Post("uploadsave", ServerProcess::Packet(state));
            } catch (const std::exception&) {
              continue;
            }
            if (reply.status == 200) {
              std::lock_guard lock(mutex);
              totals[id].answered = total;
              break;
            }
          }
        }
      });
    }
  }

  // Every server gives the same top 100 and regions' sums as a recount of the stored rows, and each
  // player the rank the recount gives (asked of every server, or of one in turn); every answered upload
  // is stored.
  void ExpectRanksAsRecounted(bool everyServer) {
    const std::map<std::string, std::string> stored = StoredTotals(db);
    EXPECT_EQ(ExpectEveryAnsweredUploadStored(totals, stored), static_cast<long>(kPlayers));
    std::vector<std::pair<std::string, std::string>> order(stored.begin(), stored.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      const int by = backend::CompareWholeNumbers(a.second, b.second);
      return by != 0 ? by > 0 : a.first < b.first;
    });
    std::map<std::string, long> sums;
    for (unsigned n = 0; n < kPlayers; ++n)
      sums[Player(n, "0").CountryCode] += std::stol(stored.at(PlayerId(n)));

    for (const auto& server : servers) {
      const LeaderboardResponse top = server->List(kPlayersList, "EMPTY");
      ASSERT_EQ(top.PlayerScores.size(), 100u);
      for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(top.PlayerScores[i], order[i].second) << "place " << i;
      // Each server reads the sums again within a moment of another's commit.
      EXPECT_TRUE(Eventually([&] {
        const LeaderboardResponse regions = server->List(kRegionsList, "EMPTY");
        bool same = regions.PlayerCountryCodes.size() == sums.size();
        for (std::size_t i = 0; same && i < sums.size(); ++i)
          same = regions.PlayerScores[i] == std::to_string(sums[regions.PlayerCountryCodes[i]]);
        return same;
      })) << "the regions' sums differ from a recount";
    }
    std::atomic<unsigned> wrong{0};
    {
      std::vector<std::jthread> checkers;
      for (unsigned c = 0; c < kClients; ++c) {
        checkers.emplace_back([&, c] {
          for (std::size_t i = c; i < order.size(); i += kClients) {
            for (std::size_t s = 0; s < servers.size(); ++s) {
              if (!everyServer && s != i % servers.size())
                continue;
              if (servers[s]->List(kPlayersList, order[i].first).PlayerRank != static_cast<std::int32_t>(i))
                ++wrong;
            }
          }
        });
      }
    }
    EXPECT_EQ(wrong.load(), 0u) << "ranks that differ from the recount";
  }

  std::filesystem::path dir = TestFolder();
  std::filesystem::path db = dir / "cluster.db";
  std::vector<std::unique_ptr<ServerProcess>> servers;
  std::mutex mutex;
  std::map<std::string, UploadLoad::Totals> totals;
};

TEST_F(Cluster, EveryServerRanksAsARecountThroughAKillAndAnEmptiedRedis) {
  UploadPass(0);
  ExpectRanksAsRecounted(true);

  // One server killed mid-stream; the others take its players, and it comes back.
  UploadPass(1, kPlayers / 2);
  servers[3]->Start();
  ExpectRanksAsRecounted(false);

  // Redis emptied: the servers build the ranks again from the database.
  const auto ranks = RanksFor(db);
  const std::string redisDb = ranks.substr(ranks.rfind('/') + 1);
  const std::string flush =
      "redis-cli -p " + std::to_string(SharedStorePorts().second) + " -n " + redisDb + " FLUSHDB >/dev/null";
  ASSERT_EQ(std::system(flush.c_str()), 0);
  ASSERT_TRUE(Eventually([&] { return servers[0]->List(kPlayersList, "EMPTY").PlayerScores.size() == 100; }));
  UploadPass(2);
  ExpectRanksAsRecounted(true);
}

}  // namespace
}  // namespace quenvale::testing_backend
