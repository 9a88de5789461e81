// Rewarded videos as the player meets them: the desktop break, the event-order rule, the refusals, the
// rewards and the analytics events.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "desktop/DesktopServices.h"
#include "economy/X3Drop.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/RewardVideoAdapter.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Counts the calls that grant (argument true) and those that do not.
struct CountingListener : MyVideoRewardListener {
  int grants = 0;
  int others = 0;
  // Each event says whether its counterpart has already come. The conditional picks the counter
  // itself, and the increment then applies to that one.
  void OnVideoClosed(bool rewarded) override { ++(rewarded ? grants : others); }
  void OnVideoAdRewarded(bool adClosed) override { ++(adClosed ? grants : others); }
  void OnAvailabilityChanged(bool) override {}
  void OnVideoAdFailed() override {}
};

TEST(RewardVideoAdapter, GrantsExactlyOnceOnTheSecondEvent) {
  struct Case {
    const char* events;  // R rewarded, C closed, one video after another
    int grants;
    int others;
  };
  // In CRRC the first video closes (other) and is then rewarded (grant); after the reset the
  // second is rewarded (other) and then closes (grant), which makes 2 and 2. In CC no reset falls
  // between the two closes, so a repeated close does not stand in for the reward.
  const Case cases[] = {
      {"RC", 1, 1}, {"CR", 1, 1}, {"C", 0, 1}, {"RCRC", 2, 2}, {"CRRC", 2, 2}, {"CC", 0, 2},
  };
  for (const Case& c : cases) {
    RewardVideoAdapter adapter;
    CountingListener listener;
    adapter.rewardListeners.push_back(&listener);
    const std::string events = c.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      // The strings are read in pairs, one pair to a video. The reset keeps the events of one
      // video from completing the next one's.
      if (i % 2 == 0)
        adapter.ResetState();  // each video start
      events[i] == 'R' ? adapter.RewardedVideoAdRewardedEvent("x") : adapter.RewardedVideoAdClosedEvent();
    }
    EXPECT_EQ(listener.grants, c.grants) << c.events;
    EXPECT_EQ(listener.others, c.others) << c.events;
  }
}

class RewardVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    // While this is set a booster press is refused, as one of the cases below checks.
    game().CheckOfflineEarnings = false;
  }
  GameManager& game() { return f.game(); }
  DesktopAds& ads() { return f.services().ads; }
  // A granted booster plays one heavy haptic and a button press plays none, so the rise in this
  // count is the number of grants.
  int Heavy() const {
    int n = 0;
    for (HapticType t : f.haptics.played)
      n += t == HapticType::Heavy;
    return n;
  }
  // The pointer where a drop was tapped, this many screen widths right of the roll's centre.
  void PointerFromRoll(float widths) {
    f.engine().input().SetPointer(f.Roll() + glm::vec2(widths * f.game().ScreenWidth(), 0.0f));
    f.Frames(1);  // the pointer moves with the next frame
  }
  GameFixture f;
};

TEST_F(RewardVideo, AWatchedBoosterVideoGrantsX2OnceInEitherEventOrder) {
  for (VideoOutcome outcome : {VideoOutcome::RewardFirst, VideoOutcome::CloseFirst}) {
    // Clears the booster granted in the previous pass; with its timer still near 300 the second
    // press would be refused.
    game().boosters().StartBooster(BigRational(1), 0.0f);
    const int heavy = Heavy();
    ads().SetOutcome(outcome);
    game().OnButtonPressed("BOOSTER_1");
    ASSERT_NE(ads().showing(), nullptr);
    EXPECT_TRUE(game().buttonPressed) << "the guard holds while the video runs";
    EXPECT_TRUE(game().pausedThroughAdVideo);
    f.Wait(2.0f);
    EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1)) << "nothing before the video's end";
    // Brings the wait to 5.2 s, just past the video's end, so the timer has lost only a fraction
    // of a second from 300.
    f.Wait(3.2f);
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(2));
    EXPECT_GT(game().boosters().adTimer(), 299.0f);
    // The store holds the full length as written at the grant, while the running timer has already
    // begun to fall.
    EXPECT_EQ(f.secure().GetString("Ad_Timer", ""), "300");
    EXPECT_EQ(f.secure().GetString("Ad_Multiplicator", ""), "2");
    // Postponed by the balance's interval and up to 9 s more, less the 0.2 s since the reward.
    const float interval =
        static_cast<float>(game().boosters().time_difference_between_bonus_min_in_seconds());
    EXPECT_GE(game().boosters().nextDropTimer(), interval - 0.25f) << "the next drop is postponed";
    EXPECT_LE(game().boosters().nextDropTimer(), interval + 9.0f);
    EXPECT_EQ(Heavy(), heavy + 1) << "granted exactly once";
    EXPECT_FALSE(game().buttonPressed);
    EXPECT_TRUE(game().BoosterFinalMultiplicatorText->gameObject().activeSelf());
  }
}

