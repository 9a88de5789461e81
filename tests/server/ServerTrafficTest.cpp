// The client's side of the server protocol, against a fake network client that the test answers: what
// each request carries, the shared retry, and what an upload's answer changes in the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Config.h"
#include "core/GameManager.h"
#include "core/ValueText.h"
#include "numbers/MyUtils.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/FakeHttpClient.h"
#include "support/GameFixture.h"
#include "wire/BuiltInBalance.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

using testing::FakeHttpClient;
using testing::GameFixture;
using testing::Posted;

IntegrityConstants Constants() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

std::string Answer(std::int64_t millis, int rank, const std::string& text = "#1", bool update = false,
                   bool emulator = false) {
  return WriteGameStateResponse({millis, rank, text, emulator, update, {}});
}

class ServerTraffic : public ::testing::Test {
 protected:
  void SetUp() override { f.http = &http; }
  GameManager& game() { return f.game(); }

  // Finishes the oldest open request of that type (a suffix of its URL) and runs the frame that hands the
  // answer over.
  void Finish(const std::string& type, HttpResult result) {
    Posted* open = http.OldestOpen(type);
    if (!open) {
      ADD_FAILURE() << "no open " << type << " request";
      return;
    }
    const std::shared_ptr<HttpRequest> request = open->request;
    request->Finish(std::move(result));
    f.Frames(1);
  }
  void Ok(const std::string& type, std::string body) { Finish(type, {false, "", 200, std::move(body)}); }
  std::vector<std::shared_ptr<HttpRequest>> OpenRequests() {
    std::vector<std::shared_ptr<HttpRequest>> open;
    for (Posted* p : http.Open())
      open.push_back(p->request);
    return open;
  }
  std::size_t OpenCount(const std::string& type) { return http.OpenCount(type); }

  // Start-up, the balance answered, the first upload answered at the server time `millis`.
  void StartAndSettle(std::int64_t millis, int rank = 10) {
    f.Start();
    Ok("getbalance", BuiltInBalanceText());
    Ok("uploadsave", Answer(millis, rank));
  }

  FakeHttpClient http;
  GameFixture f;
};

TEST_F(ServerTraffic, RequestsGoToTheBaseUrlAndTypeWithTheirHeadersAndRecords) {
  f.Start();
  ASSERT_EQ(http.posted.size(), 1u);
  const Posted balance = http.posted[0];
  EXPECT_TRUE(std::string(config::kServerUrl).ends_with("/backend/quenvale")) << "no trailing slash";
  EXPECT_EQ(balance.url, f.process().SERVER_IP + "getbalance");
  EXPECT_TRUE(balance.url.ends_with("/backend/quenvalegetbalance"));
  EXPECT_EQ(balance.headers,
            (HttpHeaders{{"Content-Type", "application/json"}, {"content-encoding", "gzip"}}));
  EXPECT_EQ(balance.timeout, 4.0f);
  EXPECT_EQ(balance.body, WriteBalanceRequest({f.services().device.AppVersion()}))
      << "the body is the plain JSON text, whatever the header says";

  // The balance answer stores the balance and uploads.
  Ok("getbalance", BuiltInBalanceText());
  ASSERT_EQ(http.posted.size(), 2u);
  const Posted upload = http.posted[1];
  EXPECT_TRUE(upload.url.ends_with("/backend/quenvaleuploadsave"));
  EXPECT_EQ(upload.headers, balance.headers);
  const auto packet = ReadGameStatePacket(upload.body);
  ASSERT_TRUE(packet);
  EXPECT_EQ(WriteGameStatePacket(*packet), upload.body) << "every field, in order, no whitespace";
  const GameState& state = packet->TheGameState;
  EXPECT_EQ(packet->AuthorizationCode, AuthorizationCodeOf(state, Constants()));
  EXPECT_EQ(state.SessionPackageID, 1);
  EXPECT_EQ(state.UniquePlayerID, f.secure().GetString("UniquePlayerID", ""));
  EXPECT_EQ(state.UniquePlayerID.size(), 36u);
  EXPECT_GE(state.LeaderboardToiletPaperCount, 1);
  EXPECT_LE(state.LeaderboardToiletPaperCount, 1000);
  EXPECT_EQ(state.CurrentToiletPaperPerSecond.size(), 41u);
  EXPECT_EQ(state.StellixEventCounter, -1);
  EXPECT_TRUE(state.PlayerName.starts_with("Player ")) << state.PlayerName;
  EXPECT_EQ(f.plain().GetString("PlayerName", ""), state.PlayerName) << "the numbered name is kept";
  EXPECT_EQ(f.secure().GetString("OLD", ""), state.TotalToiletPaperCount);
}

