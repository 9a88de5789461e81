// The leaderboard against the real server on loopback: players made by the test through uploads, the
// headless game as one more player; the three lists, a round started by the operator, and the game that
// starts again after the partner-event reset and joins the round.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/ui/Text.h"
#include "server/Leaderboard.h"
#include "support/DriverProcess.h"
#include "support/GameFixture.h"
#include "support/RecordingHttpClient.h"

namespace quenvale::testing_backend {
namespace {

constexpr const char* kConsent = "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n";
constexpr const char* kOpen = "press LEADERBOARD\nwait 0.45\nsettle\nframes 2\n";

// The headless game's own player: a lifetime total, enough play time for it to be believed, a country and
// a name of its own.
std::string OwnPlayer(const std::string& total, const std::string& country = "DE") {
  return "set secure OverallPaperCount string " + total + "\nset secure TotalPaperCount string " + total +
         "\nset secure Overall_Playtime string 7200\nset secure Country_Code string " + country +
         "\nset secure Name_Convert int 1\nset plain PlayerName string Own Player\n";
}

std::string Tab(const std::string& name) {
  return "press " + name + "\nsettle\nframes 2\n";
}

// [Nd ]HH:MM:SS as seconds.
long long Seconds(std::string countdown) {
  long long days = 0;
  if (const std::size_t d = countdown.find("d "); d != std::string::npos) {
    days = std::stoll(countdown.substr(0, d));
    countdown = countdown.substr(d + 2);
  }
  const std::size_t first = countdown.find(':');
  const std::size_t second = countdown.rfind(':');
  if (first == std::string::npos || first == second)
    return -1;
  return days * 86400 + std::stoll(countdown.substr(0, first)) * 3600 +
         std::stoll(countdown.substr(first + 1, 2)) * 60 + std::stoll(countdown.substr(second + 1));
}

class LeaderboardAgainstServer : public ::testing::Test {
 protected:
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/backend/quenvale";
  }
  testing::DriverProcess Game(const std::string& name, int seed) {
    return testing::DriverProcess(QUENVALE_HEADLESS_EXECUTABLE, dir / name,
                                  {"--server", Url(), "--seed", std::to_string(seed)});
  }
  static nlohmann::json Board(const nlohmann::json& dump) { return dump["leaderboard"]; }
  // A round the operator starts; true once the server hands it out.
  bool StartRound(int number, long long seconds, const std::string& text) {
    if (server.Admin({"start-round", std::to_string(number), std::to_string(seconds), text}).first != 0)
      return false;
    return Eventually([&] { return server.List(kEventList, "EMPTY").StellixEventCounter == number; });
  }

  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db"};
};

TEST_F(LeaderboardAgainstServer, ThePlayersListShowsTheTopInOrderWithTheOwnRowAndRank) {
  static const char* codes[] = {"DE", "FR", "US"};
  for (unsigned n = 1; n <= 30; ++n)
    server.Upload(Player(n, std::to_string(1000 * n), codes[n % 3]));
  testing::DriverProcess game = Game("own", 11);
  game.Send(OwnPlayer("15500") + kConsent + kOpen);
  const nlohmann::json dump = game.Dump();
  const nlohmann::json board = Board(dump);
  ASSERT_FALSE(board["loading"]) << board.dump();
  EXPECT_EQ(board["list"], "players");
  EXPECT_EQ(board["header"], "Top 100:");
  EXPECT_EQ(board["uploadsPosted"], 1);
  EXPECT_EQ(board["listRequestsPosted"], 1);

  const std::string id = dump["stored"]["UniquePlayerID"];
  const LeaderboardResponse expected = server.List(kPlayersList, id);
  const nlohmann::json& rows = board["rows"];
  ASSERT_EQ(rows.size(), 31u);
  ASSERT_EQ(expected.PlayerNames.size(), 31u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["rank"], std::to_string(i + 1));
    EXPECT_EQ(rows[i]["name"], expected.PlayerNames[i]) << i;
    EXPECT_EQ(rows[i]["own"], i == 15) << i;
  }
  EXPECT_EQ(rows[0]["score"], "30,000");
  EXPECT_EQ(rows[0]["flag"], "Germany");  // player 30
  EXPECT_EQ(rows[1]["flag"], "United States");
  EXPECT_EQ(rows[15]["name"], "Own Player");
  EXPECT_EQ(rows[15]["score"], "15,500");
  EXPECT_EQ(rows[30]["score"], "1,000");
  EXPECT_EQ(board["own"]["rank"], "Rank: 16");
  EXPECT_EQ(board["own"]["score"], "15,500");
  EXPECT_EQ(board["own"]["name"], "Own Player");
  EXPECT_EQ(board["own"]["flag"], "Germany");
}

