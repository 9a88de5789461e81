// The headless game against the real server, both as processes on loopback: what a player's first start
// sends, how the answers show, the paper earned while away measured by the server's clock, and a game
// played at the tap cap that the plausibility bound must let through; and the same game over HTTPS, which
// reaches the server only when it trusts the CA that signed the server's certificate.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/DriverProcess.h"
#include "support/TestCertificates.h"

namespace quenvale::testing_backend {
namespace {

using ::testing::HasSubstr;

constexpr const char* kConsent = "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n";

// Taps on the roll, a tenth of a second apart.
std::string Taps(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "tap 540 1040\nwait 0.1\n";
  return lines;
}

class GameAgainstServer : public ::testing::Test {
 protected:
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/backend/quenvale";
  }
  // Each player its own seed: the driver's identity comes from the engine's generator.
  testing::DriverProcess Player(const std::filesystem::path& data, int seed = 1) {
    return testing::DriverProcess(QUENVALE_HEADLESS_EXECUTABLE, data,
                                  {"--server", Url(), "--seed", std::to_string(seed)});
  }
  static long long Amount(std::string shown) {
    std::erase(shown, ',');
    return std::stoll(shown);
  }
  std::filesystem::path dir = TestFolder();
  ServerProcess server{dir / "server.db", {"--test-clock"}};
};

TEST_F(GameAgainstServer, AFirstStartFetchesTheBalanceUploadsAndShowsItsRank) {
  testing::DriverProcess first = Player(dir / "first");
  first.Send(kConsent + Taps(12) + "wait 5\nsettle\n");
  nlohmann::json dump = first.Dump();
  ASSERT_TRUE(dump["game"]["initialized"]);
  EXPECT_GE(dump["game"]["balanceRequestsPosted"], 1);
  EXPECT_GE(dump["game"]["gameStateUploadsPosted"], 1);
  EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "12");
  EXPECT_EQ(dump["texts"]["LiveRankText"], "#1");
  const std::string id = dump["stored"]["UniquePlayerID"];
  const auto [status, shown] = server.Admin({"show", id});
  EXPECT_EQ(status, 0);
  EXPECT_THAT(shown, HasSubstr("\ntotal: 12\n"));

  // A second player with more paper moves the first one down at its next upload.
  {
    testing::DriverProcess second = Player(dir / "second", 2);
    second.Send(kConsent + Taps(30) + "wait 5\nsettle\n");
    EXPECT_EQ(second.Dump()["texts"]["LiveRankText"], "#1");
  }
  first.Send("wait 5\nsettle\n");
  dump = first.Dump("Better Worse Same");
  EXPECT_EQ(dump["texts"]["LiveRankText"], "#2");
  EXPECT_TRUE(dump["active"]["Worse"]);
  EXPECT_FALSE(dump["active"]["Better"]);
  EXPECT_FALSE(dump["active"]["Same"]);
}

TEST_F(GameAgainstServer, AnHourAwayByTheServersClockOffersATenthOfTheProductionOnce) {
  const std::filesystem::path data = dir / "player";
  {
    testing::DriverProcess player = Player(data);
    // Ten levels of the first producer: 60 paper a second with the built-in balance, the paper they cost
    // (17,195) and the play time they took.
    player.Send(
        "set secure Item_2_Level int 10\nset secure OverallPaperCount string 20000\n"
        "set secure Overall_Playtime string 7200\n" +
        std::string(kConsent) + "wait 2\nsettle\n");
    const nlohmann::json dump = player.Dump();
    ASSERT_EQ(dump["texts"]["TextToiletPaperPerSecond"], "60.0/s");
    player.Send("pause\n");
    player.Dump();  // the pause saved before the process goes
  }
  ASSERT_EQ(server.Send(http::verb::post, "/admin/clock/advance", "3600000").status, 200);

  testing::DriverProcess back = Player(data);
  back.Send("frames 1\nsettle\nframes 2\n");
  nlohmann::json dump = back.Dump("OfflineEarning");
  ASSERT_TRUE(dump["active"]["OfflineEarning"]) << dump["texts"].dump();
  const std::string offer = dump["texts"]["CollectedText"];
  // A tenth of 60 paper a second over the hour, less the seconds the game itself had played since the
  // server last answered (a few): 21,5xx to 21,600.
  EXPECT_NE(offer.find("21,"), std::string::npos) << offer;
  const std::string counterBefore = dump["texts"]["TextTotalToiletPaperCounter"];

  back.Send("press CLAIM_X1\nframes 2\n");
  dump = back.Dump();
  EXPECT_GT(Amount(dump["texts"]["TextTotalToiletPaperCounter"]), Amount(counterBefore) + 21000);

  // The next answer finds nothing more to settle.
  back.Send("wait 5\nsettle\nframes 2\n");
  dump = back.Dump("OfflineEarning");
  EXPECT_FALSE(dump["active"]["OfflineEarning"]);
}