TEST_F(RewardVideo, AVideoClosedEarlyGrantsNothingAndFreesTheButtons) {
  ads().SetOutcome(VideoOutcome::CloseEarly);
  game().OnButtonPressed("BOOSTER_1");
  ASSERT_NE(ads().showing(), nullptr);
  // Longer than a whole video, so a reward that was merely late would have arrived by now.
  f.Wait(5.5f);
  EXPECT_EQ(ads().showing(), nullptr);
  EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1));
  EXPECT_EQ(game().boosters().adTimer(), 0.0f);
  EXPECT_NE(f.secure().GetString("Ad_Timer", ""), "300");
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(Heavy(), 0);

  // The player's own close button ends a video early the same way.
  ads().SetOutcome(VideoOutcome::RewardFirst);
  // This press is only accepted because the first video released the guard.
  game().OnButtonPressed("BOOSTER_1");
  f.Frames(2);
  ASSERT_TRUE(f.Press("VIDEO_CLOSE"));
  f.Wait(5.5f);
  EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1));
  EXPECT_FALSE(game().buttonPressed);
}

TEST_F(RewardVideo, RefusedStartsOnlyReleaseTheGuard) {
  struct Case {
    const char* what;
    const char* name;
    float pointerWidths;  // from the roll's centre
    float adTimer;
    bool offlinePending;
  };
  // The first two cases keep the pointer a full screen width from the roll, so that only the timer
  // or the pending earnings can be the reason for the refusal.
  const Case cases[] = {
      {"a booster runs", "BOOSTER_1", 1.0f, 120.0f, false},
      {"offline earnings are being settled", "BOOSTER_1", 1.0f, 0.0f, true},
      {"x3 drop tapped over the roll", "BOOSTER_2", 0.28f, 0.0f, false},
      {"bonus drop tapped over the roll", "BOOSTER_3", 0.1f, 0.0f, false},
  };
  for (const Case& c : cases) {
    // Keeps the multiplicator and sets only the timer: 120 makes a booster run, and 0 ends the one
    // left by an earlier case.
    game().boosters().StartBooster(game().boosters().adMultiplicator(), c.adTimer);
    game().CheckOfflineEarnings = c.offlinePending;
    PointerFromRoll(c.pointerWidths);
    // Counted after the pointer's frame, so that only what the press itself plays is compared.
    const std::size_t haptics = f.haptics.played.size();
    game().OnButtonPressed(c.name);
    // The count of shows runs over all the cases, so a video started by any of them would fail the
    // later ones too.
    EXPECT_EQ(ads().shows(), 0) << c.what;
    EXPECT_FALSE(game().buttonPressed) << c.what;
    EXPECT_EQ(f.haptics.played.size(), haptics + 1) << c.what << ": only the press's haptic";
    EXPECT_EQ(game().videos().lastVideoAdButtonTypeIndex(), 0) << c.what;
  }
  // Just outside the roll's reach the x3 drop starts its video.
  game().boosters().StartBooster(game().boosters().adMultiplicator(), 0.0f);
  // The last case left no booster running and no earnings pending, so the distance decides: 0.28
  // widths was refused, and 0.29 is accepted.
  PointerFromRoll(0.29f);
  game().OnButtonPressed("BOOSTER_2");
  EXPECT_EQ(ads().shows(), 1);
  EXPECT_EQ(game().videos().lastVideoAdButtonTypeIndex(), 2);
}

