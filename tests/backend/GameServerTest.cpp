// The game server in this process, on its real store, with the operator's commands landing at chosen
// moments of the writer's work.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>

#include "ServerProcess.h"
#include "backend/GameServer.h"
#include "backend/OpenStorage.h"

namespace quenvale::testing_backend {
namespace {

using backend::GameServer;
using backend::IStorage;
using backend::PlayerRow;
using backend::Reply;
using backend::ServerClock;
using backend::Settings;

// The operator's own connection to the test's store, as the admin tool opens it.
std::unique_ptr<IStorage> Store(const std::filesystem::path& db) {
  return backend::OpenStorage(StoreFor(db), false);
}

// The test's store as the server would open it, every call passed through; the test doubles below change
// only the calls their trouble is about.
class ForwardingStore : public IStorage {
 public:
  explicit ForwardingStore(const std::filesystem::path& db) : inner_(Store(db)) {}

  std::vector<PlayerRow> LoadPlayers() override { return inner_->LoadPlayers(); }
  std::optional<PlayerRow> LoadPlayer(const std::string& id) override { return inner_->LoadPlayer(id); }
  bool WritePlayers(const std::vector<PlayerRow>& rows) override { return inner_->WritePlayers(rows); }
  void SetFlagged(const std::string& id, bool flagged) override { inner_->SetFlagged(id, flagged); }
  Settings LoadSettings() override { return inner_->LoadSettings(); }
  void SaveSettings(const Settings& settings) override { inner_->SaveSettings(settings); }
  bool ChangedElsewhere() override { return inner_->ChangedElsewhere(); }
  std::vector<PlayerRow> TakeChangedPlayers() override { return inner_->TakeChangedPlayers(); }
  std::vector<PlayerRow> TopPlayers(std::size_t n) override { return inner_->TopPlayers(n); }
  std::vector<std::string> FlaggedIds() override { return inner_->FlaggedIds(); }
  std::vector<PlayerRow> FlaggedPlayers() override { return inner_->FlaggedPlayers(); }
  std::vector<std::string> ServedBalances() override { return inner_->ServedBalances(); }
  void AddServedBalance(const std::string& balance) override { inner_->AddServedBalance(balance); }
  std::string CheckIntegrity() override { return inner_->CheckIntegrity(); }
  void Backup(const std::string& path) override { inner_->Backup(path); }

 private:
  std::unique_ptr<IStorage> inner_;
};

// The server's store, which runs the operator's command armed by the test just before the writer's next
// batch reaches it: after the writer has looked for the operator's changes, before it writes.
class OperatorBeforeTheBatch final : public ForwardingStore {
 public:
  explicit OperatorBeforeTheBatch(const std::filesystem::path& db) : ForwardingStore(db), db_(db) {}

  void Arm(std::string id, bool flagged) {
    id_ = std::move(id);
    flagged_ = flagged;
    armed_ = true;
  }

  bool WritePlayers(const std::vector<PlayerRow>& rows) override {
    if (armed_.exchange(false))
      Store(db_)->SetFlagged(id_, flagged_);
    return ForwardingStore::WritePlayers(rows);
  }

 private:
  std::filesystem::path db_;
  std::string id_;
  bool flagged_ = false;
  std::atomic<bool> armed_{false};  // set before the upload is queued; read on the writer thread
};

// The upload's answer, or nothing when none came within timeout. It presents no key: an identity's first
// accepted upload is answered with one.
std::optional<Reply> Answer(GameServer& game, const GameState& state, std::chrono::milliseconds timeout) {
  auto answered = std::make_shared<std::promise<Reply>>();
  std::future<Reply> reply = answered->get_future();
  game.UploadSave(ServerProcess::Packet(state), "", "127.0.0.1",
                  [answered](Reply r) { answered->set_value(std::move(r)); });
  if (reply.wait_for(timeout) != std::future_status::ready)
    return std::nullopt;
  return reply.get();
}

// An upload presenting key, which the first answer sets.
GameStateResponse Upload(GameServer& game, const GameState& state, std::string& key) {
  std::promise<Reply> answered;
  game.UploadSave(ServerProcess::Packet(state), key, "127.0.0.1",
                  [&answered](Reply reply) { answered.set_value(reply); });
  const Reply reply = answered.get_future().get();
  EXPECT_EQ(reply.status, 200) << reply.body;
  const GameStateResponse answer = ReadGameStateResponse(reply.body).value_or(GameStateResponse{});
  key = answer.PlayerKey.value_or(key);
  return answer;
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
    std::string key;
    Upload(game, Player(1, "100"), key);
    if (!flag) {
      Store(db)->SetFlagged(id, true);
      ASSERT_TRUE(Eventually([&] { return GlobalRank(game, id) == -1; }));
    }

    store.Arm(id, flag);
    const GameStateResponse answer = Upload(game, Player(1, "200"), key);
    EXPECT_EQ(answer.IsInLoveWithUs, flag);
    EXPECT_EQ(Store(db)->LoadPlayer(id).value().flagged, flag);
    EXPECT_EQ(Store(db)->LoadPlayer(id).value().total, "200");
    EXPECT_EQ(GlobalRank(game, id), flag ? -1 : 0);
  }
}

// The server's store in trouble, as the test makes it: writes that fail as on a full or read-only disk, or
// a store that reports another process's change at every look, so no batch ever finds it still.
class TroubledStore final : public ForwardingStore {
 public:
  enum class Trouble { kNone, kWritesFail, kChangesAtEveryLook };

