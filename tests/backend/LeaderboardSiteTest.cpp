// The rankings' web page and JSON API over HTTP against the real server on loopback: the refusals of bad
// parameters, the same lists as the game's, no player identifiers, flagged players absent, the snapshot
// following uploads and the operator, and the flags and files with their validators and policy.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LeaderboardWeb.h"

namespace quenvale::testing_backend {
namespace {

// Compared with the page's header character for character, so a reordered directive fails as much
// as a missing one. Nothing loads unless listed, and what is listed comes from the page's own
// origin. No directive allows inline code, so a browser would ignore an inline script or style,
// which is why the page is also searched for them.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";
// Long enough that the seeded round is still running while a test looks at its hidden scores; a
// test that needs it over ends it through the operator's command.
constexpr std::int64_t kRoundMillis = 3600 * 1000;

// Each test gets a freshly seeded database and its own server process, so flagging a player,
// uploading or ending the round in one test does not reach the next. Requests go over HTTP through
// Get and Api, while List gives the game's own answer to compare with.
class LeaderboardSite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestFolder();
    std::vector<backend::PlayerRow> rows;
    const std::vector<std::string> countries = {"DE", "FR", "JP", "UNKNOWN"};
    // Totals fall by 1,000 a player, from 9,999,000 for Runner 1 to 9,850,000 for Runner 150, so a
    // runner's number is also their place.
    for (unsigned n = 1; n <= 150; ++n) {
      backend::PlayerRow row = Row(n, "Runner " + std::to_string(n), std::to_string(10'000'000 - n * 1000),
                                   countries[n % countries.size()]);
      // The round's order is the reverse of the main list's: Runner 5 leads with 500 and Runner 1
      // is last with 100. A round list sorted by total would show up at once.
      if (n <= 5) {
        row.eventRound = 2;
        row.eventScore = std::to_string(100 * n);
      }
      rows.push_back(row);
    }
    // Two of the same name, two of the same total (the lower identifier ranks first), and one the operator
    // flagged.
    rows.push_back(Row(151, "Runner 7", "1"));
    // Tie A has the higher identifier but comes first both by name and in this list, so neither of
    // those orders can pass for the right one.
    rows.push_back(Row(154, "Tie A", "5"));
    rows.push_back(Row(153, "Tie B", "5"));
    // The total would put this player first, so counting them by mistake shifts every place the
    // tests expect.
    backend::PlayerRow flagged = Row(152, "Flagged One", "99999999999");
    flagged.flagged = true;
    rows.push_back(flagged);
    settings.roundNumber = 2;
    settings.roundEndMillis = NowMillis() + kRoundMillis;
    settings.roundText = "Round two";
    // The database is filled before the server starts on it; later changes go through the server
    // or the operator's command.
    Seed(dir / "server.db", rows, &settings);
    server = std::make_unique<ServerProcess>(dir / "server.db");
  }

  WebAnswer Get(const std::string& target,
                const std::vector<std::pair<http::field, std::string>>& extra = {}) const {
    return WebGet(server->Port(), target, extra);
  }
  nlohmann::json Api(const std::string& query) const {
    const WebAnswer answer = Get("/api/v1/leaderboard" + query);
    EXPECT_EQ(answer.status, 200) << query << ": " << answer.body;
    // A body that is not JSON gives a discarded value here instead of a parse exception. The
    // status check above does not stop the test either, so the failure message with the body is
    // still printed.
    return nlohmann::json::parse(answer.body, nullptr, false);
  }

