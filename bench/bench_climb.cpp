// How fast a modified client climbs without being flagged, beside the fastest honest play, on one
// quenvale-server started with --test-clock on loopback:
//
//   bench_climb PORT [SECONDS]
//
// The honest player is the headless game driven at the cap for SECONDS of the server's clock (taps beyond
// the cap, every item bought as soon as it is affordable, the x2 booster at once and the x3 drop whenever it
// falls, every bonus drop claimed). The modified client knows the server's bound: every five seconds it
// uploads the most the bound lets through, having bought the levels that raise the bound's rate most per
// paper (paid for, since unpaid levels are flagged), and reports its true play time. Printed: both totals
// over time, the time the modified client needs to reach the honest total, and the ratio of the two times.

#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Config.h"
#include "backend/LevelPrices.h"
#include "backend/Plausibility.h"
#include "support/DriverProcess.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using namespace quenvale;

namespace {

constexpr int kUploadSeconds = 5;

struct Server {
  unsigned short port;

  std::pair<int, std::string> Post(const std::string& target, const std::string& body) const {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), port});
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.body() = body;
    request.prepare_payload();
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
  }
  void Advance(std::int64_t millis) const { Post("/admin/clock/advance", std::to_string(millis)); }
  std::int32_t Rank(const std::string& id) const {
    const auto [status, body] =
        Post("/backend/quenvalegetleaderboard", WriteLeaderboardRequest({id, kPlayersList, ""}));
    return status == 200 ? ReadLeaderboardResponse(body).value_or(LeaderboardResponse{}).PlayerRank : -2;
  }
};

IntegrityConstants Integrity() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

long double Number(const std::string& amount) {
  return amount.empty() ? 0.0L : std::stold(amount);
}

// The honest game at the cap, one second of the server's clock per second played; its total each second.
std::vector<long double> HonestPlay(const Server& server, int seconds, std::string& id) {
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "quenvale-bench-climb";
  std::filesystem::remove_all(data);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/backend/quenvale";
  testing::DriverProcess player((exe.parent_path() / "quenvale-headless").string(), data,
                                {"--server", url, "--seed", "1"});
  std::string second;  // three fingers every other frame, half again what the cap lets count
  for (int frame = 0; frame < 60; frame += 2) {
    for (int finger = 0; finger < 3; ++finger)
      second += "down " + std::to_string(538 + 2 * finger) + " " + std::to_string(1040 + frame % 7) + " " +
                std::to_string(finger) + "\n";
    second += "frames 1\nup 0\nup 1\nup 2\nframes 1\n";
  }
  // The tap power first, which doubles what every tap earns, then each item in turn from the cheapest.
  std::string purchases = "shop 0\nshop 0\nshop 0\n";
  for (int item = 0; item <= 40; ++item)
    purchases += "shop " + std::to_string(item) + "\nshop " + std::to_string(item) + "\n";
  const std::string offTheRoll = "down 60 1400 5\nframes 1\nup 5\nframes 1\nvideo reward-first\n";
  player.Send("frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\nsettle\n" + second);
  nlohmann::json dump = player.Dump();
  id = dump["stored"].value("UniquePlayerID", std::string());
  std::vector<long double> totals = {0.0L};
  for (int t = 1; t <= seconds && dump.is_object(); ++t) {
    std::string lines;
    const nlohmann::json& boost = dump["boosters"];
    if (boost["adTimer"] <= 0.0 && boost["adMultiplicator"] == "1")
      lines += "video reward-first\npress BOOSTER_1\n";
    else if (boost["x3Drop"]["active"] && boost["adMultiplicator"] == "2")
      lines += offTheRoll + "press TheX3Drop\n";
    else if (boost["snackDrop"]["active"])
      lines += offTheRoll + "press TheSnackDrop\n";
    player.Send(lines + second + purchases);
    dump = player.Dump();
    server.Advance(1000);
    totals.push_back(Number(dump["game"].value("overallToiletPaperCount", std::string("0"))));
  }
  player.Send("wait 5\nsettle\n");
  player.Dump();
  return totals;
}