TEST_F(RewardVideo, UnavailableAndFailedVideosFreeTheButtons) {
  ads().SetAvailable(false);
  EXPECT_EQ(game().BoosterAdImage->color, game().AdButtonColors[0]) << "the availability event greys it";
  // Put back to white so that the grey checked below must come from the press and not from the
  // availability event.
  game().BoosterAdImage->color = Color::white;
  game().OnButtonPressed("BOOSTER_1");
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(ads().shows(), 0);
  EXPECT_EQ(game().BoosterAdImage->color, game().AdButtonColors[0]) << "the press found no video";
  EXPECT_EQ(game().ClaimX2ButtonImage->color, game().AdButtonColors[0]);

  // The event recolours both images at once; no frame is run between it and the checks.
  ads().SetAvailable(true);
  EXPECT_EQ(game().BoosterAdImage->color, game().BoosterMultiplicatorColors[0]);
  EXPECT_EQ(game().ClaimX2ButtonImage->color, game().AdButtonColors[1]);

  ads().SetOutcome(VideoOutcome::Fail);
  game().OnButtonPressed("BOOSTER_1");
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(ads().shows(), 0);
  // Waits past a full video's length to show that a failed start brings no late reward.
  f.Wait(6.0f);
  EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1));
}

TEST_F(RewardVideo, TheBonusDropAndTheClaimAreCreditedAfterTheRewardDelay) {
  game().TheSnackDrop->gameObject().SetActive(true);
  game().TheSnackDrop->SetAmount(BigRational(1234));
  // Far enough from the roll for the bonus drop, which is refused when tapped over it.
  PointerFromRoll(0.4f);
  game().OnButtonPressed("BOOSTER_3");
  f.Wait(5.1f);
  EXPECT_FALSE(game().TheSnackDrop->gameObject().activeSelf()) << "hidden at the second event";
  EXPECT_EQ(game().totalToiletPaperCount, BigRational(0)) << "credited only after the delay";
  // The credit falls between 5.1 s and 5.9 s after the press, once the video has ended and the
  // reward delay has run out.
  f.Wait(0.8f);
  EXPECT_EQ(game().totalToiletPaperCount, BigRational(1234));
  EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1));

  game().offlineEarnings = BigRational(500);
  game().OfflineEarning->SetActive(true);
  game().OnButtonPressed("CLAIM_X2");
  f.Wait(5.1f);
  EXPECT_FALSE(game().OfflineEarning->activeSelf());
  f.Wait(0.8f);
  // The claim doubles the 500 earned offline to 1000 and adds it to the 1234 from the drop, giving
  // 2234.
  EXPECT_EQ(game().totalToiletPaperCount, BigRational(1234 + 1000));
}

TEST_F(RewardVideo, EachVideoStartIsOneBusinessEvent) {
  ads().SetOutcome(VideoOutcome::Fail);  // the event marks the choice to watch, whatever follows
  PointerFromRoll(0.5f);
  // Each failed start frees the guard before the call returns, so the next name is not ignored.
  // The pointer, half a width from the roll, lets both drops through.
  for (const char* name : {"BOOSTER_1", "BOOSTER_2", "BOOSTER_3", "CLAIM_X2"})
    game().OnButtonPressed(name);
  std::vector<nlohmann::json> events;
  std::ifstream in(f.services().analytics.file());
  // The log holds one JSON object per line; events of other kinds are passed over.
  for (std::string line; std::getline(in, line);) {
    nlohmann::json event = nlohmann::json::parse(line);
    if (event["event"] == "business")
      events.push_back(std::move(event));
  }
  const std::vector<std::string> ids = {"X2", "X3", "DROP", "CLAIM_X2"};
  // Has to stop the test on a mismatch, since the loop below indexes the events by the expected
  // count.
  ASSERT_EQ(events.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(events[i]["itemType"], ids[i]);
    EXPECT_EQ(events[i]["itemId"], ids[i]);
    EXPECT_EQ(events[i]["cartType"], "AD");
    EXPECT_EQ(events[i]["currency"], "USD");
    EXPECT_EQ(events[i]["amount"], 1);
  }
}

}  // namespace
}  // namespace quenvale