// Ten minutes by the server's clock of the most a player can earn: taps beyond the cap (the game counts
// 60 a window), every item bought as soon as it is affordable, the x2 booster at once and the x3 drop's
// upgrade whenever it falls, every bonus drop claimed, and half an hour away with the doubled offline
// earnings. The server's clock moves with the game's, so every upload is measured against the time it
// really covers; the player is never flagged.
TEST_F(GameAgainstServer, AGamePlayedAtTheCapIsNeverFlagged) {
  constexpr int kSeconds = 600;
  constexpr int kAwaySeconds = 1800;
  // One second of taps: three fingers every other frame, half again what the cap lets count.
  std::string second;
  for (int frame = 0; frame < 60; frame += 2) {
    for (int finger = 0; finger < 3; ++finger)
      second += "down " + std::to_string(538 + 2 * finger) + " " + std::to_string(1040 + frame % 7) + " " +
                std::to_string(finger) + "\n";
    second += "frames 1\nup 0\nup 1\nup 2\nframes 1\n";
  }
  std::string purchases;
  for (int item = 0; item <= 12; ++item)
    purchases += "shop " + std::to_string(item) + "\nshop " + std::to_string(item) + "\n";

  testing::DriverProcess player = Player(dir / "player");
  player.Send(kConsent + second);
  nlohmann::json dump = player.Dump();
  ASSERT_TRUE(dump["game"]["initialized"]);
  EXPECT_GE(Amount(dump["game"]["overallToiletPaperCount"]), 55);  // the taps count at the cap
  const std::string id = dump["stored"]["UniquePlayerID"];

  // A drop is pressed by a finger on it, away from the roll: a press right after taps on the roll would
  // be taken for one more of them.
  const std::string offTheRoll = "down 60 1400 5\nframes 1\nup 5\nframes 1\nvideo reward-first\n";
  int bonusClaims = 0;
  bool sawX3 = false, bonusPressed = false;
  long long offered = 0, offlineGain = 0;
  for (int t = 1; t < kSeconds; ++t) {
    // What the last dump showed is pressed before the next second of taps.
    std::string lines;
    const nlohmann::json& boost = dump["boosters"];
    if (bonusPressed && !boost["snackDrop"]["active"])
      ++bonusClaims;
    bonusPressed = false;
    if (boost["adTimer"] <= 0.0 && boost["adMultiplicator"] == "1")
      lines += "video reward-first\npress BOOSTER_1\n";
    else if (boost["x3Drop"]["active"] && boost["adMultiplicator"] == "2")
      lines += offTheRoll + "press TheX3Drop\n";
    else if (boost["snackDrop"]["active"]) {
      lines += offTheRoll + "press TheSnackDrop\n";
      bonusPressed = true;
    }
    player.Send(lines + second + purchases);
    dump = player.Dump();
    ASSERT_TRUE(dump.is_object()) << "the driver stopped after " << t << " s";
    sawX3 = sawX3 || dump["boosters"]["adMultiplicator"] == "3";
    server.AdvanceClock(1000);
    if (t == kSeconds / 2) {
      // The uploads in flight are answered first: an answer from before the time away, arriving after the
      // return, would settle the closed time instead of the return's own (as the game rightly does).
      player.Send("settle\npause\n");
      player.Dump();
      server.AdvanceClock(kAwaySeconds * 1000);
      player.Send("resume\nframes 1\nsettle\nframes 2\n");
      const nlohmann::json back = player.Dump("OfflineEarning");
      ASSERT_TRUE(back["active"]["OfflineEarning"]);
      const std::string offer = back["texts"]["CollectedText"];  // "In the meantime you collected N\n..."
      const std::size_t from = offer.find("collected ") + 10;
      offered = Amount(offer.substr(from, offer.find('\n') - from));
      // The video, then the doubled amount a moment later; the roll is not tapped meanwhile.
      player.Send("video reward-first\npress CLAIM_X2\nwait 8\n");
      dump = player.Dump();
      offlineGain =
          Amount(dump["game"]["overallToiletPaperCount"]) - Amount(back["game"]["overallToiletPaperCount"]);
    }
  }
  player.Send("wait 5\nsettle\n");
  dump = player.Dump();

  // It played as described: tap power, hands and producers bought, boosted to x3, drops and the doubled
  // offline earnings claimed, an upload every five seconds.
  for (const char* item : {"Item_0_Level", "Item_1_Level", "Item_2_Level", "Item_3_Level"})
    EXPECT_GT(std::stoi(dump["stored"].value(item, std::string("0"))), 0) << item;
  EXPECT_TRUE(sawX3);
  EXPECT_GE(bonusClaims, 5);
  EXPECT_GT(offered, 0);
  EXPECT_GE(offlineGain, 2 * offered);
  EXPECT_GE(dump["game"]["gameStateUploadsPosted"], kSeconds / 5 - 5);

  const auto [status, shown] = server.Admin({"show", id});
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("flagged: no"), std::string::npos) << shown;
  EXPECT_GE(server.List(32, id).PlayerRank, 0);
  const std::string rank = dump["texts"]["LiveRankText"];
  EXPECT_EQ(rank, "#1");
}

