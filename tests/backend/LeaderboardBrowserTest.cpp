// The rankings' web page in a real browser (headless chromium) against the real server on loopback: how it
// looks on a phone and a desktop, the rows in the server's order, a name made of markup shown as text, the
// countdown counting down, and the page without scripts.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Chromium.h"
#include "LeaderboardWeb.h"
#include "backend/WebQuery.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"

namespace quenvale::testing_backend {
namespace {

constexpr const char* kMarkupName = "<img src=x onerror=alert(1)><b>Bold</b>";
constexpr const char* kMarkupRoundText = "Win a <script>alert(2)</script> & more: reset to join";
constexpr std::int64_t kRoundMillis = 2 * 3600 * 1000 + 5 * 60 * 1000;

// The text of a node as the browser serialises it, back to the characters.
std::string Unescape(std::string text) {
  const std::vector<std::pair<std::string, std::string>> references = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto& [from, to] : references) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// Strips the tags of a cell, keeping its text.
std::string TextOf(const std::string& html) {
  return Unescape(std::regex_replace(html, std::regex("<[^>]*>"), ""));
}

struct DomRow {
  std::string rank, name, score;
};

// The rows of the table with id in the DOM, in document order.
std::vector<DomRow> Rows(const std::string& dom, const std::string& id = "board") {
  std::vector<DomRow> rows;
  const std::size_t table = dom.find("id=\"" + id + "\"");
  if (table == std::string::npos)
    return rows;
  const std::string body = dom.substr(table, dom.find("</table>", table) - table);
  static const std::regex row(
      "<tr><td class=\"rank\">(.*?)</td><td class=\"flag\">.*?</td><td class=\"name\">(.*?)</td><td "
      "class=\"score\">(.*?)</td></tr>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
    rows.push_back({TextOf((*it)[1]), TextOf((*it)[2]), TextOf((*it)[3])});
  return rows;
}

// The countdown's H:MM:SS in the DOM as seconds, or -1.
long long CountdownSeconds(const std::string& dom) {
  std::smatch m;
  if (!std::regex_search(dom, m, std::regex("id=\"countdown\"[^>]*>(\\d+):(\\d\\d):(\\d\\d)<")))
    return -1;
  return std::stoll(m[1]) * 3600 + std::stoll(m[2]) * 60 + std::stoll(m[3]);
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto be = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return {be(16), be(20)};
}

class LeaderboardInBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Chromium::Present())
        << Chromium::kExecutable << " is missing: scripts/install-test-deps.sh installs the chromium package";
  }

  void SetUp() override {
    dir = TestFolder();
    // 150 players, so that a second page exists: totals from a letter-code amount down to small ones,
    // over a few countries, twelve of them in the round; one named in markup, and one flagged.
    const std::vector<std::string> countries = {"DE", "FR", "JP", "BR", "US", "NG", "UNKNOWN"};
    for (unsigned n = 1; n <= 150; ++n) {
      std::string total =
          n == 1 ? "2" + std::string(40, '0') : std::to_string(1'000'000'000'000ull / (n * n) + n);
      backend::PlayerRow row = Row(n, "Racer " + std::to_string(n), total, countries[n % countries.size()]);
      if (n == 3)
        row.name = kMarkupName;
      if (n <= 12) {
        row.eventRound = 4;
        row.eventScore = std::to_string(5000 * (13 - n));
      }
      rows.push_back(row);
    }
    backend::PlayerRow cheat = Row(999, "Cheater", "9" + std::string(60, '9'));
    cheat.flagged = true;
    rows.push_back(cheat);
    backend::Settings settings;
    settings.roundNumber = 4;
    settings.roundEndMillis = NowMillis() + kRoundMillis;
    settings.roundText = kMarkupRoundText;
    Seed(dir / "server.db", rows, &settings);
    server = std::make_unique<ServerProcess>(dir / "server.db");
  }

  std::string Url(const std::string& query = "") const {
    return "http://127.0.0.1:" + std::to_string(server->Port()) + "/leaderboard" + query;
  }

  std::filesystem::path dir;
  std::vector<backend::PlayerRow> rows;
  std::unique_ptr<ServerProcess> server;
  Chromium browser{TestFolder() / "chromium"};
};

TEST_F(LeaderboardInBrowser, ScreenshotsOnAPhoneAndADesktop) {
  const std::vector<std::tuple<std::string, int, int>> shots = {
      {"?list=players", 390, 844},   {"?list=players", 1280, 800},
      {"?list=round", 390, 844},     {"?list=round", 1280, 800},
      {"?list=countries", 390, 844}, {"?list=players&page=2&name=Racer+120", 1280, 800}};
  for (const auto& [query, width, height] : shots) {
    const std::filesystem::path file =
        dir / ("leaderboard-" + std::regex_replace(query.substr(6), std::regex("[^A-Za-z0-9]+"), "-") + "-" +
               std::to_string(width) + "x" + std::to_string(height) + ".png");
    browser.Screenshot(Url(query), width, height, file);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(PngSize(file), std::make_pair(width, height)) << file;
    std::printf("screenshot %s\n", file.c_str());
  }
}

