// The player's key on the client: kept sealed from the answer that issues it, presented by every later
// upload (and by no other request), and a refusal of it neither retried nor spending the shared retry.

#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "server/PlayerKey.h"
#include "support/FakeHttpClient.h"
#include "support/GameFixture.h"
#include "wire/BuiltInBalance.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

using testing::FakeHttpClient;
using testing::GameFixture;
using testing::Posted;

const std::string kKey = std::string(32, 'a') + std::string(32, '7');

std::string Answer(std::optional<std::string> key) {
  GameStateResponse answer{1'000'000, 3, "#4", false, false, std::move(key)};
  return WriteGameStateResponse(answer);
}

class PlayerKeyClient : public ::testing::Test {
 protected:
  void SetUp() override { f.http = &http; }
  void Finish(const std::string& type, HttpResult result) {
    Posted* open = http.OldestOpen(type);
    ASSERT_NE(open, nullptr) << "no open " << type << " request";
    open->request->Finish(std::move(result));
    f.Frames(1);
  }
  void Ok(const std::string& type, std::string body) { Finish(type, {false, "", 200, std::move(body)}); }
  // The header the newest upload carries, or "" without one.
  std::string AuthorizationOfNewestUpload() {
    for (auto it = http.posted.rbegin(); it != http.posted.rend(); ++it) {
      if (!it->url.ends_with("uploadsave"))
        continue;
      for (const auto& [name, value] : it->headers)
        if (name == "Authorization")
          return value;
      return "";
    }
    ADD_FAILURE() << "no upload posted";
    return "";
  }

  FakeHttpClient http;
  GameFixture f;
};

TEST_F(PlayerKeyClient, TheIssuedKeyIsKeptSealedAndEveryLaterUploadPresentsIt) {
  f.Start();
  Ok("getbalance", BuiltInBalanceText());
  EXPECT_EQ(AuthorizationOfNewestUpload(), "") << "no key yet";
  Ok("uploadsave", Answer(kKey));
  EXPECT_EQ(f.secure().GetString("Player_Key", ""), kKey);
  EXPECT_EQ(f.plain().GetString("Player_Key", "").find(kKey), std::string::npos) << "stored sealed";

  f.Frames(6 * 60);  // the five-second tick uploads
  ASSERT_EQ(http.OpenCount("uploadsave"), 1u);
  EXPECT_EQ(AuthorizationOfNewestUpload(), "Bearer " + kKey);
  // An answer without a key, or with one that is not of the server's form, keeps the one stored.
  Ok("uploadsave", Answer(std::nullopt));
  f.Frames(6 * 60);
  Ok("uploadsave", Answer("not a key"));
  EXPECT_EQ(f.secure().GetString("Player_Key", ""), kKey);
  for (const Posted& p : http.posted) {
    if (!p.url.ends_with("uploadsave")) {
      for (const auto& header : p.headers)
        EXPECT_NE(header.first, "Authorization") << p.url;
    }
  }
}

// A refused key is the server saying the identity is another's: asking again would be refused alike. The
// upload is dropped without a retry and the shared retry stays for the next failure; the game plays on.
TEST_F(PlayerKeyClient, ARefusedKeyIsNotRetriedAndLeavesTheSharedRetry) {
  f.beforeStart = [](SecureStore& s, PlainStore&) { s.SetString("Player_Key", kKey); };
  f.Start();
  Ok("getbalance", BuiltInBalanceText());
  EXPECT_EQ(AuthorizationOfNewestUpload(), "Bearer " + kKey);
  Finish("uploadsave", {false, "", 401, "wrong player key"});
  EXPECT_EQ(http.OpenCount("uploadsave"), 0u) << "not retried";
  EXPECT_EQ(f.process().Retry_Count, 1);
  EXPECT_EQ(f.game().traffic()->gameStateUploadsRefused(), 1);

  // The earnings are still to settle, so the tick asks for the balance; its failure gets the one retry.
  f.Frames(6 * 60);
  Finish("getbalance", {true, "Connection refused", 0, ""});
  EXPECT_EQ(http.OpenCount("getbalance"), 1u);
  EXPECT_EQ(f.process().Retry_Count, 0);
}

// Two first uploads crossed: the one the server refuses because the other's answer issued the key
// meanwhile is sent again at once with the key, outside the shared retry; refused once more, it is dropped.
TEST_F(PlayerKeyClient, AnUploadSentBeforeTheKeyCameIsSentAgainWithIt) {
  f.Start();
  Ok("getbalance", BuiltInBalanceText());
  ASSERT_TRUE(f.Press("LEADERBOARD"));  // its own upload a moment later, also without a key
  f.Wait(0.45f);
  ASSERT_EQ(http.OpenCount("uploadsave"), 2u);
  Ok("uploadsave", Answer(kKey));
  Finish("uploadsave", {false, "", 401, "wrong player key"});
  ASSERT_EQ(http.OpenCount("uploadsave"), 1u) << "sent again";
  EXPECT_EQ(AuthorizationOfNewestUpload(), "Bearer " + kKey);
  EXPECT_EQ(f.process().Retry_Count, 1);
  EXPECT_EQ(f.game().traffic()->gameStateUploadsRefused(), 0);

  Finish("uploadsave", {false, "", 401, "wrong player key"});
  EXPECT_EQ(http.OpenCount("uploadsave"), 0u);
  EXPECT_EQ(f.game().traffic()->gameStateUploadsRefused(), 1);
  EXPECT_EQ(f.process().Retry_Count, 1);
}

}  // namespace
}  // namespace quenvale