  std::filesystem::path dir;
  // Kept after SetUp because the round's end is taken from the clock, and the API must give back
  // that very millisecond.
  backend::Settings settings;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(LeaderboardSite, BadParametersAreRefusedWithAReason) {
  struct Case {
    std::string target;
    int status;
    std::string reason;
  };
  // Each reason is searched for as a part of the body, so the full wording is pinned once and
  // later cases repeat only its start. Several cases sit just past a limit: 101 entries, a name of
  // 65 bytes, and page 3 when 153 players at 100 a page fill two. That page is a well-formed
  // number, hence 404 and not 400. The offset of twenty nines does not fit in 64 bits and must be
  // refused, not wrapped.
  const std::vector<Case> cases = {
      {"/api/v1/leaderboard?list=friends", 400, "list must be players, countries or round"},
      {"/api/v1/leaderboard?limit=0", 400, "limit must be a whole number from 1 to 100"},
      {"/api/v1/leaderboard?limit=101", 400, "limit must be"},
      {"/api/v1/leaderboard?limit=-1", 400, "limit must be"},
      {"/api/v1/leaderboard?limit=ten", 400, "limit must be"},
      {"/api/v1/leaderboard?offset=-1", 400, "offset must be"},
      {"/api/v1/leaderboard?offset=1.5", 400, "offset must be"},
      {"/api/v1/leaderboard?offset=99999999999999999999", 400, "offset must be"},
      {"/api/v1/leaderboard?list=players&list=round", 400, "given more than once"},
      {"/api/v1/leaderboard?colour=red", 400, "unknown parameter colour"},
      {"/api/v1/leaderboard?list=%zz", 400, "unreadable query"},
      {"/leaderboard?list=friends", 400, "list must be"},
      {"/leaderboard?page=0", 400, "page must be"},
      {"/leaderboard?page=two", 400, "page must be"},
      {"/leaderboard?page=3", 404, "no such page"},
      {"/leaderboard?name=" + std::string(65, 'a'), 400, "name is longer than 64 bytes"},
      {"/leaderboard/flags/de.png", 404, "not found"},
      {"/leaderboard/flags/XX.png", 404, "not found"},
      {"/leaderboard/flags/../../../../etc/passwd", 404, "not found"},
      {"/leaderboard/flags/%2e%2e%2f%2e%2e%2fetc%2fpasswd", 404, "not found"},
      {"/leaderboard/flags/DE.png/", 404, "not found"},
      {"/leaderboard/style.css.map", 404, "not found"},
  };
  for (const Case& c : cases) {
    const WebAnswer answer = Get(c.target);
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_NE(answer.body.find(c.reason), std::string::npos) << c.target << ": " << answer.body;
    // Refusals must carry the protective headers too, as their body can repeat a part of the
    // request, such as the unknown parameter's name.
    EXPECT_EQ(answer.Header("X-Content-Type-Options"), "nosniff") << c.target;
    EXPECT_FALSE(answer.Header("Content-Security-Policy").empty()) << c.target;
  }
  EXPECT_EQ(server->Send(http::verb::post, "/leaderboard", "").status, 405);
  EXPECT_EQ(server->Send(http::verb::delete_, "/api/v1/leaderboard", "").status, 405);
  // An answer to the last request does not prove the process outlived it, so this is asked
  // separately.
  EXPECT_TRUE(server->Running());
}

TEST_F(LeaderboardSite, TheApiGivesTheGamesListsWithTheRoundsEnd) {
  const LeaderboardResponse game = server->List(kPlayersList, PlayerId(1));
  const nlohmann::json top = Api("?list=players");
  // The 150 runners, the namesake and the two ties, without the flagged player. It counts the
  // whole list, while the entries stop at 100 when no limit is given.
  EXPECT_EQ(top["total"], 153);
  ASSERT_EQ(top["entries"].size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) {
    const nlohmann::json& entry = top["entries"][i];
    EXPECT_EQ(entry["rank"], i + 1);
    EXPECT_EQ(entry["name"], game.PlayerNames[i]);
    EXPECT_EQ(entry["score"], game.PlayerScores[i]);
    EXPECT_EQ(entry["country"], game.PlayerCountryCodes[i]);
  }
  EXPECT_EQ(top["entries"][0]["scoreText"], "9.999 Mil");

  // Offsets count from 0 and ranks from 1, so offset 140 starts at rank 141. Of the 20 entries
  // asked for, 13 are left: 141 to 153.
  const nlohmann::json tail = Api("?list=players&offset=140&limit=20");
  ASSERT_EQ(tail["entries"].size(), 13u);
  EXPECT_EQ(tail["entries"][0]["rank"], 141);
  EXPECT_EQ(tail["entries"][10]["name"], "Tie B");
  EXPECT_EQ(tail["entries"][11]["name"], "Tie A");
  EXPECT_EQ(tail["entries"][12]["name"], "Runner 7");  // the namesake with a total of 1, last
  // The tie in the server's own order, as the game's rank shows it.
  EXPECT_EQ(server->List(kPlayersList, PlayerId(153)).PlayerRank, 150);
  // The game's rank counts from 0: its 150 and 151 are the API's ranks 151 and 152.
  EXPECT_EQ(server->List(kPlayersList, PlayerId(154)).PlayerRank, 151);
  // An offset past the end is a valid request with no entries, unlike the web page, which answers
  // 404 for a page too far.
  EXPECT_TRUE(Api("?offset=5000")["entries"].empty());

  const LeaderboardResponse regions = server->List(kRegionsList, PlayerId(1));
  const nlohmann::json countries = Api("?list=countries&limit=10");
  ASSERT_EQ(countries["entries"].size(), regions.PlayerNames.size());
  for (std::size_t i = 0; i < regions.PlayerNames.size(); ++i) {
    EXPECT_EQ(countries["entries"][i]["country"], regions.PlayerCountryCodes[i]);
    EXPECT_EQ(countries["entries"][i]["score"], regions.PlayerScores[i]);
  }

  // The round: its players in order, their scores hidden while it runs, and when it ends.
  const nlohmann::json round = Api("?list=round");
  ASSERT_EQ(round["entries"].size(), 5u);
  EXPECT_EQ(round["entries"][0]["name"], "Runner 5");
  EXPECT_TRUE(round["entries"][0]["score"].is_null());
  EXPECT_EQ(round["entries"][0]["scoreText"], "?");
  EXPECT_EQ(round["round"]["number"], 2);
  EXPECT_EQ(round["round"]["text"], "Round two");
  EXPECT_EQ(round["round"]["running"], true);
  EXPECT_EQ(round["round"]["endTimeMillis"], settings.roundEndMillis);
  // Compares the length alone, 24 characters with milliseconds and a closing Z, since the end time
  // differs on every run.
  EXPECT_EQ(round["round"]["endTime"].get<std::string>().size(),
            std::string("2027-01-02T17:00:00.000Z").size());

  const WebAnswer answer = Get("/api/v1/leaderboard");
  EXPECT_EQ(answer.Header("Content-Type"), "application/json");
  EXPECT_EQ(answer.Header("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(answer.Header("Content-Security-Policy"), "default-src 'none'; frame-ancestors 'none'");
}

TEST_F(LeaderboardSite, NoIdentifiersAndNoFlaggedPlayers) {
  const std::vector<std::string> targets = {"/leaderboard",
                                            "/leaderboard?list=players&page=2",
                                            "/leaderboard?list=countries",
                                            "/leaderboard?list=round",
                                            "/leaderboard?name=Runner+7",
                                            "/api/v1/leaderboard",
                                            "/api/v1/leaderboard?offset=100",
                                            "/api/v1/leaderboard?list=round"};
  for (const std::string& target : targets) {
    const WebAnswer answer = Get(target);
    ASSERT_EQ(answer.status, 200) << target;
    // Every seeded identifier has this middle; none of them, nor their first part, may show.
    EXPECT_EQ(answer.body.find("-0000-4000-8000-"), std::string::npos) << target;
    // Looks for the first eight characters alone, so a shortened identifier is caught as well.
    EXPECT_EQ(answer.body.find(PlayerId(7).substr(0, 8)), std::string::npos) << target;
    EXPECT_EQ(answer.body.find("Flagged One"), std::string::npos) << target;
  }
  // The search lists both namesakes at their places.
  const std::string found = Get("/leaderboard?name=Runner+7").body;
  // The place links to the page that holds it: 7 is among the first 100 and needs no page number,
  // 153 is on page 2.
  EXPECT_NE(found.find("<a href=\"/leaderboard?list=players\">7</a>"), std::string::npos);
  EXPECT_NE(found.find("<a href=\"/leaderboard?list=players&amp;page=2\">153</a>"), std::string::npos);

  // The operator flags a player: gone from the lists within a moment; unflagged, back.
  ASSERT_EQ(server->Admin({"flag", PlayerId(1)}).first, 0);
  // Polled, because the lists are brought up to date a little after the operator's command
  // returns.
  EXPECT_TRUE(Eventually([&] { return Api("")["entries"][0]["name"] == "Runner 2"; }));
  // The angle brackets tie the match to the whole name; without them Runner 10 or Runner 100 would
  // match too.
  EXPECT_EQ(Get("/leaderboard").body.find(">Runner 1<"), std::string::npos);
  ASSERT_EQ(server->Admin({"unflag", PlayerId(1)}).first, 0);
  EXPECT_TRUE(Eventually([&] { return Api("")["entries"][0]["name"] == "Runner 1"; }));
}

TEST_F(LeaderboardSite, TheListsFollowUploadsAndTheRound) {
  // A newcomer's believable first total, between the seeded ones and the namesake's 1.
  GameState state = Player(500, "300000");
  state.PlayerName = "Newcomer";
  server->Upload(state);
  // 300,000 falls between Runner 150's 9,850,000 and the ties' 5, so the newcomer takes rank 151,
  // which is offset 150, and pushes the last three down by one.
  EXPECT_TRUE(Eventually([&] { return Api("?offset=150&limit=1")["entries"][0]["name"] == "Newcomer"; }));
  const std::string found = Get("/leaderboard?name=Newcomer").body;
  EXPECT_NE(found.find("page=2\">151</a></td>"), std::string::npos);
  EXPECT_NE(found.find("<td class=\"name\">Newcomer</td><td class=\"score\">300,000</td>"),
            std::string::npos);

  // The round ends: its scores show and the countdown is gone.
  ASSERT_EQ(server->Admin({"end-round"}).first, 0);
  EXPECT_TRUE(Eventually([&] { return Api("?list=round")["round"]["running"] == false; }));
  const nlohmann::json round = Api("?list=round");
  // Runner 5's seeded 100 * 5, given as a string now that the round is over, where it was null
  // before.
  EXPECT_EQ(round["entries"][0]["score"], "500");
  const std::string page = Get("/leaderboard?list=round").body;
  EXPECT_NE(page.find("Event offline"), std::string::npos);
  EXPECT_EQ(page.find("countdown.js"), std::string::npos);
}

TEST_F(LeaderboardSite, FilesAndFlagsComeWithValidatorsAndThePolicy) {
  const WebAnswer page = Get("/leaderboard");
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.Header("Content-Security-Policy"), kPagePolicy);
  EXPECT_EQ(page.Header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);  // no inline script, no inline style
  EXPECT_EQ(page.body.find("style="), std::string::npos);

  struct Case {
    std::string path, type;
  };
  const std::vector<Case> cases = {{"/leaderboard/style.css", "text/css; charset=utf-8"},
                                   {"/leaderboard/countdown.js", "text/javascript; charset=utf-8"},
                                   {"/leaderboard/flags/DE.png", "image/png"},
                                   {"/leaderboard/flags/UNKNOWN.png", "image/png"}};
  for (const Case& c : cases) {
    const WebAnswer first = Get(c.path);
    ASSERT_EQ(first.status, 200) << c.path;
    EXPECT_EQ(first.Header("Content-Type"), c.type) << c.path;
    EXPECT_NE(first.Header("Cache-Control").find("max-age="), std::string::npos) << c.path;
    EXPECT_EQ(first.Header("X-Content-Type-Options"), "nosniff") << c.path;
    const std::string etag = first.Header("ETag");
    ASSERT_FALSE(etag.empty()) << c.path;
    // Sending the tag back must give 304 with no body, and a different tag the full file again, so
    // the server really compares tags.
    const WebAnswer again = Get(c.path, {{http::field::if_none_match, etag}});
    EXPECT_EQ(again.status, 304) << c.path;
    EXPECT_TRUE(again.body.empty()) << c.path;
    EXPECT_EQ(Get(c.path, {{http::field::if_none_match, "\"other\""}}).status, 200) << c.path;
  }
  // The flag is the package's picture of the country, as the game shows it.
  std::ifstream file("/usr/share/iso-flags-png-320x240/de.png", std::ios::binary);
  // Reads the whole file, so the served picture must match byte for byte. The address uses the
  // upper-case code though the file's name is lower case. A file that cannot be opened reads as
  // empty, so the package has to be installed.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Get("/leaderboard/flags/DE.png").body, bytes);
}

}  // namespace
}  // namespace quenvale::testing_backend