TEST_F(LeaderboardInBrowser, RowsComeInTheServersOrderWithTheGamesNumbers) {
  // The game's own list answer is the order to match: its 100 names and scores, formatted as the game does.
  const LeaderboardResponse game = server->List(kPlayersList, PlayerId(1));
  ASSERT_EQ(game.PlayerNames.size(), 100u);
  const std::vector<DomRow> first = Rows(browser.DumpDom(Url()));
  ASSERT_EQ(first.size(), 100u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].rank, std::to_string(i + 1));
    EXPECT_EQ(first[i].name, game.PlayerNames[i]) << "row " << i;
    std::string score = MyUtils::Format(BigRational::Parse(game.PlayerScores[i]), true, true, true);
    score = std::regex_replace(score, std::regex("<[^>]*>"), "");
    EXPECT_EQ(first[i].score, score) << "row " << i;
  }
  EXPECT_EQ(first[0].score, "20 b");  // 2 x 10^40: the letter code, coloured on the page
  for (const DomRow& row : first)
    EXPECT_NE(row.name, "Cheater");

  // Past the top 100: places 101 to 150 on the second page, in order.
  const std::vector<DomRow> second = Rows(browser.DumpDom(Url("?list=players&page=2")));
  ASSERT_EQ(second.size(), 50u);
  for (std::size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(second[i].rank, std::to_string(101 + i));
    EXPECT_EQ(second[i].name, "Racer " + std::to_string(101 + i));
  }

  // The countries: the sums in the game's order.
  const LeaderboardResponse regions = server->List(kRegionsList, PlayerId(1));
  const std::vector<DomRow> countries = Rows(browser.DumpDom(Url("?list=countries")));
  ASSERT_EQ(countries.size(), regions.PlayerNames.size());
  for (std::size_t i = 0; i < countries.size(); ++i) {
    const std::string name = regions.PlayerCountryCodes[i] == "UNKNOWN" ? "Unknown" : regions.PlayerNames[i];
    EXPECT_EQ(countries[i].name, name);
  }
}

TEST_F(LeaderboardInBrowser, MarkupInNamesAndTheRoundTextShowsAsText) {
  for (const bool scripts : {true, false}) {
    const std::string players = browser.DumpDom(Url(), scripts);
    const std::vector<DomRow> list = Rows(players);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[2].name, kMarkupName);
    EXPECT_EQ(players.find("<img src=\"x\""), std::string::npos);
    EXPECT_EQ(players.find("<b>Bold"), std::string::npos);

    const std::string round = browser.DumpDom(Url("?list=round"), scripts);
    EXPECT_NE(round.find("Win a &lt;script&gt;alert(2)&lt;/script&gt; &amp; more"), std::string::npos);
    EXPECT_EQ(round.find("<script>alert"), std::string::npos);
    const std::vector<DomRow> roundRows = Rows(round);
    ASSERT_EQ(roundRows.size(), 12u);
    EXPECT_EQ(roundRows[2].name, kMarkupName);

    // The search by that exact name finds it at its place.
    const std::string found =
        browser.DumpDom(Url("?list=players&name=" + backend::QueryEscape(kMarkupName)), scripts);
    const std::vector<DomRow> hits = Rows(found, "found");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rank, "3");
    EXPECT_EQ(hits[0].name, kMarkupName);
  }
}

TEST_F(LeaderboardInBrowser, TheCountdownCountsDown) {
  // Five seconds of the page's time after loading: without scripts the server's text stands (the time left
  // when the page was made), with them the clock shows about five seconds less.
  const long long still = CountdownSeconds(browser.DumpDom(Url("?list=round"), false, 5000));
  const long long counted = CountdownSeconds(browser.DumpDom(Url("?list=round"), true, 5000));
  ASSERT_GT(still, 0);
  EXPECT_LE(still, kRoundMillis / 1000);
  EXPECT_GT(still, kRoundMillis / 1000 - 120);
  EXPECT_LE(counted, still - 4);
  EXPECT_GT(counted, still - 60);
}

TEST_F(LeaderboardInBrowser, WorksWithScriptsOff) {
  const std::string dom = browser.DumpDom(Url("?list=round"), false);
  EXPECT_EQ(Rows(dom).size(), 12u);
  // While the round runs its scores stay hidden, as the game shows them to a player without an entry.
  for (const DomRow& row : Rows(dom))
    EXPECT_EQ(row.score, "?");
  EXPECT_NE(dom.find("Stellix Ranking:"), std::string::npos);
  // The tabs, the pages and the search are plain links and forms.
  EXPECT_NE(dom.find("href=\"/leaderboard?list=countries\""), std::string::npos);
  const std::string players = browser.DumpDom(Url(), false);
  EXPECT_NE(players.find("href=\"/leaderboard?list=players&amp;page=2\""), std::string::npos);
  EXPECT_NE(players.find("<form class=\"search\" method=\"get\" action=\"/leaderboard\">"),
            std::string::npos);
  const std::vector<DomRow> hits = Rows(browser.DumpDom(Url("?list=players&name=Racer+120"), false), "found");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].rank, "120");
}

}  // namespace
}  // namespace quenvale::testing_backend
