// A player's key against the real server: only uploads that present it change the player, whatever an
// impostor holding the identifier sends; identities stored before keys, and clients whose answer with the
// key got lost, are issued one; the honest game keeps uploading across restarts and a moved save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/DriverProcess.h"

namespace quenvale::testing_backend {
namespace {

using ::testing::HasSubstr;

HttpReply UploadWith(const ServerProcess& server, const std::string& packet,
                     const std::string& authorization) {
  std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
  if (!authorization.empty())
    headers.emplace_back("Authorization", authorization);
  return server.Send(http::verb::post, "/backend/quenvaleuploadsave", packet, headers);
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class PlayerKeyServer : public ::testing::Test {
 protected:
  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

// With only the victim's identifier (and an old packet of theirs), nothing an impostor sends changes the
// victim: every such upload is refused with 401, and the victim's own next upload goes on as before.
TEST_F(PlayerKeyServer, AnImpostorWithTheIdentifierAloneChangesNothing) {
  const std::string victim = PlayerId(1);
  GameState state = Player(1, "5000");
  ASSERT_TRUE(server.Upload(state).PlayerKey.has_value()) << "the first answer issues the key";
  const std::string oldPacket = ServerProcess::Packet(state);
  state.TotalToiletPaperCount = "9000";
  ASSERT_FALSE(server.Upload(state).PlayerKey.has_value()) << "a key is issued once";

  auto with = [&](auto change) {
    GameState forged = state;
    change(forged);
    return ServerProcess::Packet(forged);
  };
  struct Attack {
    const char* what;
    std::string packet;
    std::string authorization;
  };
  const std::string someKey(64, 'a');
  const std::vector<Attack> attacks = {
      {"flag them with an impossible total",
       with([](GameState& s) { s.TotalToiletPaperCount = "1" + std::string(40, '0'); }), ""},
      {"zero their total", with([](GameState& s) { s.TotalToiletPaperCount = "0"; }), ""},
      {"rename them", with([](GameState& s) { s.PlayerName = "Impostor"; }), ""},
      {"move their country", with([](GameState& s) { s.CountryCode = "FR"; }), ""},
      {"replay their old packet", oldPacket, ""},
      {"register the upper-case identifier as a clone", with([&](GameState& s) {
         s.UniquePlayerID = Upper(victim);
         s.TotalToiletPaperCount = "20000";
       }),
       ""},
      {"guess a key", with([](GameState& s) { s.TotalToiletPaperCount = "0"; }), "Bearer " + someKey},
      {"a key in another scheme", with([](GameState& s) { s.TotalToiletPaperCount = "0"; }),
       "Basic " + someKey},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.what);
    const HttpReply reply = UploadWith(server, attack.packet, attack.authorization);
    EXPECT_EQ(reply.status, 401) << reply.body;
    EXPECT_EQ(reply.body.find("PlayerKey"), std::string::npos);
  }

  const auto [status, shown] = server.Admin({"show", victim});
  ASSERT_EQ(status, 0) << shown;
  EXPECT_THAT(shown, HasSubstr("\nname: Player 1001\ncountry: DE\ntotal: 9000\n"));
  EXPECT_THAT(shown, HasSubstr("flagged: no"));
  const LeaderboardResponse list = server.List(kPlayersList, Upper(victim));
  EXPECT_EQ(list.PlayerScores, std::vector<std::string>{"9000"}) << "no clone is ranked";
  EXPECT_EQ(list.PlayerRank, 0) << "identifiers compare in one case";

  state.TotalToiletPaperCount = "9500";
  const GameStateResponse own = server.Upload(state);
  EXPECT_FALSE(own.IsInLoveWithUs);
  EXPECT_EQ(own.PlayerRank, 0);
}

// The database keeps a hash of each key, never the key: a copy of it lets no one upload as a player.
TEST_F(PlayerKeyServer, TheDatabaseHoldsOnlyAHashOfTheKey) {
  const std::string key = server.Upload(Player(1, "100")).PlayerKey.value_or("");
  ASSERT_EQ(key.size(), 64u);
  server.Stop(SIGTERM);
  std::string bytes;
  for (const char* file : {"server.db", "server.db-wal"}) {
    std::ifstream in(dir / file, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(bytes.find(PlayerId(1)), std::string::npos) << "the row is in the files read";
  EXPECT_EQ(bytes.find(key), std::string::npos);
}

// A client whose answer with the key was lost, or whose first uploads crossed, is handed the same key
// again until it first presents it, and for ten minutes at most; from then on only the key will do.
TEST_F(PlayerKeyServer, AKeyNeverPresentedIsHandedOutAgainForAWhile) {
  const std::string first = ServerProcess::Packet(Player(1, "100"));
  const HttpReply issued = UploadWith(server, first, "");
  ASSERT_EQ(issued.status, 200);
  const std::string key = ReadGameStateResponse(issued.body).value().PlayerKey.value_or("");
  ASSERT_EQ(key.size(), 64u);
  const HttpReply again = UploadWith(server, ServerProcess::Packet(Player(1, "110")), "");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(ReadGameStateResponse(again.body).value().PlayerKey, key);

  EXPECT_EQ(UploadWith(server, ServerProcess::Packet(Player(1, "120")), "Bearer " + key).status, 200);
  EXPECT_EQ(UploadWith(server, ServerProcess::Packet(Player(1, "130")), "").status, 401)
      << "presented once, the key is never handed out again";

  // Issued and never presented, but more than ten minutes ago.
  const HttpReply late = UploadWith(server, ServerProcess::Packet(Player(2, "100")), "");
  ASSERT_EQ(late.status, 200);
  server.AdvanceClock(11 * 60 * 1000);
  EXPECT_EQ(UploadWith(server, ServerProcess::Packet(Player(2, "110")), "").status, 401);
  const std::string lateKey = ReadGameStateResponse(late.body).value().PlayerKey.value_or("");
  EXPECT_EQ(UploadWith(server, ServerProcess::Packet(Player(2, "110")), "Bearer " + lateKey).status, 200);
}

// A database from before keys: its players keep their rows, are served under the lower-case identifier
// (a case variant of a stored one is not served), and are issued a key at their next upload.
TEST(PlayerKeyMigration, PlayersStoredBeforeKeysGetOneAtTheirNextUpload) {
  const std::filesystem::path dir = TestFolder();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "server.db").c_str(), &db), SQLITE_OK);
    const char* sql = R"(
CREATE TABLE players (id TEXT PRIMARY KEY, name TEXT NOT NULL, country TEXT NOT NULL, total TEXT NOT NULL,
  play_time REAL NOT NULL, play_time2 INTEGER NOT NULL, levels TEXT NOT NULL, production TEXT NOT NULL,
  version TEXT NOT NULL, platform TEXT NOT NULL, event_round INTEGER NOT NULL, event_score TEXT NOT NULL,
  last_seen INTEGER NOT NULL, flagged INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE TABLE settings (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
INSERT INTO players VALUES ('00000001-0000-4000-8000-000000001eef', 'Veteran', 'DE', '7000', 600, 600000,
  '[]', '0', '1.0.0', 'LINUX', -1, '0', 1, 0);
INSERT INTO players VALUES ('0000000A-0000-4000-8000-000000013556', 'Shouting', 'FR', '3000', 600, 600000,
  '[]', '0', '1.0.0', 'LINUX', -1, '0', 1, 0);
INSERT INTO players VALUES ('00000001-0000-4000-8000-000000001EEF', 'Clone', 'US', '8000', 600, 600000,
  '[]', '0', '1.0.0', 'LINUX', -1, '0', 1, 0);
)";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  ServerProcess server(dir / "server.db");
  const LeaderboardResponse list = server.List(kPlayersList, PlayerId(10));
  EXPECT_EQ(list.PlayerNames, (std::vector<std::string>{"Veteran", "Shouting"}));
  EXPECT_EQ(list.PlayerRank, 1) << "the upper-case row is served under the lower-case identifier";

  GameState veteran = Player(1, "7100");
  const GameStateResponse answer = server.Upload(veteran);
  EXPECT_TRUE(answer.PlayerKey.has_value());
  veteran.TotalToiletPaperCount = "7200";
  server.Upload(veteran);  // presents the key
  veteran.TotalToiletPaperCount = "0";
  EXPECT_EQ(UploadWith(server, ServerProcess::Packet(veteran), "").status, 401);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerScores.front(), "7200");
}

// The headless game against the server: it is issued its key, keeps uploading after both have been
// restarted, and a save exported and imported into another data folder goes on as the same player.
TEST_F(PlayerKeyServer, TheHonestGameKeepsUploadingAcrossRestartsAndAMovedSave) {
  // The server's address as it is now: a restart listens on another free port.
  auto game = [&](const std::filesystem::path& data, int seed) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/backend/quenvale";
    return testing::DriverProcess(QUENVALE_HEADLESS_EXECUTABLE, data,
                                  {"--server", url, "--seed", std::to_string(seed)});
  };
  const std::string consent = "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n";
  const std::string taps = "tap 540 1040\nwait 0.1\ntap 540 1040\nwait 0.1\ntap 540 1040\nwait 0.1\n";
  auto shownTotal = [&](const std::string& id) {
    const std::string shown = server.Admin({"show", id}).second;
    const std::size_t at = shown.find("\ntotal: ");
    return at == std::string::npos ? std::string() : shown.substr(at + 8, shown.find('\n', at + 1) - at - 8);
  };

