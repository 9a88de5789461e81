#include <gtest/gtest.h>

#include <fstream>

#include "ServerProcess.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::testing_backend {
namespace {

class Server : public ::testing::Test {
 protected:
  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

TEST_F(Server, EveryRouteAnswersAValidBody) {
  EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);

  const HttpReply balance = server.Post("getbalance", WriteBalanceRequest({"1.0.0"}));
  ASSERT_EQ(balance.status, 200);
  EXPECT_EQ(ReadBalanceResponse(balance.body), ReadBalanceResponse(BuiltInBalanceText()));

  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const GameStateResponse answer = server.Upload(Player(1, "5000"));
  EXPECT_GE(answer.CurrentTimeMillis, before);
  EXPECT_EQ(answer.PlayerRank, 0);
  EXPECT_EQ(answer.LiveRankText, "#1");
  EXPECT_FALSE(answer.IsInLoveWithUs);
  EXPECT_FALSE(answer.RequiredUpdate);

  const LeaderboardResponse list = server.List(kPlayersList, PlayerId(1));
  EXPECT_EQ(list.ResponseType, kPlayersList);
  EXPECT_EQ(list.PlayerNames, std::vector<std::string>{"Player 1001"});
  EXPECT_EQ(list.PlayerScores, std::vector<std::string>{"5000"});
  EXPECT_EQ(list.PlayerCountryCodes, std::vector<std::string>{"DE"});
  EXPECT_EQ(list.PlayerRank, 0);

  EXPECT_EQ(server.Send(http::verb::get, "/backend/quenvalegetbalance", "").status, 405);
  EXPECT_EQ(server.Post("nosuchtype", "{}").status, 404);
}

TEST_F(Server, RanksAreZeroBasedGlobalPositionsBeyondTheListAndMinusOneWhenUnknown) {
  for (unsigned n = 1; n <= 120; ++n)
    server.Upload(Player(n, std::to_string(1000 * n), n % 3 == 0 ? "FR" : (n % 3 == 1 ? "DE" : "XX")));
  const LeaderboardResponse top = server.List(kPlayersList, PlayerId(1));
  ASSERT_EQ(top.PlayerNames.size(), 100u);
  EXPECT_EQ(top.PlayerScores.front(), "120000");
  EXPECT_EQ(top.PlayerScores.back(), "21000");
  EXPECT_EQ(top.PlayerRank, 119);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(120)).PlayerRank, 0);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(999)).PlayerRank, -1);
  EXPECT_EQ(server.List(kPlayersList, "EMPTY").PlayerRank, -1);

  const GameStateResponse again = server.Upload(Player(5, "5000", "XX"));  // unchanged total
  EXPECT_EQ(again.PlayerRank, 115);
  EXPECT_EQ(again.LiveRankText, "#116");

  // Countries summed; a code outside the table counts as UNKNOWN.
  const LeaderboardResponse regions = server.List(kRegionsList, PlayerId(2));
  ASSERT_EQ(regions.PlayerCountryCodes, (std::vector<std::string>{"FR", "UNKNOWN", "DE"}));
  // FR: 3+6+...+120 thousands; UNKNOWN (n % 3 == 2): 2+5+...+119; DE: 1+4+...+118.
  EXPECT_EQ(regions.PlayerScores, (std::vector<std::string>{"2460000", "2420000", "2380000"}));
  EXPECT_EQ(regions.PlayerNames[0], "France");
  EXPECT_EQ(regions.PlayerRank, 1);
}

