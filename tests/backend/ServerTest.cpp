/*
 * Drives the real server from outside: a test starts the process on a database of its own, posts
 * player uploads and list requests over HTTP, changes settings through the admin command line, and
 * compares the parsed answers with totals worked out by hand. Admin commands run as a second
 * process on the same store, so the running server sees a change a little later and tests poll
 * with Eventually before they rely on it. Time is moved by advancing the server's test clock, not
 * by sleeping through a round. Two tests of the options work without a running server: one runs
 * the executable to its exit, the other calls the parser directly.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>

#include "ServerProcess.h"
#include "backend/Options.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::testing_backend {
namespace {

// A new fixture object is built for each test, so rankings, rounds, settings and metrics start
// from an empty database and a fresh process.
class Server : public ::testing::Test {
 protected:
  // Must stay declared before server: members are initialised in this order and the server's
  // database path is built from dir. Destruction runs the other way, so the process is stopped
  // while dir still exists.
  std::filesystem::path dir = TestFolder();
  // Without --test-clock the tests could not use AdvanceClock, which posts to the clock route and
  // expects 200.
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

TEST_F(Server, EveryRouteAnswersAValidBody) {
  EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);

  const HttpReply balance = server.Post("getbalance", WriteBalanceRequest({"1.0.0"}));
  ASSERT_EQ(balance.status, 200);
  // Both texts are parsed before the comparison, so spacing or number formatting may differ while
  // the values may not.
  EXPECT_EQ(ReadBalanceResponse(balance.body), ReadBalanceResponse(BuiltInBalanceText()));

  // Taken on the same machine before the upload, and the test clock has not been advanced, so the
  // server's time cannot lie before it.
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

  // A known path with the wrong method is told apart from an unknown path: 405 here, 404 below.
  EXPECT_EQ(server.Send(http::verb::get, "/backend/quenvalegetbalance", "").status, 405);
  EXPECT_EQ(server.Post("nosuchtype", "{}").status, 404);
}

TEST_F(Server, RanksAreZeroBasedGlobalPositionsBeyondTheListAndMinusOneWhenUnknown) {
  // Totals run from 1000 to 120000, so player n has 120 - n players above it. The 100 listed are
  // players 120 down to 21, which puts the last listed score at 21000 and player 1 at position
  // 119, past the end of the list. The loop creates 120 identities, more than the default bound of
  // 100 per hour, so it depends on the 0 that ServerProcess passes for that option.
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

  // Player 5 was uploaded with XX before (5 % 3 is 2), so neither the total nor the country
  // changes and the sums below still hold. 115 players are ahead: the rank is the zero-based 115,
  // the text the one-based #116.
  const GameStateResponse again = server.Upload(Player(5, "5000", "XX"));  // unchanged total
  EXPECT_EQ(again.PlayerRank, 115);
  EXPECT_EQ(again.LiveRankText, "#116");

  // Countries summed; a code outside the table counts as UNKNOWN.
  const LeaderboardResponse regions = server.List(kRegionsList, PlayerId(2));
  ASSERT_EQ(regions.PlayerCountryCodes, (std::vector<std::string>{"FR", "UNKNOWN", "DE"}));
  // FR: 3+6+...+120 thousands; UNKNOWN (n % 3 == 2): 2+5+...+119; DE: 1+4+...+118.
  EXPECT_EQ(regions.PlayerScores, (std::vector<std::string>{"2460000", "2420000", "2380000"}));
  EXPECT_EQ(regions.PlayerNames[0], "France");
  // In this list the rank is that of the asking player's country: player 2 counts under UNKNOWN,
  // which stands second.
  EXPECT_EQ(regions.PlayerRank, 1);
}

TEST_F(Server, AnEventRoundLivesFromStartThroughJoiningToItsEnd) {
  server.Upload(Player(1, "7000"));
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).ListEndTime, -1);
  // The admin command takes the round's length in seconds, while ListEndTime below comes back in
  // milliseconds.
  ASSERT_EQ(server.Admin({"start-round", "3", "3600", "Round 3: <b>reset</b> for the prize"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).StellixEventCounter == 3; }));

  LeaderboardResponse list = server.List(kEventList, PlayerId(1));
  // ListEndTime is the time left, not a point in time. The range leaves 100 seconds for a slow
  // machine between starting the round and this request.
  EXPECT_GT(list.ListEndTime, 3'500'000);
  EXPECT_LE(list.ListEndTime, 3'600'000);
  EXPECT_EQ(list.LeaderboardResetText, "Round 3: <b>reset</b> for the prize");
  EXPECT_TRUE(list.PlayerNames.empty());
  EXPECT_EQ(list.PlayerRank, -1);

  // Player 1 resets and joins: the total starts from 0. Player 2 stays out of the round.
  GameState joined = Player(1, "0");
  // Naming the round's number in an upload is what joins it. Player() sets -1, so player 2's
  // ordinary upload of 9000 stays out although it is the higher total.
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
  // The clock has now moved 3,660 seconds in all, past the round's 3,600. The list still names
  // round 3 and keeps its score, and only the negative time shows that it is over.
  list = server.List(kEventList, PlayerId(1));
  EXPECT_LT(list.ListEndTime, 0);
  EXPECT_EQ(list.StellixEventCounter, 3);
  joined.TotalToiletPaperCount = "1600";
  server.Upload(joined);
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).SXPlayerScore, "1500");

  // A new round, ended by the operator.
  ASSERT_EQ(server.Admin({"start-round", "2", "60", "older"}).first, 1);  // numbers only grow
  // 600,000 seconds is far longer than the test runs, so a negative end time further down can come
  // only from end-round, not from the round running out.
  ASSERT_EQ(server.Admin({"start-round", "4", "600000", "four"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).StellixEventCounter == 4; }));
  // Player 1 last uploaded with round 3's number, so its score of 1500 must not carry over into
  // round 4.
  EXPECT_TRUE(server.List(kEventList, PlayerId(1)).PlayerNames.empty());
  ASSERT_EQ(server.Admin({"end-round"}).first, 0);
  EXPECT_TRUE(Eventually([&] { return server.List(kEventList, PlayerId(1)).ListEndTime < 0; }));
}

// A join scores from zero only when its upload shows the reset: a lifetime total below the stored one that
// the player could have earned afresh since the last upload. Any other join scores what it earns after.
TEST_F(Server, AJoinScoresFromZeroAfterAResetAndFromItsOwnTotalOtherwise) {
  // One row is one player's history: the total before the round, the total in the upload that
  // joins, the total a minute later, and the event score expected at the end.
  struct JoinCase {
    const char* what;
    const char* before;  // "" for a player the server has never seen
    const char* atJoin;
    const char* later;
    const char* score;
  };
  // After a reset the score is the later total itself: 20000 at the join and 21500 later give
  // 21500. Without one it is the gain since the join: 4999000, then 5000500, gives 1500. That
  // slightly lower total is no reset, because nobody could earn 4999000 from nothing in the minute
  // since the last upload, while 20000 is within reach.
  const std::vector<JoinCase> cases = {
      {"a reset, joined at once", "5000000", "0", "1500", "1500"},
      {"a reset, joined after a minute's play", "5000000", "20000", "21500", "21500"},
      {"no reset", "5000000", "5000000", "5001500", "1500"},
      {"no reset, grown since", "5000000", "5000700", "5002200", "1500"},
      {"no reset, sent a little lower", "5000000", "4999000", "5000500", "1500"},
      {"a newcomer", "", "3000", "4500", "4500"},
  };
  auto state = [](unsigned n, const char* total) {
    GameState s = Player(n, total);
    s.TotalPlayTime = 100'000.0;  // long enough for the stored totals to be believed
    s.TotalPlayTime2 = 100'000'000;
    return s;
  };
  // Row n belongs to player n + 1, so the cases share one round without touching each other's
  // totals. The newcomer's row is skipped here, because an upload would make it a known player.
  for (unsigned n = 0; n < cases.size(); ++n) {
    if (*cases[n].before != '\0') {
      EXPECT_FALSE(server.Upload(state(n + 1, cases[n].before)).IsInLoveWithUs) << cases[n].what;
    }
  }
  ASSERT_EQ(server.Admin({"start-round", "9", "3600", "Round 9"}).first, 0);
  // The round's number is in the answer whoever asks, so a placeholder identifier is enough to
  // wait for it.
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, "EMPTY").StellixEventCounter == 9; }));
  // This minute is what makes the reset row with 20000 believable; it has to pass between the
  // first uploads and the joins.
  server.AdvanceClock(60'000);
  for (unsigned n = 0; n < cases.size(); ++n) {
    GameState s = state(n + 1, cases[n].atJoin);
    s.StellixEventCounter = 9;
    EXPECT_FALSE(server.Upload(s).IsInLoveWithUs) << cases[n].what;
  }
  // Gives the players time to earn the 1500 added in the last uploads, so that growth alone does
  // not get them flagged.
  server.AdvanceClock(60'000);
  for (unsigned n = 0; n < cases.size(); ++n) {
    GameState s = state(n + 1, cases[n].later);
    s.StellixEventCounter = 9;
    EXPECT_FALSE(server.Upload(s).IsInLoveWithUs) << cases[n].what;
  }
  for (unsigned n = 0; n < cases.size(); ++n)
    EXPECT_EQ(server.List(kEventList, PlayerId(n + 1)).SXPlayerScore, cases[n].score) << cases[n].what;
}

TEST_F(Server, ClientsBelowTheMinimumVersionAreToldToUpdate) {
  // The minimum is chosen so that comparing as text would fail: 1.2.9 sorts after 1.2.10 by
  // character but is the older version by number.
  ASSERT_EQ(server.Admin({"set-min-version", "1.2.10"}).first, 0);
  GameState state = Player(1, "100");
  state.VersionCode = "1.2.9";
  // Repeats the same upload until the new minimum is in force. The total does not change, so the
  // repeats leave the player as it was.
  ASSERT_TRUE(Eventually([&] { return server.Upload(state).RequiredUpdate; }));
  // The minimum itself, a higher second part and a lone higher first part are all accepted;
  // missing parts need not be written out.
  for (const char* version : {"1.2.10", "1.10", "2"}) {
    state.VersionCode = version;
    EXPECT_FALSE(server.Upload(state).RequiredUpdate) << version;
  }
}

TEST_F(Server, AFlaggedPlayerIsAnsweredPartlyAndKeptOutOfTheRankings) {
  server.Upload(Player(1, "100"));
  server.Upload(Player(2, "200"));
  ASSERT_EQ(server.Admin({"flag", PlayerId(2)}).first, 0);
  // The flag has to be in force before the next upload, or that upload could still be answered as
  // an ordinary one.
  ASSERT_TRUE(Eventually([&] { return server.List(kPlayersList, PlayerId(2)).PlayerRank == -1; }));
  // The upload is still accepted with status 200, which Upload checks, but the answer carries the
  // flag and no rank.
  const GameStateResponse answer = server.Upload(Player(2, "300"));
  EXPECT_TRUE(answer.IsInLoveWithUs);
  EXPECT_EQ(answer.PlayerRank, -1);
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerScores, std::vector<std::string>{"100"});
  EXPECT_EQ(server.List(kRegionsList, PlayerId(1)).PlayerScores, std::vector<std::string>{"100"});

  ASSERT_EQ(server.Admin({"unflag", PlayerId(2)}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kPlayersList, PlayerId(2)).PlayerRank == 0; }));
  // 400 is 100 + 300: the total sent while flagged was stored and merely left out, so lifting the
  // flag brings back the newest total, not the 200 from before.
  EXPECT_EQ(server.List(kRegionsList, PlayerId(1)).PlayerScores, std::vector<std::string>{"400"});
  // Flagging an identifier the server has never seen fails instead of creating a player.
  EXPECT_EQ(server.Admin({"flag", PlayerId(77)}).first, 1);
}

TEST_F(Server, ATotalBeyondWhatTheLevelsCanEarnIsFlaggedNotTrusted) {
  GameState state = Player(1, "6000");
  state.CurrentToiletPaperPerSecond[0] = 3;  // tap power 8, bought for 5,510
  EXPECT_FALSE(server.Upload(state).IsInLoveWithUs);
  // Five seconds at the cap: 60 taps a second at 8, under x3.
  server.AdvanceClock(5'000);
  // The largest growth the five seconds allow is 5 * 60 * 8 * 3 = 7200, giving 13200, so the bound
  // is tested from its accepted side.
  state.TotalToiletPaperCount = std::to_string(6000 + 5 * 60 * 8 * 3);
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
  // Plain text labelled as gzip, which is also what the Post and PostUpload helpers send, so the
  // server cannot go by the header alone.
  const HttpReply named =
      server.Send(http::verb::post, "/backend/quenvaleuploadsave", packet, {{"content-encoding", "gzip"}});
  EXPECT_EQ(named.status, 200) << named.body;
  EXPECT_EQ(server.List(kPlayersList, PlayerId(1)).PlayerScores, std::vector<std::string>{"4242"});
  // Twenty bytes hold the gzip header and the beginning of the data but not its end, so unpacking
  // starts and cannot finish; the answer must be a refusal, not a partly read body.
  EXPECT_EQ(server
                .Send(http::verb::post, "/backend/quenvaleuploadsave", Gzip(packet).substr(0, 20),
                      {{"content-encoding", "gzip"}})
                .status,
            400);
}

TEST_F(Server, TheOperatorSetsAValidatedBalanceShowsPlayersAndExportsTheTop) {
  BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  // 1.5 has an exact binary form, so the equality test further down survives the way through text
  // and back.
  balance.Cost_increase = 1.5f;
  // The stream is a temporary that is flushed and closed at the end of the statement, so the file
  // is complete before an admin process opens it.
  std::ofstream(dir / "good.json") << WriteBalanceResponse(balance);
  balance.Cost.pop_back();
  std::ofstream(dir / "short.json") << WriteBalanceResponse(balance);
  std::ofstream(dir / "text.json") << "server_error";
  // Read afresh to restore the entry removed above: this file must have the full number of prices,
  // so that the negative one is the only thing to refuse.
  balance = *ReadBalanceResponse(BuiltInBalanceText());
  balance.Cost[0] = "-1000000";
  std::ofstream(dir / "negative.json") << WriteBalanceResponse(balance);

  const auto refused = server.Admin({"set-balance", (dir / "short.json").string()});
  EXPECT_EQ(refused.first, 1);
  EXPECT_NE(refused.second.find("Cost has 39 entries"), std::string::npos) << refused.second;
  // A price below zero would pay the player for buying; the operator is told which one.
  const auto negative = server.Admin({"set-balance", (dir / "negative.json").string()});
  EXPECT_EQ(negative.first, 1);
  EXPECT_NE(negative.second.find("Cost[0]"), std::string::npos) << negative.second;
  EXPECT_EQ(server.Admin({"set-balance", (dir / "text.json").string()}).first, 1);
  ASSERT_EQ(server.Admin({"set-balance", (dir / "good.json").string()}).first, 0);
  // Polls the route the game uses. The check for a parsed answer comes first, so a failed request
  // counts as not yet instead of reading an empty optional.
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
  // Ranks in the export start at 1, unlike PlayerRank. Asking for five with two players gives two
  // rows and no padding. Admin joins standard error to the output, so a stray message would break
  // this comparison too.
  EXPECT_EQ(csv.second, "rank,id,name,country,total\n1,\"" + PlayerId(2) +
                            "\",\"Player 1002\",\"DE\",20000\n2,\"" + PlayerId(1) +
                            "\",\"Player 1001\",\"DE\",300\n");
}

// A database written before joins recorded the total they count from: its players keep their rounds,
// counted from zero as they were.
TEST(ServerStorage, AnOlderDatabaseOpensWithItsRoundsCountedAsBefore) {
  // Uses no fixture, because the old database has to be on disk before the server first opens it.
  const std::filesystem::path dir = TestFolder();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "server.db").c_str(), &db), SQLITE_OK);
  // The players table has no column for the total a join counts from. The round's end lies an hour
  // ahead so that it is still running when the server starts, and player 1 is already in it with
  // total and event score both at 1500.
  const std::string older =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE players (id TEXT PRIMARY KEY, name TEXT NOT NULL, country TEXT NOT NULL, total TEXT NOT "
      "NULL, play_time REAL NOT NULL, play_time2 INTEGER NOT NULL, levels TEXT NOT NULL, production TEXT NOT "
      "NULL, version TEXT NOT NULL, platform TEXT NOT NULL, event_round INTEGER NOT NULL, event_score TEXT "
      "NOT NULL, last_seen INTEGER NOT NULL, flagged INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
      "CREATE TABLE settings (key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
      "INSERT INTO settings VALUES ('round_number', 3), ('round_end', " +
      std::to_string(now + 3'600'000) + "), ('round_text', 'Round 3');" + "INSERT INTO players VALUES ('" +
      PlayerId(1) +
      "', 'Player 1001', 'DE', '1500', 600.0, 600000, '[0]', '0', '1.0.0', 'LINUX', 3, '1500', " +
      std::to_string(now) + ", 0);";
  ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Closed before the server starts, so that the two do not hold the file at the same time.
  sqlite3_close(db);

  ServerProcess server(dir / "server.db");
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).SXPlayerScore, "1500");
  GameState joined = Player(1, "1600");
  joined.StellixEventCounter = 3;
  server.Upload(joined);
  // Counting from zero, a total of 1600 scores 1600. Had opening the database set the starting
  // point to the stored 1500, this would be 100.
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).SXPlayerScore, "1600");
  EXPECT_NE(server.Admin({"show", PlayerId(1)}).second.find("event counted from: 0"), std::string::npos);
  // A row from before the growth budget starts with a full allowance: ten minutes at a new player's cap.
  joined.TotalToiletPaperCount = "101600";
  EXPECT_FALSE(server.Upload(joined).IsInLoveWithUs);
}

TEST(ServerOptions, HelpListsEveryOptionAndTheTestClockStaysOnLoopback) {
  FILE* pipe = popen(QUENVALE_SERVER_EXECUTABLE " --help", "r");
  std::string help;
  char chunk[4096];
  // Reads to the end before pclose, so the child cannot block on a full pipe while this side waits
  // for it to exit.
  while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe))
    help.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0);
  for (const char* option : {"--listen", "--db", "--tls-cert", "--tls-key", "--threads", "--integrity",
                             "--test-clock", "--word-lists", "--without-word-lists", "--read-timeout-ms",
                             "--idle-timeout-ms", "--max-connections", "--max-connections-per-address",
                             "--stop-timeout-ms", "--new-identities-per-hour", "--trusted-proxy", "admin"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(system(QUENVALE_SERVER_EXECUTABLE
                   " --listen 0.0.0.0:0 --db /nonexistent/x.db --test-clock 2>/dev/null"),
            0);
}

TEST(ServerOptions, TheIdentityBoundAndTheTrustedProxiesAreReadAndChecked) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {{"--new-identities-per-hour", "0"}, true},
      {{"--new-identities-per-hour", "25"}, true},
      {{"--new-identities-per-hour", "-1"}, false},
      {{"--new-identities-per-hour", "many"}, false},
      {{"--trusted-proxy", "10.0.0.1", "--trusted-proxy", "::1"}, true},
      {{"--trusted-proxy", "proxy.example"}, false},
      {{"--trusted-proxy"}, false},
  };
  for (const Case& c : cases) {
    // The database option is given in all cases, so acceptance turns on the arguments under test.
    std::vector<std::string> args = {"--db", "x.db"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string error;
    const auto options = backend::ParseServerOptions(args, error);
    EXPECT_EQ(options.has_value(), c.accepted) << c.args[0] << " " << error;
  }
  std::string error;
  const auto options = backend::ParseServerOptions(
      {"--db", "x.db", "--new-identities-per-hour", "25", "--trusted-proxy", "::1"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->newIdentitiesPerHour, 25u);
  EXPECT_EQ(options->trustedProxies, std::vector<std::string>{"::1"});
  // The bound applies even when the option is left out.
  EXPECT_EQ(backend::ParseServerOptions({"--db", "x.db"}, error)->newIdentitiesPerHour, 100u);
}

}  // namespace
}  // namespace quenvale::testing_backend

namespace quenvale::testing_backend {
namespace {

// GET /metrics in the Prometheus text format: requests by route and status, their latency, the commits
// and the players, flagged or not.
TEST_F(Server, MetricsCountRequestsCommitsAndPlayers) {
  for (unsigned n = 1; n <= 3; ++n)
    server.Upload(Player(n, "100"));
  // 61 nines. The player is flagged but still stored, so it counts among the 4 players and the 4
  // committed rows below.
  server.Upload(Player(4, "9" + std::string(60, '9')));  // beyond what the levels earn: flagged
  server.List(kPlayersList, PlayerId(1));
  // Broken JSON is counted under its route with its own status, apart from the successful list
  // request before it.
  EXPECT_EQ(server.Post("getleaderboard", "{").status, 400);

  const HttpReply metrics = server.Send(http::verb::get, "/metrics", "");
  ASSERT_EQ(metrics.status, 200);
  // The counts are exact because the process is new: three uploads and the flagged one make 4. The
  // line break at the end of these texts keeps a count of 4 from matching 40 or 41.
  for (const char* line :
       {"quenvale_requests_total{route=\"uploadsave\",status=\"200\"} 4\n",
        "quenvale_requests_total{route=\"getleaderboard\",status=\"200\"} 1\n",
        "quenvale_requests_total{route=\"getleaderboard\",status=\"400\"} 1\n",
        "quenvale_request_seconds_bucket{route=\"uploadsave\",le=\"+Inf\"} 4\n",
        "quenvale_request_seconds_count{route=\"uploadsave\"} 4\n", "quenvale_commit_rows_sum 4\n",
        "quenvale_players 4\n", "quenvale_flagged_players 1\n", "# TYPE quenvale_commit_seconds histogram\n"})
    EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
  // This request's connection at least; those of the requests before may still be closing.
  const std::string gauge = "\nquenvale_connections ";
  const std::size_t connections = metrics.body.find(gauge);
  ASSERT_NE(connections, std::string::npos);
  EXPECT_GE(std::stoi(metrics.body.substr(connections + gauge.size())), 1);
  EXPECT_EQ(server.Send(http::verb::post, "/metrics", "").status, 405);
}

}  // namespace
}  // namespace quenvale::testing_backend