TEST_F(LeaderboardAgainstServer, APlayerOutsideTheTopHundredSeesTheirRankAndOwnTotal) {
  for (unsigned n = 1; n <= 149; ++n)
    server.Upload(Player(n, std::to_string(20000 + 100 * n)));
  testing::DriverProcess game = Game("own", 12);
  game.Send(OwnPlayer("15500") + kConsent + kOpen);
  const nlohmann::json board = Board(game.Dump());
  ASSERT_EQ(board["rows"].size(), 100u);
  for (const nlohmann::json& row : board["rows"])
    EXPECT_FALSE(row["own"]);
  EXPECT_EQ(board["rows"][0]["score"], "34,900");
  EXPECT_EQ(board["own"]["rank"], "Rank: 150");
  EXPECT_EQ(board["own"]["score"], "15,500");
}

TEST_F(LeaderboardAgainstServer, TheRegionsListSumsCountriesAndLeavesOutOnesTheGameDoesNotKnow) {
  // United States 30,000; a country this game does not know 25,000; Germany 18,000 and the own 1,500;
  // France 10,000.
  for (unsigned n = 1; n <= 3; ++n)
    server.Upload(Player(n, "10000", "US"));
  server.Upload(Player(4, "25000", "DE"));
  server.Upload(Player(5, "9000", "DE"));
  server.Upload(Player(6, "9000", "DE"));
  server.Upload(Player(7, "5000", "FR"));
  server.Upload(Player(8, "5000", "FR"));
  // A newer server's table knows Kosovo; this one keeps what its database holds.
  server.Stop(SIGTERM);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / "server.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const std::string update = "UPDATE players SET country = 'XK' WHERE id = '" + PlayerId(4) + "'";
  EXPECT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  server.Start();

  testing::DriverProcess game = Game("own", 13);
  game.Send(OwnPlayer("1500") + kConsent + kOpen + Tab("REGIONS"));
  const nlohmann::json board = Board(game.Dump());
  EXPECT_EQ(board["header"], "Regions:");
  const nlohmann::json& rows = board["rows"];
  ASSERT_EQ(rows.size(), 3u) << rows.dump();
  EXPECT_EQ(rows[0]["name"], "United States");
  EXPECT_EQ(rows[0]["score"], "30,000");
  EXPECT_EQ(rows[1]["name"], "Germany");
  EXPECT_EQ(rows[1]["score"], "19,500");
  EXPECT_EQ(rows[1]["flag"], "Germany");
  EXPECT_TRUE(rows[1]["own"]);
  EXPECT_EQ(rows[2]["name"], "France");
  EXPECT_EQ(rows[2]["score"], "10,000");
  // The rank is the server's: the country left out still stands above.
  EXPECT_EQ(board["own"]["rank"], "Rank: 3");
  EXPECT_EQ(board["own"]["name"], "Germany");
  EXPECT_EQ(board["own"]["score"], "19,500");
}

TEST_F(LeaderboardAgainstServer, ARoundTheOperatorStartsShowsItsCountdownAndOffersTheReset) {
  server.Upload(Player(1, "9000", "FR"));
  testing::DriverProcess game = Game("own", 14);
  game.Send(OwnPlayer("1500") + kConsent + kOpen);
  nlohmann::json board = Board(game.Dump());
  EXPECT_EQ(board["timer"], "Event offline") << "no round is running";

  ASSERT_TRUE(StartRound(5, 3723, "Round 5: the most rolls win!"));
  game.Send(Tab("STELLIX"));
  board = Board(game.Dump());
  EXPECT_EQ(board["header"], "Stellix Ranking:");
  const std::string id = board["uniqueId"];
  EXPECT_EQ(id.substr(0, 9), "Your ID: ");
  EXPECT_EQ(id.size(), 17u);
  const long long left = Seconds(board["timer"]);
  EXPECT_LE(left, 3723);
  EXPECT_GE(left, 3713) << board["timer"];
  ASSERT_TRUE(board["resetPopup"]) << "a round the player has not joined";
  EXPECT_EQ(board["resetText"], "Round 5: the most rolls win!");
  EXPECT_EQ(board["lastEventCounterResponse"], 5);
  EXPECT_EQ(board["storedRound"], -1);
  EXPECT_TRUE(board["rows"].empty()) << "nobody has joined the round yet";

  // Declined: it comes back with the next answer of the round.
  game.Send("press EXIT_RESET\nframes 1\n");
  EXPECT_FALSE(Board(game.Dump())["resetPopup"]);
  game.Send(Tab("PLAYERS") + Tab("STELLIX"));
  EXPECT_TRUE(Board(game.Dump())["resetPopup"]);

  // A longer round: its hours are not cut at a day.
  ASSERT_TRUE(StartRound(6, 360000, "Round 6"));
  game.Send("press EXIT_RESET\nframes 1\n" + Tab("PLAYERS") + Tab("STELLIX"));
  board = Board(game.Dump());
  EXPECT_NEAR(static_cast<double>(Seconds(board["timer"])), 360000.0, 10.0) << board["timer"];
}

