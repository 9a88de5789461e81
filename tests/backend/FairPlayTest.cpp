// What the plausibility bound does against the real server: honest flows played by the headless game on
// the server's test clock are never flagged, and each known way of climbing without playing is.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/DriverProcess.h"

namespace quenvale::testing_backend {
namespace {

using ::testing::HasSubstr;

constexpr const char* kConsent = "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n";
// Ten levels of the first producer (60 paper a second with the built-in balance) and the paper they cost.
constexpr const char* kProducer =
    "set secure Item_2_Level int 10\nset secure OverallPaperCount string 20000\n";
constexpr std::int64_t kHour = 3'600'000;

bool Flagged(const ServerProcess& server, const std::string& id) {
  const auto [status, shown] = server.Admin({"show", id});
  EXPECT_EQ(status, 0) << shown;
  return shown.find("flagged: no") == std::string::npos;
}

class HonestPlay : public ::testing::Test {
 protected:
  testing::DriverProcess Game(const std::filesystem::path& data, int seed) {
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/backend/quenvale";
    return testing::DriverProcess(QUENVALE_HEADLESS_EXECUTABLE, data,
                                  {"--server", url, "--seed", std::to_string(seed)});
  }
  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

// Away for a while, back to the offer, claimed once or doubled (the doubled claim's video first), a
// booster running when the game closed; then a bonus drop and a few uploads more. The claim arrives in
// the uploads after the one that settled the offer, with no time passing on the server's clock.
TEST_F(HonestPlay, ClaimsAfterAnAbsenceAreNeverFlagged) {
  struct Away {
    const char* what;
    std::int64_t millis;
    bool doubled;
    bool booster;
  };
  const std::vector<Away> cases = {
      {"an hour, claimed once", kHour, false, false},
      {"an hour, doubled", kHour, true, false},
      {"8 hours, claimed once", 8 * kHour, false, false},
      {"8 hours, doubled", 8 * kHour, true, false},
      {"a day, claimed once", 24 * kHour, false, false},
      {"a day, doubled", 24 * kHour, true, false},
      {"30 days, claimed once", 720 * kHour, false, false},
      {"30 days, doubled", 720 * kHour, true, false},
      {"a day with a booster running, doubled", 24 * kHour, true, true},
  };
  int seed = 1;
  for (const Away& away : cases) {
    SCOPED_TRACE(away.what);
    const std::filesystem::path data = dir / std::to_string(seed);
    std::string id;
    {
      testing::DriverProcess player = Game(data, seed);
      player.Send(std::string(kProducer) + kConsent + "wait 2\nsettle\n" +
                  (away.booster ? "video reward-first\npress BOOSTER_1\nwait 6\nsettle\n" : "") + "pause\n");
      const nlohmann::json dump = player.Dump();
      if (!away.booster) {
        ASSERT_EQ(dump["texts"]["TextToiletPaperPerSecond"], "60.0/s");
      }
      id = dump["stored"]["UniquePlayerID"];
    }
    server.AdvanceClock(away.millis);
    testing::DriverProcess back = Game(data, seed++);
    back.Send("frames 1\nsettle\nframes 2\n");
    nlohmann::json dump = back.Dump("OfflineEarning");
    ASSERT_TRUE(dump["active"]["OfflineEarning"]) << dump["texts"].dump();
    const std::string before = dump["game"]["overallToiletPaperCount"];
    back.Send(away.doubled ? "video reward-first\npress CLAIM_X2\nwait 8\n" : "press CLAIM_X1\nframes 2\n");
    back.Send(
        "wait 5\nsettle\ndrop bonus\nframes 2\ndown 60 1400 5\nframes 1\nup 5\nframes 1\n"
        "video reward-first\npress TheSnackDrop\nwait 6\nsettle\nwait 5\nsettle\n");
    dump = back.Dump();
    const std::string after = dump["game"]["overallToiletPaperCount"];
    // The offline share of 60 a second: 21,600 an hour, twice that doubled.
    EXPECT_GE(std::stod(after),
              std::stod(before) + (away.doubled ? 2.0 : 1.0) * 21'000.0 * away.millis / kHour)
        << before << " -> " << after;
    EXPECT_FALSE(Flagged(server, id)) << server.Admin({"flagged"}).second;
    EXPECT_THAT(dump["texts"]["LiveRankText"].get<std::string>(), HasSubstr("#"));
  }
}

// The same save exported on one machine and played on another: the identity moves with it and its
// uploads go on from the total it had.
TEST_F(HonestPlay, ASaveMovedToASecondMachinePlaysOnUnflagged) {
  const std::filesystem::path save = dir / "moved.txt";
  std::string id;
  {
    testing::DriverProcess first = Game(dir / "first", 1);
    first.Send(std::string(kProducer) + kConsent + "wait 5\nsettle\nexport " + save.string() +
               "\nframes 1\n");
    const nlohmann::json dump = first.Dump();
    id = dump["stored"]["UniquePlayerID"];
  }
  server.AdvanceClock(2 * kHour);
  testing::DriverProcess second = Game(dir / "second", 2);
  second.Send(std::string(kConsent) + "import " + save.string() +
              "\nframes 1\npress IMPORT_REPLACE\nframes 3\n" + "wait 1\nsettle\nframes 2\n");
  nlohmann::json dump = second.Dump("OfflineEarning");
  ASSERT_EQ(dump["stored"]["UniquePlayerID"], id);
  if (dump["active"]["OfflineEarning"])
    second.Send("video reward-first\npress CLAIM_X2\nwait 8\n");
  second.Send("wait 5\nsettle\nwait 5\nsettle\n");
  dump = second.Dump();
  EXPECT_EQ(dump["stored"]["UniquePlayerID"], id);
  EXPECT_FALSE(Flagged(server, id)) << server.Admin({"flagged"}).second;
  EXPECT_GE(server.List(kPlayersList, id).PlayerRank, 0);
}

// Each row: how a modified client tries to climb without playing, and what the server must conclude.
class Cheats : public ::testing::Test {
 protected:
  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

GameState Veteran(unsigned n, std::string total) {
  GameState s = Player(n, std::move(total));
  s.TotalPlayTime = 100'000.0;
  s.TotalPlayTime2 = 100'000'000;
  return s;
}

TEST_F(Cheats, EachAttackIsFlaggedOrGainsNothing) {
  struct Attack {
    const char* what;
    // Plays the attack as player n.
    std::function<void(const ServerProcess&, unsigned)> play;
  };
  const std::vector<Attack> attacks = {
      {"a new identity with tap level 4096, a second of play and a 1,236-digit total",
       [](const ServerProcess& server, unsigned n) {
         GameState s = Player(n, "1" + std::string(1235, '0'));
         s.CurrentToiletPaperPerSecond[0] = 4096;
         s.TotalPlayTime = 1.0;
         s.TotalPlayTime2 = 1000;
         server.Upload(s);
       }},
      {"levels jumped without the paper they cost",
       [](const ServerProcess& server, unsigned n) {
         GameState s = Veteran(n, "5000");
         server.Upload(s);
         server.AdvanceClock(5'000);
         s.CurrentToiletPaperPerSecond[0] = 40;
         s.CurrentToiletPaperPerSecond[20] = 3;
         s.TotalToiletPaperCount = "6000";
         server.Upload(s);
       }},
      {"uploads in a burst, each grown by five minutes at the cap",
       [](const ServerProcess& server, unsigned n) {
         GameState s = Veteran(n, "1000");
         server.Upload(s);
         server.AdvanceClock(600'000);
         long total = 1000;
         for (int i = 0; i < 40; ++i) {
           total += 300 * 211;
           s.TotalToiletPaperCount = std::to_string(total);
           ++s.SessionPackageID;
           server.Upload(s);
         }
       }},
      {"the doubled claim of a day's offline earnings, taken five times over",
       [](const ServerProcess& server, unsigned n) {
         GameState s = Veteran(n, "20000");
         s.CurrentToiletPaperPerSecond[2] = 10;
         server.Upload(s);
         server.AdvanceClock(24 * kHour);
         server.Upload(s);
         long total = 20000;
         for (int i = 0; i < 5; ++i) {
           total += 2 * 518'400;
           s.TotalToiletPaperCount = std::to_string(total);
           server.Upload(s);
         }
       }},
  };
  unsigned n = 1;
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.what);
    attack.play(server, n);
    EXPECT_TRUE(Flagged(server, PlayerId(n)));
    EXPECT_EQ(server.List(kPlayersList, PlayerId(n)).PlayerRank, -1);
    ++n;
  }
  // The operator sees who was flagged and for which upload.
  const auto [status, flagged] = server.Admin({"flagged"});
  EXPECT_EQ(status, 0);
  EXPECT_THAT(flagged, HasSubstr(PlayerId(1) + "  Player 1001  total 1000000"));
  EXPECT_THAT(flagged, HasSubstr("cost more than the total"));
  EXPECT_THAT(flagged, HasSubstr("grew from"));
}

// A player with a million joins the round with 999,999, as if reset, keeping levels that paid for most of
// it: the join counts from its total, so the round ranks only what is earned after.
TEST_F(Cheats, AJoinWithoutAResetCountsFromItsTotal) {
  // The round runs before the veteran's last upload, so the join's time since it is the clock's five
  // seconds however slowly the server picks the round up.
  ASSERT_EQ(server.Admin({"start-round", "5", "3600", "Round 5"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return server.List(kEventList, "EMPTY").StellixEventCounter == 5; }));
  GameState s = Veteran(1, "1000000");
  s.CurrentToiletPaperPerSecond[0] = 9;  // 736,668 paid for tap power 512
  ASSERT_FALSE(server.Upload(s).IsInLoveWithUs);
  server.AdvanceClock(5'000);
  s.StellixEventCounter = 5;
  s.TotalToiletPaperCount = "999999";
  ASSERT_FALSE(server.Upload(s).IsInLoveWithUs);
  server.AdvanceClock(5'000);
  s.TotalToiletPaperCount = "1001499";
  ASSERT_FALSE(server.Upload(s).IsInLoveWithUs);
  EXPECT_EQ(server.List(kEventList, PlayerId(1)).SXPlayerScore, "1500");
}

// New identities from one address are bounded per hour; a known one is always answered, and behind a
// trusted proxy each address its X-Forwarded-For names counts on its own.
TEST(NewIdentities, AreBoundedPerClientAddressPerHour) {
  const std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db",
                       {"--test-clock", "--new-identities-per-hour", "3", "--trusted-proxy", "127.0.0.1"}};
  auto upload = [&](unsigned n, const std::string& forwarded) {
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
    if (!forwarded.empty())
      headers.emplace_back("X-Forwarded-For", forwarded);
    return server
        .Send(http::verb::post, "/backend/quenvaleuploadsave", ServerProcess::Packet(Player(n, "10")),
              headers)
        .status;
  };
  for (unsigned n = 1; n <= 3; ++n)
    EXPECT_EQ(upload(n, "198.51.100.7"), 200) << n;
  EXPECT_EQ(upload(4, "198.51.100.7"), 429);
  EXPECT_EQ(upload(4, "203.0.113.9, 198.51.100.7"), 429) << "only the address the proxy added counts";
  EXPECT_EQ(upload(1, "198.51.100.7"), 200) << "a known identity";
  EXPECT_EQ(upload(4, "198.51.100.8"), 200) << "another address";
  EXPECT_EQ(upload(5, ""), 200) << "the proxy itself";
  server.AdvanceClock(kHour);
  EXPECT_EQ(upload(6, "198.51.100.7"), 200) << "an hour later";

  // Without the proxy trusted, the header names nothing: the peer is the client.
  ServerProcess direct{dir / "direct.db", {"--new-identities-per-hour", "2"}};
  auto send = [&](unsigned n, const std::string& forwarded) {
    return direct
        .Send(http::verb::post, "/backend/quenvaleuploadsave", ServerProcess::Packet(Player(n, "10")),
              {{"Content-Type", "application/json"}, {"X-Forwarded-For", forwarded}})
        .status;
  };
  EXPECT_EQ(send(1, "198.51.100.1"), 200);
  EXPECT_EQ(send(2, "198.51.100.2"), 200);
  EXPECT_EQ(send(3, "198.51.100.3"), 429);
}

}  // namespace
}  // namespace quenvale::testing_backend