TEST_F(ServerTraffic, TheUploadedTotalNeverFallsBelowTheLastOneUploaded) {
  f.beforeStart = [](SecureStore& s, PlainStore&) {
    s.SetString("OverallPaperCount", "40");
    s.SetString("OLD", "900");
  };
  f.Start();
  Ok("getbalance", BuiltInBalanceText());
  const auto packet = ReadGameStatePacket(http.posted.back().body);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->TheGameState.TotalToiletPaperCount, "900");
  EXPECT_EQ(game().overallToiletPaperCount, BigRational(900));
  EXPECT_EQ(f.secure().GetString("OverallPaperCount", ""), "900");
}

// Each failure of an upload is retried once, with a new packet; an answer that came is no failure.
TEST_F(ServerTraffic, AFailedUploadIsRetriedOnceWithAFreshPacket) {
  struct Case {
    const char* what;
    HttpResult result;
    bool retried;
  };
  const Case cases[] = {
      {"refused", {true, "Connection refused", 0, ""}, true},
      {"timed out", {true, "Timeout was reached", 0, ""}, true},
      {"garbage instead of HTTP", {true, "Weird server reply", 0, ""}, true},
      {"500", {false, "", 500, "oops"}, true},
      {"404", {false, "", 404, ""}, true},
      {"server_error", {false, "", 200, "server_error"}, false},
      {"a body that is no record", {false, "", 200, "<html>"}, false},
  };
  StartAndSettle(1'000'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.process().Retry_Count = 1;
    game().OnButtonPressed("NOTHING");  // release the guard
    game().gameStateUpdateTimer = 5.1f;
    f.Frames(1);
    ASSERT_EQ(OpenCount("uploadsave"), 1u);
    const auto failed = ReadGameStatePacket(std::string(http.Open().back()->body));
    ASSERT_TRUE(failed);
    Finish("uploadsave", c.result);
    f.Frames(1);
    if (!c.retried) {
      EXPECT_EQ(OpenCount("uploadsave"), 0u);
      EXPECT_EQ(f.process().Retry_Count, 1);
      continue;
    }
    ASSERT_EQ(OpenCount("uploadsave"), 1u);
    EXPECT_EQ(f.process().Retry_Count, 0);
    const auto retry = ReadGameStatePacket(http.Open().back()->body);
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->TheGameState.SessionPackageID, failed->TheGameState.SessionPackageID + 1);
    EXPECT_EQ(retry->AuthorizationCode, AuthorizationCodeOf(retry->TheGameState, Constants()));
    // The retry fails too: dropped, and so is the next failure of any request.
    Finish("uploadsave", c.result);
    f.Frames(2);
    EXPECT_EQ(OpenCount("uploadsave"), 0u);
    EXPECT_EQ(f.process().Retry_Count, 0);
  }
}

TEST_F(ServerTraffic, TwoFailuresShareOneRetryAndASuccessRestoresIt) {
  StartAndSettle(1'000'000);
  f.process().Retry_Count = 1;
  game().gameStateUpdateTimer = 5.1f;
  f.Frames(1);
  game().OnButtonPressed("LEADERBOARD");  // any second request will do: post one more upload
  game().traffic()->StartPostRequest("getbalance", WriteBalanceRequest({"1"}), nullptr);
  f.Frames(1);
  ASSERT_EQ(http.Open().size(), 2u);
  const std::size_t before = http.posted.size();
  for (const auto& request : OpenRequests())
    request->Finish({true, "refused", 0, ""});
  f.Frames(2);
  EXPECT_EQ(http.posted.size(), before + 1) << "exactly one of the two is retried";
  EXPECT_EQ(f.process().Retry_Count, 0);

  // A failure now is dropped; a success sets the counter back, and the next failure is retried again.
  OpenRequests().front()->Finish({true, "refused", 0, ""});
  f.Frames(2);
  EXPECT_EQ(http.Open().size(), 0u);
  game().traffic()->StartPostRequest("getbalance", "{}", nullptr);
  Ok("getbalance", "{}");
  EXPECT_EQ(f.process().Retry_Count, 1) << "a success without a handler counts too";
  game().traffic()->StartPostRequest("getbalance", "{}", nullptr);
  Finish("getbalance", {true, "refused", 0, ""});
  f.Frames(1);
  EXPECT_EQ(OpenCount("getbalance"), 1u);
}