TEST_F(Server, AnEventRoundLivesFromStartThroughJoiningToItsEnd) {
  server.Upload(Player(1, "7000"));
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).ListEndTime, -1);
  ASSERT_EQ(server.Admin({"start-round", "3", "3600", "Round 3: <b>reset</b> for the prize"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).StellixEventCounter == 3; }));

  LeaderboardResponse list = server.List(kEventList, PlayerId(1));
  EXPECT_GT(list.ListEndTime, 3'500'000);
  EXPECT_LE(list.ListEndTime, 3'600'000);
  EXPECT_EQ(list.LeaderboardResetText, "Round 3: <b>reset</b> for the prize");
  EXPECT_TRUE(list.PlayerNames.empty());
  EXPECT_EQ(list.PlayerRank, -1);

  // Player 1 resets and joins: the total starts from 0. Player 2 stays out of the round.
  GameState joined = Player(1, "0");
  joined.StellixEventCounter = 3;
  server.Upload(joined);
  server.Upload(Player(2, "9000"));
  server.AdvanceClock(60'000);
  joined.TotalToiletPaperCount = "1500";
  server.Upload(joined);

  list = server.List(kEventList, PlayerId(1));
  EXPECT_EQ(list.PlayerScores, std::vector<std::string>{"1500"});
  EXPECT_EQ(list.PlayerRank, 0);
  EXPECT_EQ(list.SXPlayerScore, "1500");
  EXPECT_EQ(server.List(kEventList, PlayerId(2)).PlayerRank, -1);
  EXPECT_EQ(server.List(kEventList, PlayerId(2)).SXPlayerScore, "");

  // The round ends when its time is up; the scores stand, no longer counted.
  server.AdvanceClock(3'600'000);
  list = server.List(kEventList, PlayerId(1));
  EXPECT_LT(list.ListEndTime, 0);
  EXPECT_EQ(list.StellixEventCounter, 3);
  joined.TotalToiletPaperCount = "1600";
  server.Upload(joined);
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).SXPlayerScore, "1500");

  // A new round, ended by the operator.
  ASSERT_EQ(server.Admin({"start-round", "2", "60", "older"}).first, 1);  // numbers only grow
  ASSERT_EQ(server.Admin({"start-round", "4", "600000", "four"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).StellixEventCounter == 4; }));
  EXPECT_TRUE(server.List(kEventList, PlayerId(1)).PlayerNames.empty());
  ASSERT_EQ(server.Admin({"end-round"}).first, 0);
  EXPECT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).ListEndTime < 0; }));
}

TEST_F(Server, ClientsBelowTheMinimumVersionAreToldToUpdate) {
  ASSERT_EQ(server.Admin({"set-min-version", "1.2.10"}).first, 0);
  GameState state = Player(1, "100");
  state.VersionCode = "1.2.9";
  ASSERT_TRUE(Eventually([&] { return server.Upload(state).RequiredUpdate; }));
  for (const char* version : {"1.2.10", "1.10", "2"}) {
    state.VersionCode = version;
    EXPECT_FALSE(server.Upload(state).RequiredUpdate) << version;
  }
}

TEST_F(Server, AFlaggedPlayerIsAnsweredPartlyAndKeptOutOfTheRankings) {
  server.Upload(Player(1, "100"));
  server.Upload(Player(2, "200"));
  ASSERT_EQ(server.Admin({"flag", PlayerId(2)}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kPlayersList, PlayerId(2)).PlayerRank == -1; }));
  const GameStateResponse answer = server.Upload(Player(2, "300"));
  EXPECT_TRUE(answer.IsInLoveWithUs);
  EXPECT_EQ(answer.PlayerRank, -1);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerScores, std::vector<std::string>{"100"});
  EXPECT_EQ(server.List(kRegionsList, PlayerId(1)).PlayerScores, std::vector<std::string>{"100"});

  ASSERT_EQ(server.Admin({"unflag", PlayerId(2)}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kPlayersList, PlayerId(2)).PlayerRank == 0; }));
  EXPECT_EQ(server.List(kRegionsList, PlayerId(1)).PlayerScores, std::vector<std::string>{"400"});
  EXPECT_EQ(server.Admin({"flag", PlayerId(77)}).first, 1);
}

