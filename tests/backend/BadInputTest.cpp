/*
 * Sends malformed, oversize and hostile requests to a real server process, checks the status of
 * each, and then checks that the server still answers and its database holds just the accepted
 * rows. Cases builds the table of requests, mostly from a valid state with a field or two spoiled;
 * the first test posts them all to one server, stops it and has ExpectDatabaseSound read the file
 * directly. The other tests hold raw sockets open to try the read timeout and the connection cap,
 * which they set by command-line flags. Player numbers matter: 1 is uploaded beforehand, 2 to 4
 * are accepted, and the higher ones must leave no row.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <boost/asio/write.hpp>

#include "ServerProcess.h"
#include "backend/GameServer.h"
#include "wire/Limits.h"
#include "wire/PlayerNameRules.h"

namespace quenvale::testing_backend {
namespace {

// One request and the status it must get. The type is appended to "/backend/quenvale" to make the
// path.
struct BadCase {
  const char* what;
  std::string type;
  // A function rather than a string, so a large body is built only when its case is sent.
  std::function<std::string()> body;
  int status;
  std::vector<std::pair<std::string, std::string>> headers = {};  // sent beside the client's own
};

// The quote and parenthesis would end a value and start a second statement if this were ever
// pasted into the text of a query.
const std::string kSql = "'); DROP TABLE players; --";

// A valid state to spoil. The total of 100 is what ExpectDatabaseSound expects in every stored
// row.
GameState Hostile(unsigned n) {
  GameState s = Player(n, "100");
  return s;
}

// The packet of player n's state with one change.
std::function<std::string()> Changed(unsigned n, void (*change)(GameState&)) {
  // Both values are captured by copy because the body is built long after this function has
  // returned. The change is a plain function pointer, so only lambdas without captures fit.
  return [n, change] {
    GameState s = Hostile(n);
    change(s);
    return ServerProcess::Packet(s);
  };
}

// A known player's upload with one field made nonsense.
std::string KnownPlayerChanged(const std::function<void(GameState&)>& change) {
  // Player 1 already has a row when the cases run, so a refusal here must also leave existing data
  // alone, whereas the numbers given to Changed are new players who must not appear at all.
  GameState s = Hostile(1);
  change(s);
  return ServerProcess::Packet(s);
}

// The accepted uploads are those of players 2, 3 and 4. Another accepted upload from a new player
// changes the row count the first test expects, and perhaps the row positions ExpectDatabaseSound
// uses.
std::vector<BadCase> Cases() {
  return {
      {"unreadable JSON", "uploadsave", [] { return std::string("{\"TheGameState\":{"); }, 400},
      {"not JSON at all", "getleaderboard", [] { return std::string("server_error"); }, 400},
      {"a wrong record", "uploadsave",
       [] {
         // A well-formed leaderboard request, sent to the upload path: valid JSON of the wrong
         // kind.
         return WriteLeaderboardRequest({PlayerId(1), 32, ""});
       },
       400},
      {"a wrong list type", "getleaderboard",
       [] {
         return WriteLeaderboardRequest({PlayerId(1), 7, ""});
       },
       400},
      {"a wrong integrity code", "uploadsave",
       [] {
         const GameState s = Hostile(1);
         // The code is computed for exactly this state and then moved by one, so nothing but the
         // integrity check can refuse the packet; hence 403 and not 400.
         return WriteGameStatePacket({s, AuthorizationCodeOf(s, BuildIntegrity()) + 1});
       },
       403},
      {"an oversize body", "uploadsave", [] { return std::string(70 * 1024, ' '); }, 413},
      {"oversize headers",
       "getbalance",
       [] { return WriteBalanceRequest({PlayerId(1)}); },
       431,
       {{"X-Padding", std::string(16 * 1024, 'a')}}},
      {"10,000-deep nesting", "uploadsave",
       [] { return std::string(10'000, '[') + std::string(10'000, ']'); }, 400},
      {"10,000-deep nesting in a known key", "getleaderboard",
       [] { return "{\"UniquePlayerID\":" + std::string(10'000, '[') + std::string(10'000, ']') + "}"; },
       400},
      {"an identifier of 1 MB", "uploadsave",
       [] {
         // 1,048,576 characters make the body too large, so the answer is 413, as for the 70 KB of
         // blanks, and not the 400 of a bad identifier.
         GameState s = Hostile(1);
         s.UniquePlayerID = std::string(1 << 20, 'a');
         return ServerProcess::Packet(s);
       },
       413},
      {"an identifier that is no identifier", "uploadsave",
       [] {
         GameState s = Hostile(1);
         s.UniquePlayerID = kSql;
         return ServerProcess::Packet(s);
       },
       400},
      {"a total that is no number", "uploadsave",
       [] {
         GameState s = Hostile(1);
         s.TotalToiletPaperCount = "1e99";
         return ServerProcess::Packet(s);
       },
       400},
      {"markup in the name", "uploadsave",
       [] {
         GameState s = Hostile(2);
         s.PlayerName = "<color=#ff0000>x";
         return ServerProcess::Packet(s);
       },
       200},
      {"control characters in the name", "uploadsave",
       [] {
         GameState s = Hostile(3);
         // The explicit length carries the name past the zero byte after "b"; without it the
         // string would end there, at 8 characters. The 11 are the ten written ones and the
         // literal's own terminator.
         s.PlayerName = std::string("a\x1b[31m\nb\0c", 11);
         return ServerProcess::Packet(s);
       },
       200},
      {"SQL in every string field", "uploadsave",
       [] {
         // These fields are accepted as text, and the row is checked afterwards: the name and
         // country are replaced, the version is kept as it came.
         GameState s = Hostile(4);
         s.PlayerName = kSql;
         s.CountryCode = kSql;
         s.VersionCode = kSql;
         s.PlatformName = kSql;
         s.UniqueDeviceID = kSql;
         return ServerProcess::Packet(s);
       },
       200},
      // Fields past their limits, which would let a row grow without bound: refused, nothing stored.
      {"a padded level array", "uploadsave",
       Changed(
           5, [](GameState& s) { s.CurrentToiletPaperPerSecond.assign(backend::RowLimits::kLevels + 1, 0); }),
       400},
      {"a long name", "uploadsave",
       Changed(6, [](GameState& s) { s.PlayerName = std::string(backend::RowLimits::kNameBytes + 1, 'a'); }),
       400},
      {"a long version", "uploadsave",
       Changed(8,
               [](GameState& s) { s.VersionCode = std::string(backend::RowLimits::kVersionBytes + 1, '1'); }),
       400},
      {"a long platform", "uploadsave",
       Changed(
           9, [](GameState& s) { s.PlatformName = std::string(backend::RowLimits::kVersionBytes + 1, 'X'); }),
       400},
      {"a long device identifier", "uploadsave",
       Changed(
           10,
           [](GameState& s) { s.UniqueDeviceID = std::string(backend::RowLimits::kDeviceIdBytes + 1, 'd'); }),
       400},
      {"a long production text", "uploadsave",
       Changed(11,
               [](GameState& s) {
                 // One past the server's own constant, so the case follows the limit when it
                 // changes. Nines keep the text numeric, which leaves the length as the reason to
                 // refuse it.
                 s.CurrentToiletPaperPerSecond2 = std::string(backend::RowLimits::kProductionBytes + 1, '9');
               }),
       400},
      {"a total past the rankings' digits", "uploadsave",
       Changed(
           12,
           [](GameState& s) { s.TotalToiletPaperCount = std::string(backend::kMaxTotalDigits + 1, '9'); }),
       400},
      {"SQL in the production", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond2 = kSql; }); }, 400},
      {"a negative production", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond2 = "-1"; }); }, 400},
      {"a production divided by zero", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond2 = "1/0"; }); }, 400},
      {"a negative play time", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.TotalPlayTime = -1.0; }); }, 400},
      {"a negative second play time", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.TotalPlayTime2 = -1000; }); }, 400},
      {"a play time of more than a century", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.TotalPlayTime = 4e9; }); }, 400},
      {"levels one short", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond.pop_back(); }); },
       400},
      {"levels padded", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond.resize(4000, 0); }); },
       400},
      {"a negative level", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.CurrentToiletPaperPerSecond[7] = -1; }); }, 400},
      {"a level past the highest", "uploadsave",
       [] {
         return KnownPlayerChanged(
             [](GameState& s) { s.CurrentToiletPaperPerSecond[0] = kMaxShopLevel + 1; });
       },
       400},
      {"a random number out of its range", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.LeaderboardToiletPaperCount = 0; }); }, 400},
      {"a round before the first", "uploadsave",
       [] { return KnownPlayerChanged([](GameState& s) { s.StellixEventCounter = -2; }); }, 400},
      {"SQL in the leaderboard request", "getleaderboard",
       [] {
         // A lookup with an impossible identifier is answered, unlike an upload with one. The row
         // count at the end shows that it stored nothing.
         return WriteLeaderboardRequest({kSql, 32, kSql});
       },
       200},
      {"SQL in the balance request", "getbalance", [] { return WriteBalanceRequest({kSql}); }, 200},
  };
}

// Every row the server wrote reads back whole, and SQLite finds the file sound.
void ExpectDatabaseSound(const std::filesystem::path& db, std::size_t players) {
  // Reads through SQLite itself and read-only, so the check does not depend on the server's
  // storage code and cannot alter the file.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Runs one query and returns all its rows as text.
  auto one = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // SQLite's text pointer is valid only until the next step, so the value is copied at once;
        // a NULL column becomes an empty string.
        rows.back().push_back(text ? text : "");
      }
    }
    // sqlite3_close refuses to close a connection that still has unfinalised statements.
    sqlite3_finalize(stmt);
    return rows;
  };
  EXPECT_EQ(one("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
  // The order by identifier makes the row index one less than the player number, which the checks
  // on rows[1] and rows[3] rely on.
  const auto rows =
      one("SELECT id, name, country, total, version, platform, production FROM players ORDER BY id");
  // Fatal, because the fixed indices below need the rows to be there.
  ASSERT_EQ(rows.size(), players);
  for (const auto& row : rows) {
    // The SQL text used as an identifier has 26 characters, so a row stored under it would fail
    // here.
    EXPECT_EQ(row[0].size(), 36u);
    EXPECT_EQ(row[3], "100");
    // No markup or control character survives into what other players are shown.
    for (const std::string& shown : {row[1], row[2]}) {
      // Only printable ASCII passes. A byte of 0x80 or more fails whether char is signed, and so
      // negative, or unsigned.
      for (const char c : shown) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7f && c != '<' && c != '>') << shown;
      }
    }
  }
  // The markup name and the SQL one, ranked under a numbered name that tells nothing of the identifier.
  EXPECT_TRUE(IsNumberedPlayerName(rows[1][1])) << rows[1][1];
  EXPECT_TRUE(IsNumberedPlayerName(rows[3][1])) << rows[3][1];
  EXPECT_EQ(rows[3][2], "UNKNOWN");
  EXPECT_EQ(rows[3][4], "'); DROP TABLE players; --");  // kept as plain text, never as SQL
  EXPECT_EQ(rows[3][6], "0");
  sqlite3_close(handle);
}

class BadInput : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this is evaluated anew each time.
  std::filesystem::path dir = TestFolder();
};

TEST_F(BadInput, EachGetsItsStatusAndNoneHarmsTheServerOrARow) {
  ServerProcess server(dir / "server.db");
  // Has to come before the loop: the cases built by KnownPlayerChanged need player 1 to have a
  // row.
  server.Upload(Hostile(1));
  for (const BadCase& c : Cases()) {
    auto headers = c.headers;
    // The usual client headers go in front of the case's own, in a copy, as the case is const.
    headers.insert(headers.begin(), {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}});
    const HttpReply reply = server.Send(http::verb::post, "/backend/quenvale" + c.type, c.body(), headers);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    // A refusal stays under 100 bytes, so it cannot send a large input back.
    EXPECT_LT(reply.body.size(), c.status == 200 ? 100'000u : 100u) << c.what;
  }
  EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);
  const LeaderboardResponse list = server.List(kPlayersList, PlayerId(1));
  for (const std::string& name : list.PlayerNames)
    EXPECT_EQ(name.find_first_of("<>\n\x1b"), std::string::npos) << name;
  // The server is stopped first, so the file is examined after its last write.
  server.Stop(SIGTERM);
  // Player 1 and the three accepted uploads, 2, 3 and 4.
  ExpectDatabaseSound(dir / "server.db", 4);
}

TEST_F(BadInput, ASlowClientIsDroppedWithATimeoutAndOthersAreServedMeanwhile) {
  ServerProcess server(dir / "server.db", {"--read-timeout-ms", "1500"});
  net::io_context io;
  tcp::socket slow(io);
  slow.connect({net::ip::make_address("127.0.0.1"), server.Port()});
  // The headers alone are 74 bytes, and the 19 bytes of body they announce are never sent.
  const std::string request =
      "POST /backend/quenvalegetbalance HTTP/1.1\r\nHost: x\r\nContent-Length: 19\r\n\r\n";
  const auto start = std::chrono::steady_clock::now();
  beast::error_code error;
  // One byte a second: the whole request would take over a minute.
  for (std::size_t i = 0; i < request.size() && !error; ++i) {
    // The error is collected rather than thrown, since the server may close the connection between
    // two bytes; the loop then ends.
    net::write(slow, net::buffer(&request[i], 1), error);
    EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);
    // Twice the timeout of 1.5 seconds. Bytes go out at about 0, 1, 2 and 3 seconds, and the loop
    // stops after the fourth, if not before.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3))
      break;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(slow, buffer, response, error);
  // The reply can be lost when the server closes while bytes are still arriving, so a read error
  // counts as dropped too; a reply that does get through must be 408.
  if (!error) {
    EXPECT_EQ(response.result_int(), 408u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST_F(BadInput, TwoThousandIdleConnectionsLeaveRoomForPlayersAndAreDroppedAfterTheTimeout) {
  constexpr auto kTimeout = std::chrono::milliseconds(2000);
  ServerProcess server(dir / "server.db", {"--read-timeout-ms", std::to_string(kTimeout.count()),
                                           "--max-connections-per-address", "0"});
  net::io_context io;
  std::vector<tcp::socket> idle;
  // Taken before the first connection, so anything closed within kTimeout of this moment was
  // certainly open for less than its full time.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2000; ++i) {
    idle.emplace_back(io);
    idle.back().connect({net::ip::make_address("127.0.0.1"), server.Port()});
  }
  EXPECT_EQ(server.Upload(Hostile(1)).PlayerRank, 0);
  EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);

  // Each idle connection ends with the server closing it, sent nothing, once its time is up.
  std::vector<std::array<char, 64>> buffers(idle.size());
  std::size_t closed = 0;
  std::size_t early = 0;
  for (std::size_t i = 0; i < idle.size(); ++i) {
    // A pending read is how the client notices the close. The handlers run only inside run_for on
    // this thread, so the counters need no lock, and the buffers are allocated beforehand because
    // they must stay in place until then.
    idle[i].async_read_some(net::buffer(buffers[i]), [&](beast::error_code error, std::size_t bytes) {
      EXPECT_EQ(bytes, 0u);
      // An orderly close shows as end of file, an abrupt one as a reset; either counts.
      if (error == net::error::eof || error == net::error::connection_reset)
        ++closed;
      if (std::chrono::steady_clock::now() - start < kTimeout)
        ++early;
    });
  }
  // Returns as soon as the last read has finished, so 7 seconds is the upper bound. A connection
  // that is still open leaves the count short.
  io.run_for(kTimeout + std::chrono::seconds(5));
  EXPECT_EQ(closed, idle.size());
  EXPECT_EQ(early, 0u);
  idle.clear();
  EXPECT_TRUE(server.Running());
  EXPECT_EQ(server.Send(http::verb::get, "/healthz", "").status, 200);
}

TEST_F(BadInput, ConnectionsBeyondTheCapAreAnswered503) {
  ServerProcess server(dir / "server.db", {"--max-connections", "8"});
  net::io_context io;
  std::vector<tcp::socket> idle;
  // These eight fill the cap, so the health request below is the ninth connection.
  for (int i = 0; i < 8; ++i) {
    idle.emplace_back(io);
    idle.back().connect({net::ip::make_address("127.0.0.1"), server.Port()});
  }
  // A connect can succeed before the server has accepted and counted the socket, so the first
  // requests may still get through.
  ASSERT_TRUE(Eventually([&] { return server.Send(http::verb::get, "/healthz", "").status == 503; }));
  idle.clear();
  // The places come free only once the server notices that the sockets have closed, so this is
  // retried too.
  EXPECT_TRUE(Eventually([&] { return server.Send(http::verb::get, "/healthz", "").status == 200; }));
}

}  // namespace
}  // namespace quenvale::testing_backend