TEST_F(ServerTraffic, RequestsInFlightEndWithTheGameScene) {
  f.Start();
  ASSERT_EQ(http.Open().size(), 1u);
  const std::shared_ptr<HttpRequest> balance = http.Open().front()->request;
  for (int i = 0; i < 1000; ++i)
    game().traffic()->CountBalanceRequest();  // marks the old controller
  f.engine().sceneManager().LoadScene(kGameSceneBuildIndex);
  f.Frames(2);
  ASSERT_LT(game().traffic()->balanceRequestsPosted(), 1000) << "a new controller runs";
  const std::size_t before = http.posted.size();
  balance->Finish({false, "", 200, BuiltInBalanceText()});
  f.Frames(2);
  // The old controller's handler would have uploaded.
  EXPECT_EQ(http.posted.size(), before);
}

// 100 paper a second, one hour closed, a tenth of it credited while closed.
class OfflineEarnings : public ServerTraffic {
 protected:
  void SetUp() override {
    ServerTraffic::SetUp();
    f.beforeStart = [](SecureStore& s, PlainStore&) { s.SetInt("Item_2_Level", 1); };
    f.Start();
    auto balance = nlohmann::json::parse(BuiltInBalanceText());
    balance["Production"][1] = "100";  // shop item 2
    balance["Percentage_not_in_game"] = 0.1;
    Ok("getbalance", balance.dump());
    ASSERT_EQ(game().additionalBoostersPerSecond, BigRational(100));
    Ok("uploadsave", Answer(5'000'000, 10));
    ASSERT_FALSE(game().CheckOfflineEarnings);
    f.Wait(4.0f);  // past the first 3 s, when a return uploads
  }
  // Closes the game, and answers the upload of the return with the server's clock an hour later.
  void CloseForAnHour(bool requiredUpdate = false) {
    f.Pause();
    const double last = ParseDoubleText(f.secure().GetString("LastTimeOpen", "0"));
    f.Resume();
    ASSERT_TRUE(game().CheckOfflineEarnings);
    Ok("uploadsave", Answer(static_cast<std::int64_t>(last * 1000.0) + 3'600'000, 10, "#10", requiredUpdate));
  }
};