TEST_F(LeaderboardAgainstServer, TheResetGoesThroughTheSplashAndTheGameJoinsTheRoundFromZero) {
  ASSERT_TRUE(StartRound(7, 3600, "Round 7"));
  // The others join the round with an upload that carries its number.
  for (unsigned n = 1; n <= 3; ++n) {
    GameState joined = Player(n, std::to_string(4000 * n + 100 * n));
    joined.StellixEventCounter = 7;
    server.Upload(joined);
  }

  testing::DriverProcess game = Game("own", 15);
  game.Send(OwnPlayer("250000") + "set secure Item_0_Level int 5\nset secure Item_2_Level int 3\n" +
            kConsent + kOpen + Tab("STELLIX"));
  nlohmann::json board = Board(game.Dump());
  ASSERT_TRUE(board["resetPopup"]) << "a round the player has not joined";

  // The reset reloads the start-up scene, which clears the progress before the game scene loads again
  // (on its own after the intro's 3.5 s), which then opens the partner list.
  game.Send("press RESET\nframes 2\n");
  nlohmann::json dump = game.Dump();
  EXPECT_TRUE(dump["splash"].is_object()) << "the splash scene runs";
  game.Send("wait 4.5\nsettle\nframes 2\n");
  dump = game.Dump();
  EXPECT_EQ(dump["stored"]["Item_0_Level"], "0");
  EXPECT_EQ(dump["stored"]["Item_2_Level"], "0");
  EXPECT_EQ(dump["stored"]["TotalPaperCount"], "0");
  EXPECT_EQ(dump["stored"]["OverallPaperCount"], "0");
  EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "0");
  board = Board(dump);
  EXPECT_TRUE(board["open"]);
  EXPECT_EQ(board["list"], "stellix");
  EXPECT_TRUE(board["resetSuccessPopup"]);
  EXPECT_FALSE(board["resetPopup"]) << "the round is the one joined";
  EXPECT_EQ(board["resetMark"], 0);
  EXPECT_EQ(board["storedRound"], 7);

  // The upload before the list joined the round: the player is ranked in it.
  const nlohmann::json& rows = board["rows"];
  ASSERT_EQ(rows.size(), 4u) << rows.dump();
  EXPECT_EQ(rows[3]["name"], "Own Player");
  EXPECT_TRUE(rows[3]["own"]);
  EXPECT_EQ(board["own"]["rank"], "SX Rank: 4");
  EXPECT_EQ(board["own"]["score"], "0");
  // Three rows above the own one: all within ten of it, so every score shows.
  EXPECT_EQ(rows[0]["score"], "12,300");

  game.Send("press RESET_SUCCESSFULLY\nframes 1\n");
  dump = game.Dump();
  EXPECT_FALSE(Board(dump)["resetSuccessPopup"]);
  EXPECT_FALSE(dump["game"]["buttonPressed"]);

  // The reset is honest play: the player stays ranked, in the round from zero.
  game.Send("wait 5\nsettle\n");
  const std::string id = game.Dump()["stored"]["UniquePlayerID"];
  const auto [status, shown] = server.Admin({"show", id});
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("flagged: no"), std::string::npos) << shown;
  EXPECT_NE(shown.find("event counted from: 0"), std::string::npos) << shown;
}

// Frame by frame in this process, so that the tab can be switched between the list request and its answer.
TEST_F(LeaderboardAgainstServer, SwitchingTabsPostsOnceAndTheLateAnswerOfTheOldTabIsIgnored) {
  for (unsigned n = 1; n <= 5; ++n)
    server.Upload(Player(n, std::to_string(1000 * n), n % 2 ? "FR" : "US"));
  CurlHttpClient network(CurlHttpSettings{"", true});
  testing::RecordingHttpClient http(network);
  testing::GameFixture f;
  f.serverUrl = Url();
  f.http = &http;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto step = [&] {
    network.Poll();
    f.Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::chrono::steady_clock::now() < until;
  };
  f.Start();
  while (f.game().RequestsInFlight() > 0 && step()) {
  }

  ASSERT_TRUE(f.Press("LEADERBOARD"));
  Leaderboard& board = *f.game().LeaderboardScreen();
  while (board.listRequestsPosted == 0 && step()) {
  }
  ASSERT_EQ(board.listRequestsPosted, 1);
  const std::shared_ptr<HttpRequest> players = http.posted.back().request;
  ASSERT_TRUE(http.posted.back().url.ends_with("getleaderboard"));
  ASSERT_FALSE(players->IsDone()) << "asked for in this very frame";

  const std::size_t before = http.posted.size();
  ASSERT_TRUE(f.Press("REGIONS"));
  EXPECT_EQ(http.posted.size(), before + 1) << "one upload, at once";
  while (!players->IsDone() && step()) {
  }
  f.Frames(1);  // the players answer is handed over
  EXPECT_TRUE(board.LoadingBar->activeSelf()) << "the players list is not shown";
  EXPECT_TRUE(board.firstResponse);

  while (f.game().RequestsInFlight() > 0 && step()) {
  }
  EXPECT_EQ(board.uploadsPosted, 2);
  EXPECT_EQ(board.listRequestsPosted, 2);
  EXPECT_FALSE(board.LoadingBar->activeSelf());
  ASSERT_EQ(board.PlayerNameTexts[0]->text(), "France");
  EXPECT_EQ(board.PlayerNameTexts[1]->text(), "United States");
  EXPECT_FALSE(board.ContentContainer->child(2).activeSelf());
  f.Stop();
}

}  // namespace
}  // namespace quenvale::testing_backend