// The server serving a certificate for 127.0.0.1 signed by a throwaway CA, and the game reaching it over
// HTTPS through its real network client, trusting the CA it is given.
class GameAgainstServerOverTls : public ::testing::Test {
 protected:
  testing::DriverProcess Player(const std::filesystem::path& data, const std::filesystem::path& ca,
                                int seed) {
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/backend/quenvale";
    return testing::DriverProcess(QUENVALE_HEADLESS_EXECUTABLE, data,
                                  {"--server", url, "--ca", ca.string(), "--seed", std::to_string(seed)});
  }
  std::filesystem::path dir = TestFolder();
  testing::LoopbackCertificates certificates{dir};
  ServerProcess server{dir / "server.db", certificates.ServerOptions()};
};

// A game that trusts another CA is refused at the handshake with every request, the balance's and the
// uploads' alike, and plays on as a game without a connection: no answer reaches it and none of its
// paper reaches the server.
TEST_F(GameAgainstServerOverTls, OnlyAGameTrustingTheServersCaUploads) {
  struct Case {
    const char* name;
    std::filesystem::path ca;
    int seed;
    bool held;  // whether the server ends up holding the player
  };
  const std::vector<Case> cases = {
      {"the CA that signed the server's certificate", certificates.trusted / "ca.pem", 1, true},
      {"another CA", certificates.stranger / "ca.pem", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DriverProcess player = Player(dir / ("player" + std::to_string(c.seed)), c.ca, c.seed);
    // The start asks for the balance (an upload follows its answer); a pause and return uploads in any
    // case.
    player.Send(kConsent + Taps(12) + "wait 5\nsettle\npause\nresume\nsettle\n");
    nlohmann::json dump = player.Dump();
    ASSERT_TRUE(dump.is_object()) << "the driver stopped";
    ASSERT_TRUE(dump["game"]["initialized"]);
    EXPECT_GE(dump["game"]["balanceRequestsPosted"], 1);
    EXPECT_GE(dump["game"]["gameStateUploadsPosted"], 1);
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "12");
    EXPECT_EQ(dump["texts"]["LiveRankText"], c.held ? "#1" : "");
    const std::string id = dump["stored"]["UniquePlayerID"];
    const auto [status, shown] = server.Admin({"show", id});
    if (c.held) {
      EXPECT_EQ(status, 0) << shown;
      EXPECT_THAT(shown, HasSubstr("\ntotal: 12\n"));
    } else {
      EXPECT_EQ(status, 1) << shown;
      EXPECT_EQ(shown, "no player " + id + "\n");
    }

    // The game goes on after its requests ended: taps still count, and it ends as asked.
    player.Send(Taps(3));
    dump = player.Dump();
    ASSERT_TRUE(dump.is_object()) << "the driver stopped";
    EXPECT_EQ(dump["texts"]["TextTotalToiletPaperCounter"], "15");
    player.Send("quit\n");
    EXPECT_EQ(player.Finish(), 0);
  }
  EXPECT_TRUE(server.Running());
}

}  // namespace
}  // namespace quenvale::testing_backend
