// The shared retry of the game's requests over the real network client, against loopback servers the test
// runs: a port nobody listens on, a server that never answers, one answering 500, and two answering 200
// with a body that is no upload answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include "Config.h"
#include "core/GameManager.h"
#include "platform/LoopbackHttpServer.h"
#include "platform/services/CurlHttpClient.h"
#include "support/GameFixture.h"
#include "support/RecordingHttpClient.h"
#include "wire/BuiltInBalance.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

using Clock = std::chrono::steady_clock;
using test::Gunzip;
using test::LoopbackHttpServer;
using testing::Posted;

constexpr const char* kBase = "/backend/quenvale";
// A bound on any exchange here, above the game's 4 s time-out, so that a fault fails rather than hangs.
constexpr auto kGiveUp = std::chrono::seconds(8);

IntegrityConstants Constants() {
  IntegrityConstants c{};
  std::copy(std::begin(config::kIntegrityConstants), std::end(config::kIntegrityConstants), c.begin());
  return c;
}

// The server on a good day: the built-in balance, and an upload answer that ranks the player tenth.
LoopbackHttpServer::Options Healthy() {
  return LoopbackHttpServer::Answering(200, "{}")
      .WithBodyFor(std::string(kBase) + ServerTraffic::GET_BALANCE, BuiltInBalanceText())
      .WithBodyFor(std::string(kBase) + ServerTraffic::UPLOAD_SAVE,
                   WriteGameStateResponse({1'000'000, 10, "#10", false, false, {}}));
}

std::string RefusingBase() {
  return "http://127.0.0.1:" + std::to_string(test::RefusingPort()) + kBase;
}

// The real game scene with the real network client, started against the healthy server and settled: the
// balance and the first upload answered.
class UploadRetryOverLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    f.http = &http;
    f.serverUrl = healthy.Url(kBase);
    f.Start();
    for (int i = 0; i < 3 && game().RequestsInFlight() > 0; ++i)
      Settle();
    ASSERT_EQ(game().RequestsInFlight(), 0);
    ASSERT_EQ(healthy.requests().size(), 2u);
    ASSERT_EQ(f.process().Retry_Count, 1);
  }
  void TearDown() override { f.Stop(); }
  GameManager& game() { return f.game(); }

  // Lets the real client carry every open exchange to its end, on real time and without framing the game
  // (whose clock would run on and post more), then runs the frames that hand the answers over.
  void Settle() {
    const auto end = Clock::now() + kGiveUp;
    while (http.AnyOpen() && Clock::now() < end) {
      network.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(http.AnyOpen()) << "an exchange did not end";
    f.Frames(2);
  }
  // The periodic upload, due in this frame; what the game posted.
  Posted Upload() {
    const std::size_t before = http.posted.size();
    game().gameStateUpdateTimer = GameManager::SERVER_POST_INTERVALL + 0.1f;
    f.Frames(1);
    EXPECT_EQ(http.posted.size(), before + 1);
    return http.posted.back();
  }

  LoopbackHttpServer healthy{Healthy()};
  CurlHttpClient network{CurlHttpSettings{"", true}};
  testing::RecordingHttpClient http{network};
  testing::GameFixture f;
};