  const std::filesystem::path home = dir / "home";
  std::string id;
  {
    testing::DriverProcess player = game(home, 1);
    player.Send(consent + taps + "wait 5\nsettle\n");
    const nlohmann::json dump = player.Dump();
    ASSERT_TRUE(dump["game"]["initialized"]);
    id = dump["stored"]["UniquePlayerID"];
    EXPECT_EQ(dump["texts"]["LiveRankText"], "#1");
    EXPECT_EQ(shownTotal(id), "3");
    player.Send("pause\n");
    player.Dump();
  }
  server.Stop(SIGTERM);
  server.Start();
  const std::filesystem::path save = dir / "moved.txt";
  {
    testing::DriverProcess player = game(home, 1);
    player.Send("frames 1\nsettle\n" + taps + "wait 5\nsettle\nwait 5\nsettle\nexport " + save.string() +
                "\n");
    const nlohmann::json dump = player.Dump();
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["game"]["gameStateUploadsRefused"], 0);
    EXPECT_EQ(dump["texts"]["LiveRankText"], "#1");
    EXPECT_THAT(std::string(dump["game"]["saveTransferMessage"]), HasSubstr("player key"));
    EXPECT_EQ(shownTotal(id), "6");
    player.Send("pause\n");
    player.Dump();
  }

  testing::DriverProcess moved = game(dir / "other-machine", 2);
  moved.Send(consent + "import " + save.string() + "\npress IMPORT_REPLACE\nframes 3\nsettle\n" + taps +
             "wait 5\nsettle\nwait 5\nsettle\n");
  const nlohmann::json dump = moved.Dump();
  EXPECT_EQ(dump["stored"]["UniquePlayerID"], id);
  EXPECT_EQ(dump["game"]["gameStateUploadsRefused"], 0);
  EXPECT_EQ(dump["texts"]["LiveRankText"], "#1");
  EXPECT_EQ(shownTotal(id), "9");
}

}  // namespace
}  // namespace quenvale::testing_backend