  explicit TroubledStore(const std::filesystem::path& db) : ForwardingStore(db) {}

  void Make(Trouble trouble) {
    trouble_ = trouble;
    writes_ = 0;
  }
  int Writes() const { return writes_; }

  bool WritePlayers(const std::vector<PlayerRow>& rows) override {
    ++writes_;
    if (trouble_ == Trouble::kWritesFail)
      throw std::runtime_error("step: database or disk is full");
    if (trouble_ == Trouble::kChangesAtEveryLook)
      return false;
    return ForwardingStore::WritePlayers(rows);
  }
  bool ChangedElsewhere() override {
    return ForwardingStore::ChangedElsewhere() || trouble_ == Trouble::kChangesAtEveryLook;
  }

 private:
  std::atomic<Trouble> trouble_{Trouble::kNone};
  std::atomic<int> writes_{0};
};

// While commits fail, uploads are answered 503 at once and commits are retried with a growing back-off
// rather than once per upload or in a loop; once the store works again so do uploads, and a stop while it
// is in trouble is not kept waiting.
TEST(GameServerWriter, FailingCommitsAreAnswered503AndRetriedWithABackOff) {
  using Trouble = TroubledStore::Trouble;
  for (const Trouble trouble : {Trouble::kWritesFail, Trouble::kChangesAtEveryLook}) {
    SCOPED_TRACE(trouble == Trouble::kWritesFail ? "writes fail" : "changes at every look");
    const std::filesystem::path db =
        TestFolder() / (trouble == Trouble::kWritesFail ? "fail.db" : "changes.db");
    ServerClock clock;
    auto storage = std::make_unique<TroubledStore>(db);
    TroubledStore& store = *storage;
    auto game = std::make_unique<GameServer>(
        std::move(storage), BuildIntegrity(), [](std::string_view) { return false; }, clock);
    std::string key;
    Upload(*game, Player(1, "100"), key);

    store.Make(trouble);
    // A fixed count of uploads, however slowly this build runs them; the back-off bounds the commits
    // tried meanwhile by the time they took.
    constexpr int kUploads = 25;
    const auto started = std::chrono::steady_clock::now();
    for (int uploads = 0; uploads < kUploads; ++uploads) {
      const std::optional<Reply> reply = Answer(*game, Player(2, "100"), std::chrono::seconds(2));
      ASSERT_TRUE(reply) << "no answer";
      EXPECT_EQ(reply->status, 503);
    }
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Waits of 50, 100, 200, 400 ms and so on: within `took` ms at most 2 + log2(took / 50 + 1) commits,
    // each decided again a bounded number of times.
    const int commits = 2 + static_cast<int>(std::log2(took / 50.0 + 1.0));
    EXPECT_LE(store.Writes(), commits * 8) << kUploads << " uploads in " << took << " ms";

    store.Make(Trouble::kNone);
    EXPECT_TRUE(Eventually([&] {
      const std::optional<Reply> reply = Answer(*game, Player(2, "200"), std::chrono::seconds(2));
      return reply && reply->status == 200;
    }));
    EXPECT_EQ(Store(db)->LoadPlayer(PlayerId(2)).value().total, "200");

    store.Make(trouble);
    EXPECT_EQ(Answer(*game, Player(2, "300"), std::chrono::seconds(2)).value_or(Reply{}).status, 503);
    auto stopped = std::async(std::launch::async, [&game] { game.reset(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the stop kept waiting";
  }
}

}  // namespace
}  // namespace quenvale::testing_backend