// A failure is retried at once with a packet of that moment: the next sequence number and an authorization
// code of its own values. An answer that came, whatever it says, is no failure. The retry goes where the
// base URL points by then, the healthy server, and its success sets the shared retry back.
TEST_F(UploadRetryOverLoopback, AFailedUploadIsRetriedWithAFreshPacketAndItsSuccessRestoresTheRetry) {
  LoopbackHttpServer silent(LoopbackHttpServer::Silent());
  LoopbackHttpServer failing(LoopbackHttpServer::Answering(500, "oops"));
  LoopbackHttpServer garbage(LoopbackHttpServer::Answering(200, "<html><body>busy</body></html>"));
  LoopbackHttpServer serverError(LoopbackHttpServer::Answering(200, "server_error"));
  struct Case {
    const char* what;
    std::string base;
    const LoopbackHttpServer* server;  // null: nobody listens
    bool retried;
    std::chrono::milliseconds endsNoSoonerThan{0};
  };
  const Case cases[] = {
      {"connection refused", RefusingBase(), nullptr, true},
      {"never answers", silent.Url(kBase), &silent, true, std::chrono::milliseconds(4000)},
      {"500", failing.Url(kBase), &failing, true},
      {"garbage with 200", garbage.Url(kBase), &garbage, false},
      {"server_error with 200", serverError.Url(kBase), &serverError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(f.process().Retry_Count, 1);
    f.process().SERVER_IP = c.base;
    const Posted sent = Upload();
    ASSERT_EQ(sent.url, c.base + ServerTraffic::UPLOAD_SAVE);
    f.process().SERVER_IP = healthy.Url(kBase);
    const std::size_t posted = http.posted.size();
    const std::size_t healthyBefore = healthy.requests().size();
    const auto start = Clock::now();
    Settle();
    EXPECT_GE(Clock::now() - start, c.endsNoSoonerThan);
    if (c.server) {
      ASSERT_EQ(c.server->requests().size(), 1u);
      EXPECT_EQ(Gunzip(c.server->requests()[0].body), sent.body) << "the upload did arrive";
    }

    if (!c.retried) {
      EXPECT_EQ(http.posted.size(), posted) << "nothing is sent again";
      EXPECT_EQ(f.process().Retry_Count, 1);
      EXPECT_EQ(game().RequestsInFlight(), 0);
      continue;
    }
    ASSERT_EQ(http.posted.size(), posted + 1) << "one retry, at once";
    EXPECT_EQ(f.process().Retry_Count, 0);
    const Posted retry = http.posted.back();
    EXPECT_EQ(retry.url, healthy.Url(kBase) + ServerTraffic::UPLOAD_SAVE);
    const auto failed = ReadGameStatePacket(sent.body);
    const auto fresh = ReadGameStatePacket(retry.body);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->TheGameState.SessionPackageID, failed->TheGameState.SessionPackageID + 1);
    EXPECT_GT(fresh->TheGameState.TotalPlayTime, failed->TheGameState.TotalPlayTime)
        << "this moment's values";
    EXPECT_EQ(fresh->AuthorizationCode, AuthorizationCodeOf(fresh->TheGameState, Constants()));

    Settle();
    ASSERT_EQ(healthy.requests().size(), healthyBefore + 1);
    EXPECT_EQ(Gunzip(healthy.requests().back().body), retry.body);
    EXPECT_EQ(f.process().Retry_Count, 1) << "the retry's success sets it back";
    EXPECT_EQ(http.posted.size(), posted + 1);
    EXPECT_EQ(game().RequestsInFlight(), 0);
  }
}

// Two requests failing while one retry is left retry exactly one, whose own failure is dropped; the next
// success sets the retry back.
TEST_F(UploadRetryOverLoopback, TwoFailuresShareOneRetryWhoseFailureIsDroppedUntilASuccess) {
  LoopbackHttpServer failing(LoopbackHttpServer::Answering(500, "oops"));
  struct Case {
    const char* what;
    std::string base;
  };
  const Case cases[] = {{"connection refused", RefusingBase()}, {"500", failing.Url(kBase)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(f.process().Retry_Count, 1);
    f.process().SERVER_IP = c.base;
    const std::size_t before = http.posted.size();
    game().traffic()->StartPostRequest(ServerTraffic::GET_BALANCE, WriteBalanceRequest({"1"}), nullptr);
    Upload();
    ASSERT_EQ(http.posted.size(), before + 2);
    Settle();
    EXPECT_EQ(http.posted.size(), before + 3) << "exactly one of the two is retried";
    EXPECT_EQ(f.process().Retry_Count, 0);
    Settle();
    EXPECT_EQ(http.posted.size(), before + 3) << "the retry's failure is dropped";
    EXPECT_EQ(f.process().Retry_Count, 0);
    EXPECT_EQ(game().RequestsInFlight(), 0);

    f.process().SERVER_IP = healthy.Url(kBase);
    Upload();
    Settle();
    EXPECT_EQ(f.process().Retry_Count, 1);
    EXPECT_EQ(http.posted.size(), before + 4);
  }
  EXPECT_EQ(failing.requests().size(), 3u) << "both and the one retry reached the server";
}

}  // namespace
}  // namespace quenvale
