// The game server in this process, on its real store, with the operator's commands landing at chosen
// moments of the writer's work.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "ServerProcess.h"
#include "backend/GameServer.h"
#include "backend/SqliteStorage.h"

namespace quenvale::testing_backend {
namespace {

using backend::GameServer;
using backend::IStorage;
using backend::PlayerRow;
using backend::Reply;
using backend::ServerClock;
using backend::Settings;
using backend::SqliteStorage;

// The server's store, which runs the operator's command armed by the test just before the writer's next
// batch reaches it: after the writer has looked for the operator's changes, before it writes.
class OperatorBeforeTheBatch final : public IStorage {
 public:
  explicit OperatorBeforeTheBatch(const std::filesystem::path& db) : db_(db), inner_(db) {}

  void Arm(std::string id, bool flagged) {
    id_ = std::move(id);
    flagged_ = flagged;
    armed_ = true;
  }

  std::vector<PlayerRow> LoadPlayers() override { return inner_.LoadPlayers(); }
  std::optional<PlayerRow> LoadPlayer(const std::string& id) override { return inner_.LoadPlayer(id); }
  bool WritePlayers(const std::vector<PlayerRow>& rows) override {
    if (armed_.exchange(false))
      SqliteStorage(db_).SetFlagged(id_, flagged_);  // the operator's own connection, as the admin tool
    return inner_.WritePlayers(rows);
  }
  void SetFlagged(const std::string& id, bool flagged) override { inner_.SetFlagged(id, flagged); }
  Settings LoadSettings() override { return inner_.LoadSettings(); }
  void SaveSettings(const Settings& settings) override { inner_.SaveSettings(settings); }
  bool ChangedElsewhere() override { return inner_.ChangedElsewhere(); }
  std::vector<PlayerRow> TopPlayers(std::size_t n) override { return inner_.TopPlayers(n); }
  std::vector<std::string> FlaggedIds() override { return inner_.FlaggedIds(); }
  std::vector<PlayerRow> FlaggedPlayers() override { return inner_.FlaggedPlayers(); }
  std::vector<std::string> ServedBalances() override { return inner_.ServedBalances(); }
  void AddServedBalance(const std::string& balance) override { inner_.AddServedBalance(balance); }
  std::string CheckIntegrity() override { return inner_.CheckIntegrity(); }

 private:
  std::filesystem::path db_;
  SqliteStorage inner_;
  std::string id_;
  bool flagged_ = false;
  std::atomic<bool> armed_{false};  // set before the upload is queued; read on the writer thread
};

GameStateResponse Upload(GameServer& game, const GameState& state) {
  std::promise<Reply> answered;
  game.UploadSave(ServerProcess::Packet(state), "127.0.0.1",
                  [&answered](Reply reply) { answered.set_value(reply); });
  const Reply reply = answered.get_future().get();
  EXPECT_EQ(reply.status, 200) << reply.body;
  return ReadGameStateResponse(reply.body).value_or(GameStateResponse{});
}

std::int32_t GlobalRank(const GameServer& game, const std::string& id) {
  return ReadLeaderboardResponse(game.GetLeaderboard(WriteLeaderboardRequest({id, kPlayersList, ""})).body)
      .value_or(LeaderboardResponse{})
      .PlayerRank;
}

// The operator's flag or unflag, committed between the writer's look for changes and its batch, holds: the
// batch is decided again having seen it rather than writing the flag it had in memory.
TEST(GameServerWriter, AnOperatorsDecisionCommittedJustBeforeABatchIsNeverOverwritten) {
  for (const bool flag : {true, false}) {
    SCOPED_TRACE(flag ? "flag" : "unflag");
    const std::filesystem::path db = TestFolder() / (flag ? "flag.db" : "unflag.db");
    ServerClock clock;
    auto storage = std::make_unique<OperatorBeforeTheBatch>(db);
    OperatorBeforeTheBatch& store = *storage;
    GameServer game(
        std::move(storage), BuildIntegrity(), [](std::string_view) { return false; }, clock);
    const std::string id = PlayerId(1);
    Upload(game, Player(1, "100"));
    if (!flag) {
      SqliteStorage(db).SetFlagged(id, true);
      ASSERT_TRUE(Eventually([&] { return GlobalRank(game, id) == -1; }));
    }

    store.Arm(id, flag);
    const GameStateResponse answer = Upload(game, Player(1, "200"));
    EXPECT_EQ(answer.IsInLoveWithUs, flag);
    EXPECT_EQ(SqliteStorage(db).LoadPlayer(id).value().flagged, flag);
    EXPECT_EQ(SqliteStorage(db).LoadPlayer(id).value().total, "200");
    EXPECT_EQ(GlobalRank(game, id), flag ? -1 : 0);
  }
}

}  // namespace
}  // namespace quenvale::testing_backend