TEST_F(OfflineEarnings, AnHourAwayOffersATenthOfTheProductionAndClaimsItOnce) {
  CloseForAnHour();
  EXPECT_EQ(game().offlineEarnings, BigRational(36000));
  ASSERT_TRUE(game().OfflineEarning->activeSelf());
  EXPECT_EQ(game().CollectedText->text(), "In the meantime you collected 36,000\nToilet Paper Rolls!");

  const BigRational total = game().totalToiletPaperCount;
  ASSERT_TRUE(f.Press("CLAIM_X1"));
  EXPECT_FALSE(game().OfflineEarning->activeSelf());
  EXPECT_FALSE(game().buttonPressed);
  const BigRational gained = game().totalToiletPaperCount - total;
  EXPECT_GE(gained, BigRational(36000));
  EXPECT_LT(gained, BigRational(36010)) << "credited once (plus a frame's production)";

  // The next answer finds nothing to settle.
  game().gameStateUpdateTimer = 5.1f;
  f.Frames(1);
  Ok("uploadsave", Answer(99'000'000'000, 10));
  EXPECT_FALSE(game().OfflineEarning->activeSelf());
  EXPECT_EQ(game().offlineEarnings, BigRational(36000));
}

TEST_F(OfflineEarnings, TheBoosterCountsUntilItsEndAndThePlainRateAfter) {
  game().boosters().StartBooster(BigRational(2), 100.0f);
  CloseForAnHour();
  // 100 s at x2 and 3,500 s plain, a tenth of each.
  EXPECT_EQ(game().offlineEarnings, BigRational(37000));
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
}

TEST_F(OfflineEarnings, AnEmulatorAnswerSettlesNothingAndKeepsTheClock) {
  f.Pause();
  const std::string last = f.secure().GetString("LastTimeOpen", "");
  f.Resume();
  Ok("uploadsave",
     Answer(static_cast<std::int64_t>(ParseDoubleText(last) * 1000.0) + 3'600'000, 3, "#3", false, true));
  EXPECT_FALSE(game().CheckOfflineEarnings);
  EXPECT_FALSE(game().OfflineEarning->activeSelf());
  EXPECT_EQ(f.secure().GetString("LastTimeOpen", ""), last);
}

// An outdated game asks for the update and shows no earnings popup over it: the hour's paper is credited
// at once, to the balance, the lifetime total and the counter.
TEST_F(OfflineEarnings, ARequiredUpdateShowsItsPopupAndTakesTheEarningsWithoutOne) {
  const BigRational total = game().totalToiletPaperCount;
  const BigRational overall = game().overallToiletPaperCount;
  CloseForAnHour(true);
  EXPECT_TRUE(game().RequireUpdatePopup->activeSelf());
  EXPECT_EQ(f.secure().GetString("Old_APK_Version", ""), f.services().device.AppVersion());
  EXPECT_FALSE(game().OfflineEarning->activeSelf());

  EXPECT_EQ(game().offlineEarnings, BigRational(36000));
  const BigRational gained = game().totalToiletPaperCount - total;
  EXPECT_GE(gained, BigRational(36000));
  EXPECT_LT(gained, BigRational(36010)) << "credited once (plus a frame's production)";
  EXPECT_EQ(game().overallToiletPaperCount - overall, gained);
  EXPECT_EQ(game().TextTotalToiletPaperCounter->text(),
            MyUtils::Format(game().totalToiletPaperCount, false, false, true));
}

// The arrows of a player who has paper: the first answer shows "unchanged", then each move its own.
TEST_F(ServerTraffic, TheLiveRankArrowFollowsThePosition) {
  f.beforeStart = [](SecureStore& s, PlainStore&) { s.SetString("OverallPaperCount", "500"); };
  struct Step {
    float secondsBefore;
    int rank;
    int arrow;  // showing afterwards; -1: none
  };
  const Step steps[] = {
      {0.0f, 10, 2},  // first answer: unchanged, the timer starts above 29 s
      {1.0f, 5, 0},   // better
      {20.0f, 5, 0},  // unchanged for 20 s only: stays
      {1.0f, 8, 1},   // worse
      {30.0f, 8, 2},  // unchanged for 30 s
  };
  f.Start();
  Ok("getbalance", BuiltInBalanceText());
  std::int64_t clock = 1'000'000;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.rank);
    f.Wait(s.secondsBefore);
    if (OpenCount("uploadsave") == 0) {
      game().gameStateUpdateTimer = 5.1f;
      f.Frames(1);
    }
    clock += 1000;
    Ok("uploadsave", Answer(clock, s.rank, "#" + std::to_string(s.rank)));
    for (int arrow = 0; arrow < 3; ++arrow)
      EXPECT_EQ(game().LiveRankArrowTransform->child(arrow).activeSelf(), arrow == s.arrow) << arrow;
    EXPECT_EQ(game().LiveRankArrowAnimator->GetInteger("State"), s.arrow);
    EXPECT_TRUE(game().LiveRankAnimator->GetBool("Visible"));
    EXPECT_EQ(game().LiveRankText->text(), "#" + std::to_string(s.rank));
  }
}

TEST_F(ServerTraffic, ANewPlayerFirstSeesTheLiveRankOnTheFirstTapAfterAnAnswer) {
  StartAndSettle(1'000'000, 40);
  EXPECT_FALSE(game().LiveRankAnimator->GetBool("Visible"));
  for (int arrow = 0; arrow < 3; ++arrow)
    EXPECT_FALSE(game().LiveRankArrowTransform->child(arrow).activeSelf());
  f.TapRoll();
  EXPECT_TRUE(game().LiveRankAnimator->GetBool("Visible"));
  EXPECT_TRUE(game().LiveRankArrowTransform->child(0).activeSelf());
  EXPECT_EQ(f.secure().GetInt("First_Live_Rank_Use", 1), 0);
}

TEST_F(ServerTraffic, TheRankBackgroundGrowsToTheTextOverThirtyFrames) {
  StartAndSettle(1'000'000, 7);
  game().gameStateUpdateTimer = 5.1f;
  f.Frames(1);
  GameObject& background = *game().LiveRankBackgroundRectTransform;
  const float before = background.rect.size.x;
  Ok("uploadsave", Answer(2'000'000, 7, "Rank 7 of 123,456 players: keep tapping!"));
  const float width = game().LiveRankRectTransform->rect.size.x;
  ASSERT_GT(width, 100.0f);
  const float target = 22.0f + (210.0f - 22.0f) * std::min(width / 922.0f, 1.0f);
  f.Frames(15);
  EXPECT_GT(background.rect.size.x, before);
  EXPECT_LT(background.rect.size.x, target);
  f.Frames(16);
  EXPECT_FLOAT_EQ(background.rect.size.x, target);
  EXPECT_FLOAT_EQ(background.rect.size.y, target);
}

}  // namespace
}  // namespace quenvale
