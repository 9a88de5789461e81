// The web rankings' copy of the lists, brought up to date from the players the writer noted as changed,
// against a game server in this process: it must always equal a copy made afresh from all players, also
// beside a second copy, and after the first reader goes.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LeaderboardWeb.h"
#include "backend/GameServer.h"
#include "backend/LeaderboardSnapshot.h"

namespace quenvale::testing_backend {
namespace {

using backend::BoardKind;
using backend::GameServer;
using backend::LeaderboardMirror;
using backend::ServerClock;

// Uploads the states, each presenting the key its identity was issued (kept in keys), and waits for
// every answer.
void UploadAll(GameServer& game, const std::vector<GameState>& states,
               std::map<std::string, std::string>& keys) {
  std::mutex mutex;
  std::condition_variable done;
  std::size_t answered = 0;
  for (const GameState& state : states) {
    const std::string id = state.UniquePlayerID;
    std::string key;
    {
      std::lock_guard lock(mutex);  // the answers write keys from the writer thread
      key = keys[id];
    }
    game.UploadSave(ServerProcess::Packet(state), key, "127.0.0.1", [&, id](backend::Reply reply) {
      EXPECT_EQ(reply.status, 200) << reply.body;
      std::lock_guard lock(mutex);
      if (const auto answer = ReadGameStateResponse(reply.body); answer && answer->PlayerKey)
        keys[id] = *answer->PlayerKey;
      ++answered;
      done.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return answered == states.size(); });
}

std::vector<std::string> Rows(LeaderboardMirror& mirror, BoardKind kind = BoardKind::kPlayers) {
  const auto snapshot = mirror.Take(NowMillis());
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < snapshot->List(kind).Size(); ++i) {
    const backend::BoardEntry& entry = snapshot->List(kind).At(i);
    rows.push_back(entry.name + " " + entry.country + " " + entry.score);
  }
  return rows;
}

TEST(LeaderboardMirror, TheChangedPlayersKeepItEqualToAFreshCopy) {
  const std::filesystem::path dir = TestFolder();
  ServerClock clock;
  GameServer game(
      backend::OpenStorage(StoreFor(dir / "server.db"), false), BuildIntegrity(),
      [](std::string_view) { return false; }, clock);
  auto reader = std::make_unique<LeaderboardMirror>(game);
  auto second = std::make_unique<LeaderboardMirror>(game);
  std::map<std::string, std::string> keys;
  EXPECT_TRUE(Rows(*reader).empty());
  EXPECT_TRUE(Rows(*second).empty());

  // Rounds of uploads that add players, raise some, tie others and rename one; after each, the reader of
  // the changes, a second copy beside it and a copy made afresh agree, entry by entry.
  std::vector<GameState> states;
  for (unsigned n = 1; n <= 40; ++n)
    states.push_back(Player(n, std::to_string(1000 + n % 7), n % 2 ? "DE" : "FR"));
  for (int round = 0; round < 4; ++round) {
    UploadAll(game, states, keys);
    const std::vector<std::string> expected = Rows(*std::make_unique<LeaderboardMirror>(game));
    ASSERT_EQ(expected.size(), 40u);
    EXPECT_EQ(Rows(*reader), expected) << "round " << round;
    EXPECT_EQ(Rows(*second), expected) << "round " << round;
    for (std::size_t i = 0; i < states.size(); i += 3)
      states[i].TotalToiletPaperCount = std::to_string(5000 + 100 * round + i);
    states[round].PlayerName = "Renamed " + std::to_string(round);
  }

  // The first reader goes: the next takes the changes over and stays right.
  reader.reset();
  second.reset();
  LeaderboardMirror next(game);
  EXPECT_EQ(Rows(next), Rows(*std::make_unique<LeaderboardMirror>(game)));
  states[5].TotalToiletPaperCount = "60000";
  UploadAll(game, {states[5]}, keys);
  const std::vector<std::string> after = Rows(next);
  EXPECT_EQ(after, Rows(*std::make_unique<LeaderboardMirror>(game)));
  EXPECT_EQ(after.front(), "Player 1006 FR 60000");
}

}  // namespace
}  // namespace quenvale::testing_backend