TEST_F(Server, ATotalBeyondWhatTheLevelsCanEarnIsFlaggedNotTrusted) {
  GameState state = Player(1, "1000");
  state.CurrentToiletPaperPerSecond[0] = 3;  // tap power 8
  EXPECT_FALSE(server.Upload(state).IsInLoveWithUs);
  // Five seconds at the cap: 60 taps a second at 8, under x3.
  server.AdvanceClock(5'000);
  state.TotalToiletPaperCount = std::to_string(1000 + 5 * 60 * 8 * 3);
  EXPECT_FALSE(server.Upload(state).IsInLoveWithUs);
  server.AdvanceClock(5'000);
  state.TotalToiletPaperCount = "1000000000000000000000";
  EXPECT_TRUE(server.Upload(state).IsInLoveWithUs);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerRank, -1);
  // A first upload is bounded by its play time.
  GameState newcomer = Player(2, "99999999999");
  EXPECT_TRUE(server.Upload(newcomer).IsInLoveWithUs);
}

TEST_F(Server, GzipAndPlainBodiesAreBothRead) {
  const std::string packet = ServerProcess::Packet(Player(1, "4242"));
  const HttpReply zipped = server.Send(http::verb::post, "/backend/quenvaleuploadsave", Gzip(packet),
                                       {{"content-encoding", "gzip"}});
  EXPECT_EQ(zipped.status, 200) << zipped.body;
  const HttpReply plain = server.Send(http::verb::post, "/backend/quenvaleuploadsave", packet);
  EXPECT_EQ(plain.status, 200) << plain.body;
  const HttpReply named =
      server.Send(http::verb::post, "/backend/quenvaleuploadsave", packet, {{"content-encoding", "gzip"}});
  EXPECT_EQ(named.status, 200) << named.body;
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerScores, std::vector<std::string>{"4242"});
  EXPECT_EQ(server
                .Send(http::verb::post, "/backend/quenvaleuploadsave", Gzip(packet).substr(0, 20),
                      {{"content-encoding", "gzip"}})
                .status,
            400);
}

TEST_F(Server, TheOperatorSetsAValidatedBalanceShowsPlayersAndExportsTheTop) {
  BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  balance.Cost_increase = 1.5f;
  std::ofstream(dir / "good.json") << WriteBalanceResponse(balance);
  balance.Cost.pop_back();
  std::ofstream(dir / "short.json") << WriteBalanceResponse(balance);
  std::ofstream(dir / "text.json") << "server_error";

  const auto refused = server.Admin({"set-balance", (dir / "short.json").string()});
  EXPECT_EQ(refused.first, 1);
  EXPECT_NE(refused.second.find("Cost has 39 entries"), std::string::npos) << refused.second;
  EXPECT_EQ(server.Admin({"set-balance", (dir / "text.json").string()}).first, 1);
  ASSERT_EQ(server.Admin({"set-balance", (dir / "good.json").string()}).first, 0);
  ASSERT_TRUE(Eventually([&] {
    const auto served = ReadBalanceResponse(server.Post("getbalance", WriteBalanceRequest({"1"})).body);
    return served && served->Cost_increase == 1.5f;
  }));

  server.Upload(Player(1, "300"));
  server.Upload(Player(2, "20000"));
  const auto shown = server.Admin({"show", PlayerId(2)});
  EXPECT_EQ(shown.first, 0);
  EXPECT_NE(shown.second.find("total: 20000"), std::string::npos) << shown.second;
  const auto csv = server.Admin({"export-top", "5"});
  EXPECT_EQ(csv.second, "rank,id,name,country,total\n1,\"" + PlayerId(2) +
                            "\",\"Player 1002\",\"DE\",20000\n2,\"" + PlayerId(1) +
                            "\",\"Player 1001\",\"DE\",300\n");
}

TEST(ServerOptions, HelpListsEveryOptionAndTheTestClockStaysOnLoopback) {
  FILE* pipe = popen(QUENVALE_SERVER_EXECUTABLE " --help", "r");
  std::string help;
  char chunk[4096];
  while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe))
    help.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0);
  for (const char* option :
       {"--listen", "--db", "--tls-cert", "--tls-key", "--threads", "--integrity", "--test-clock",
        "--word-lists", "--read-timeout-ms", "--idle-timeout-ms", "--max-connections", "admin"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(system(QUENVALE_SERVER_EXECUTABLE
                   " --listen 0.0.0.0:0 --db /nonexistent/x.db --test-clock 2>/dev/null"),
            0);
}

}  // namespace
}  // namespace quenvale::testing_backend