// The modified client; its total every five seconds, or nothing from the moment it was flagged.
std::vector<long double> ModifiedClient(const Server& server, int seconds, bool& flagged) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  const backend::PlausibilityBound bound(balance);
  const backend::LevelPrices prices({balance});
  GameState s;
  s.UniquePlayerID = "c1111000-0000-4000-8000-000000000001";
  s.PlayerName = "Climber";
  s.CountryCode = "DE";
  s.TotalToiletPaperCount = "0";
  s.LeaderboardToiletPaperCount = 7;
  s.VersionCode = "1.0.0";
  s.PlatformName = "LINUX";
  s.CurrentToiletPaperPerSecond.assign(balance.Cost.size() + 1, 0);
  s.CurrentToiletPaperPerSecond2 = "0";
  s.StellixEventCounter = -1;
  auto upload = [&] {
    ++s.SessionPackageID;
    const auto [status, body] = server.Post("/backend/quenvaleuploadsave",
                                            WriteGameStatePacket({s, AuthorizationCodeOf(s, Integrity())}));
    const auto answer = ReadGameStateResponse(body);
    flagged = flagged || status != 200 || !answer || answer->IsInLoveWithUs;
  };
  upload();
  mpz_class total = 0;
  backend::GrowthBudget budget;
  bound.AdmitFirst(s.CurrentToiletPaperPerSecond, 0.0, 0, total, budget);
  std::vector<long double> totals = {0.0L};
  auto rate = [&](const std::vector<std::int32_t>& levels) {
    return mpz_class(bound.GrowthWithin(levels, 1'000'000) - bound.GrowthWithin(levels, 0));
  };
  for (int t = kUploadSeconds; t <= seconds && !flagged; t += kUploadSeconds) {
    server.Advance(kUploadSeconds * 1000);
    // Buy what raises the bound's rate most per paper, while the unspent paper pays for it.
    std::vector<std::int32_t>& levels = s.CurrentToiletPaperPerSecond;
    mpq_class spent = prices.PriceOf(levels);
    auto nextPrice = [&](std::size_t item) {
      std::vector<std::int32_t> one(levels.size(), 0);
      one[item] = levels[item] + 1;
      const mpq_class after = prices.PriceOf(one);
      one[item] = levels[item];
      return mpq_class(after - prices.PriceOf(one));
    };
    for (int bought = 0; bought < 10'000; ++bought) {
      const mpz_class now = rate(levels);
      std::size_t best = levels.size();
      mpq_class bestGain = 0, bestPrice = 0;
      for (std::size_t item = 0; item < levels.size(); ++item) {
        const mpq_class price = nextPrice(item);
        if (spent + price > total)
          continue;
        ++levels[item];
        const mpq_class gain = mpq_class(rate(levels) - now) / price;
        --levels[item];
        if (gain > bestGain) {
          best = item;
          bestGain = gain;
          bestPrice = price;
        }
      }
      if (best == levels.size())
        break;
      ++levels[best];
      spent += bestPrice;
    }
    // The most the bound lets through now, found by halving.
    mpz_class low = 0, high = bound.GrowthWithin(levels, kUploadSeconds * 1000) + budget.offline;
    while (low < high) {
      const mpz_class middle = (low + high + 1) / 2;
      backend::GrowthBudget trial = budget;
      if (bound.Admit(levels, kUploadSeconds * 1000, middle, trial))
        low = middle;
      else
        high = middle - 1;
    }
    bound.Admit(levels, kUploadSeconds * 1000, low, budget);
    total += low;
    s.TotalToiletPaperCount = total.get_str();
    s.TotalPlayTime = t;
    s.TotalPlayTime2 = t * 1000LL;
    upload();
    totals.push_back(std::stold(total.get_str()));
  }
  return totals;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PORT [SECONDS]\n", argv[0]);
    return 2;
  }
  const Server server{static_cast<unsigned short>(std::stoi(argv[1]))};
  const int seconds = argc > 2 ? std::max(60, std::min(std::stoi(argv[2]), 3600)) : 600;
  std::string honestId;
  const std::vector<long double> honest = HonestPlay(server, seconds, honestId);
  bool flagged = false;
  const std::vector<long double> climb = ModifiedClient(server, seconds, flagged);
  std::printf("second  honest            modified\n");
  for (int t = 60; t <= seconds; t += 60) {
    const std::size_t c = static_cast<std::size_t>(t / kUploadSeconds);
    std::printf("%6d  %-16.4Lg  %.4Lg\n", t, static_cast<std::size_t>(t) < honest.size() ? honest[t] : 0.0L,
                c < climb.size() ? climb[c] : 0.0L);
  }
  const long double goal = honest.back();
  int reached = -1;
  for (std::size_t c = 0; c < climb.size(); ++c) {
    if (climb[c] >= goal) {
      reached = static_cast<int>(c) * kUploadSeconds;
      break;
    }
  }
  std::printf(
      "honest: %.6Lg after %d s (rank %d); modified client %s; reaches it after %d s: %.2f times as "
      "fast\n",
      goal, seconds, server.Rank(honestId), flagged ? "FLAGGED" : "never flagged", reached,
      reached > 0 ? static_cast<double>(seconds) / reached : 0.0);
  return flagged ? 1 : 0;
}
