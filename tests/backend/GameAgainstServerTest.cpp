// The headless game against the real server, both as processes on loopback: what a player's first start
// sends, how the answers show, and the paper earned while away measured by the server's clock.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "support/DriverProcess.h"

namespace quenvale::testing_backend {
namespace {

constexpr const char* kConsent = "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n";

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
  static std::string Taps(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
      lines += "tap 540 1040\nwait 0.1\n";
    return lines;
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
  EXPECT_NE(shown.find("12"), std::string::npos) << shown;

  // A second player with more paper moves the first one down at its next upload.
  {
    testing::DriverProcess second = Player(dir / "second", 2);
    second.Send(kConsent + Taps(30) + "wait 5\nsettle\n");
    EXPECT_EQ(second.Dump()["texts"]["LiveRankText"], "#1");
  }
  first.Send("wait 5\nsettle\n");
  dump = first.Dump();
  EXPECT_EQ(dump["texts"]["LiveRankText"], "#2");
}

TEST_F(GameAgainstServer, AnHourAwayByTheServersClockOffersATenthOfTheProductionOnce) {
  const std::filesystem::path data = dir / "player";
  {
    testing::DriverProcess player = Player(data);
    // Ten levels of the first producer: 60 paper a second with the built-in balance.
    player.Send("set secure Item_2_Level int 10\n" + std::string(kConsent) + "wait 2\nsettle\n");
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

}  // namespace
}  // namespace quenvale::testing_backend
