// The two-page consent popup: the first start through it into the game, reopening it from the settings,
// its links, and the SDKs it starts.

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Config.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "screens/OpenHyperLinks.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Reads the log from disk, one JSON object a line, so it covers earlier starts in the same folder
// as well. A missing file gives an empty list, and a broken line throws and fails the test.
std::vector<nlohmann::json> AnalyticsEvents(GameFixture& f) {
  std::vector<nlohmann::json> events;
  std::ifstream in(f.services().analytics.file());
  for (std::string line; std::getline(in, line);)
    events.push_back(nlohmann::json::parse(line));
  return events;
}

// Keeps the session names in the order they were written and leaves out other kinds of event.
std::vector<std::string> SessionEvents(GameFixture& f) {
  std::vector<std::string> names;
  for (const auto& event : AnalyticsEvents(f)) {
    if (event["event"] == "progression")
      names.push_back(event["name"]);
  }
  return names;
}

// A player who has not answered yet, on a device set to Germany; the identity tests expect the
// stored country to be "DE".
GameFixture::Options FirstStart() {
  GameFixture::Options options;
  options.consented = false;
  options.region = "DE";
  return options;
}

TEST(Consent, TheFirstStartGoesThroughBothPagesIntoTheGame) {
  GameFixture f(FirstStart());
  f.Start();
  GameManager& game = f.game();
  ASSERT_TRUE(game.GDPRAnimator->gameObject().activeSelf());
  EXPECT_FALSE(game.TheOutline->activeSelf());
  EXPECT_FALSE(f.services().ads.initialized());

  // The same two buttons serve both pages: the first press answers for ads, the second for
  // analytics. A yes followed by a no is therefore stored as 1 and 0.
  ASSERT_TRUE(f.Press("GDPR_AGREE"));
  EXPECT_TRUE(f.services().ads.initialized()) << "the ads page starts the ad layer at once";
  EXPECT_TRUE(f.services().ads.consent());
  // The session is not counted until the second page is answered.
  EXPECT_TRUE(SessionEvents(f).empty());
  EXPECT_FALSE(game.GDPRTexts[0]->activeSelf());
  EXPECT_TRUE(game.GDPRTexts[1]->activeSelf());

  ASSERT_TRUE(f.Press("GDPR_DISAGREE"));
  EXPECT_EQ(SessionEvents(f), std::vector<std::string>{"Session_1"});
  EXPECT_EQ(f.secure().GetInt(keys::GDPR_ADS_ACCEPTED, -1), 1);
  EXPECT_EQ(f.secure().GetInt(keys::GDPR_ANALYTICS_ACCEPTED, -1), 0);
  EXPECT_FALSE(f.services().social.autoLogAppEvents()) << "a no reaches the social settings";
  // The second answer only schedules Init, so right after it neither the flag nor the stored
  // marker may be set.
  EXPECT_FALSE(game.initialized);
  EXPECT_FALSE(f.secure().HasKey(keys::Initialized));

  f.Wait(0.5f);
  EXPECT_TRUE(game.initialized) << "Init runs 0.5 s after the second answer";
  EXPECT_TRUE(f.secure().HasKey(keys::Initialized));
  EXPECT_TRUE(game.TheOutline->activeSelf());
  f.Wait(0.3f);
  EXPECT_FALSE(game.GDPRAnimator->gameObject().activeSelf()) << "the hide animation ends hidden";
  // The first tap after consent already counts, so the popup leaves nothing in the way of play.
  f.TapRoll();
  EXPECT_EQ(game.totalToiletPaperCount, BigRational(1));
}

TEST(Consent, StrayPressesWhileThePopupHidesChangeNothing) {
  GameFixture f(FirstStart());
  f.Start();
  GameManager& game = f.game();
  ASSERT_TRUE(f.Press("GDPR_AGREE"));
  ASSERT_TRUE(f.Press("GDPR_AGREE"));
  // Taken after both real answers, so any stray press that starts the ads again shows as a
  // difference at the end.
  const int adsInits = f.services().ads.initCount();
  // A tap on the link of the text it still shows opens nothing.
  Text& text = *game.GDPRTexts[1]->GetComponent<Text>();
  // Has to come before front(), which is undefined on an empty list.
  ASSERT_FALSE(text.layout().links.empty());
  game.GDPRScrollRect->SetVerticalNormalizedPosition(0.0f);
  f.Frames(1);
  // The layout gives the link in the text's own space. It goes to canvas units first and then to
  // screen pixels, which is what Tap takes.
  const CanvasRect link = text.ToCanvas(text.layout().links.front().rect);
  f.Tap(Canvas::For(f.engine()).CanvasToScreen(link.Center()));
  // Confirms that the tap met a popup still on show; a hidden one would open no link anyway.
  ASSERT_TRUE(game.GDPRAnimator->gameObject().activeSelf());
  EXPECT_TRUE(f.links.opened.empty());
  EXPECT_FALSE(game.pausedThroughGDPR);
  // Still on screen while it hides: a "No" and a "Yes" within a few frames.
  f.Frames(2);
  // If the hide animation became shorter, this would fail first, rather than let the presses below
  // miss the popup unnoticed.
  ASSERT_TRUE(game.GDPRAnimator->gameObject().activeSelf());
  f.Press("GDPR_DISAGREE");
  EXPECT_EQ(f.secure().GetInt(keys::GDPR_ANALYTICS_ACCEPTED, -1), 1) << "the page-2 answer stands";
  f.Frames(5);
  f.Press("GDPR_AGREE");
  EXPECT_EQ(f.secure().GetInt(keys::GDPR_ANALYTICS_ACCEPTED, -1), 1) << "the page-2 answer stands";
  EXPECT_EQ(SessionEvents(f), std::vector<std::string>{"Session_1"});
  // Session_Count holds the number the next session will get: after Session_1 it is 2. A second
  // session caused by a stray press would make it 3.
  EXPECT_EQ(f.secure().GetInt(keys::Session_Count, 0), 2);
  EXPECT_EQ(f.services().ads.initCount(), adsInits);
  // A guard left set would make the game ignore the player's next real press.
  EXPECT_FALSE(game.buttonPressed) << "an ignored press does not hold the guard";

  // The frames stepped by the presses and taps above count towards Init's 0.5 s, so 0.35 s more is
  // enough.
  f.Wait(0.35f);
  ASSERT_TRUE(game.initialized);
  f.TapRoll();
  f.TapRoll();
  f.Wait(1.0f);  // long after a second Init would have run
  EXPECT_EQ(game.totalToiletPaperCount, BigRational(2)) << "Init ran once; the taps are kept";
  EXPECT_FALSE(game.GDPRAnimator->gameObject().activeSelf());

  // Reopened from the settings, the popup takes its two answers again.
  game.OnButtonPressed("SETTINGS");
  game.OnSettingsButtonPressed("GDPR");
  ASSERT_TRUE(f.Press("GDPR_AGREE"));
  ASSERT_TRUE(f.Press("GDPR_DISAGREE"));
  // The no replaces the earlier yes: an answer is locked only while the popup is hiding, not for
  // good.
  EXPECT_EQ(f.secure().GetInt(keys::GDPR_ANALYTICS_ACCEPTED, -1), 0);
  EXPECT_EQ(SessionEvents(f), (std::vector<std::string>{"Session_1", "Session_2"}));
  EXPECT_EQ(game.totalToiletPaperCount, BigRational(2));
}

TEST(Consent, TheFirstInitCreatesTheIdentityOnce) {
  GameFixture f(FirstStart());
  f.Start();
  f.Press("GDPR_AGREE");
  f.Press("GDPR_AGREE");
  // Just past the 0.5 s delay of Init, which creates the identity.
  f.Wait(0.6f);
  const std::string id = f.secure().GetString(keys::UniquePlayerID, "");
  const std::string name = f.plain().GetString(keys::PlayerName, "");
  // 32 hex digits and 4 hyphens, in groups of 8-4-4-4-12; the hyphens therefore fall at 8, 13, 18
  // and 23. The length is asserted because the loop relies on it.
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(id[i], '-');
    } else {
      // The cast is needed because these functions are undefined for negative char values. Capital
      // digits are refused.
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) &&
                  !std::isupper(static_cast<unsigned char>(id[i])));
    }
  }
  // Searching backwards from position 0 makes this a test of the prefix. The prefix is 7
  // characters long, so "Player 1000" leaves 1000 for the number.
  ASSERT_EQ(name.rfind("Player ", 0), 0u);
  const int number = std::stoi(name.substr(7));
  EXPECT_GE(number, 1000);
  EXPECT_LE(number, 999998);
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "DE");

  // Starts again over the same stores, so whatever changes from here on was rewritten by the
  // second start.
  f.Restart();
  EXPECT_TRUE(f.game().initialized) << "a second start skips consent";
  EXPECT_EQ(f.secure().GetString(keys::UniquePlayerID, ""), id);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), name);
  EXPECT_TRUE(f.services().ads.initialized()) << "both layers start from the stored answers";
  // One session from the consent, one from the start with stored answers.
  EXPECT_EQ(SessionEvents(f), (std::vector<std::string>{"Session_1", "Session_2"}));
}

TEST(Consent, LosingOnlyTheConsentMarkerKeepsTheIdentity) {
  GameFixture f(FirstStart());
  f.Start();
  f.Press("GDPR_AGREE");
  f.Press("GDPR_AGREE");
  f.Wait(0.6f);
  // Not the one this seed makes: a new identifier would show.
  const std::string id = "7f1c2a3b-5d6e-4f70-8a9b-0c1d2e3f4a5b";
  f.secure().SetString(keys::UniquePlayerID, id);
  f.plain().SetString(keys::PlayerName, "Paper Queen");
  // Differs from the device's "DE", so a country looked up again would show.
  f.secure().SetString(keys::Country_Code, "FR");
  // Removing the marker through the plain store is enough to make the next start ask again, though
  // Init's result is read through the secure one.
  f.plain().DeleteKey(keys::Initialized);

  f.Restart();
  ASSERT_TRUE(f.game().GDPRAnimator->gameObject().activeSelf()) << "consent is asked again";
  // Answered with no this time: keeping the identity does not depend on what the player agrees to.
  f.Press("GDPR_DISAGREE");
  f.Press("GDPR_DISAGREE");
  f.Wait(0.6f);
  ASSERT_TRUE(f.game().initialized);
  EXPECT_TRUE(f.secure().HasKey(keys::Initialized));
  EXPECT_EQ(f.secure().GetString(keys::UniquePlayerID, ""), id);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Paper Queen");
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "FR") << "a valid stored country stays";

  // An identity only partly left: what is missing or invalid is made, what is there stays.
  f.secure().SetString(keys::Country_Code, "ZZ");
  f.secure().SetString(keys::UniquePlayerID, "");
  f.plain().DeleteKey(keys::Initialized);
  // The second half repeats the loss of the marker, now with an unusable country and no usable
  // identifier, while the name is left intact.
  f.Restart();
  f.Press("GDPR_AGREE");
  f.Press("GDPR_AGREE");
  f.Wait(0.6f);
  const std::string newId = f.secure().GetString(keys::UniquePlayerID, "");
  EXPECT_EQ(newId.size(), 36u);
  EXPECT_NE(newId, id);
  EXPECT_EQ(f.plain().GetString(keys::PlayerName, ""), "Paper Queen");
  // "ZZ" is not accepted as a country, so the device's region replaces it, unlike the valid "FR"
  // above.
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "DE") << "from the device once more";
}

// The device's "XK" is not stored as it stands; a fixed word takes its place.
TEST(Consent, ALocaleOutsideTheTableGivesUnknown) {
  GameFixture::Options kosovo = FirstStart();
  kosovo.region = "XK";
  GameFixture f(kosovo);
  f.Start();
  f.Press("GDPR_AGREE");
  f.Press("GDPR_AGREE");
  f.Wait(0.6f);
  EXPECT_EQ(f.secure().GetString(keys::Country_Code, ""), "UNKNOWN");
}

TEST(Consent, ReopeningFromTheSettingsCountsASessionAndDoesNotInitAgain) {
  GameFixture f;
  f.Start();
  GameManager& game = f.game();
  // The number the coming session will use: if it is 2, the event is Session_2 and the count moves
  // on to 3.
  const int sessions = f.secure().GetInt(keys::Session_Count, 0);
  game.OnButtonPressed("SETTINGS");
  game.OnSettingsButtonPressed("GDPR");
  // Opening the popup must release the button guard, or its own buttons could not be pressed.
  EXPECT_FALSE(game.buttonPressed);
  EXPECT_TRUE(game.GDPRExitButton->activeSelf());
  // Back at the ads page, whatever page the popup was last closed on.
  EXPECT_EQ(game.gdprStep, 0);
  ASSERT_TRUE(f.Press("GDPR_DISAGREE"));
  // One start came from the stored consent at launch, the other from this new answer.
  EXPECT_EQ(f.services().ads.initCount(), 2);
  EXPECT_FALSE(f.services().ads.consent());
  ASSERT_TRUE(f.Press("GDPR_AGREE"));
  // No frames are waited for here, unlike on the first start, where the popup is hidden by an
  // animation.
  EXPECT_FALSE(game.GDPRAnimator->gameObject().activeSelf()) << "hidden at once on this path";
  EXPECT_EQ(f.secure().GetInt(keys::Session_Count, 0), sessions + 1);
  EXPECT_EQ(SessionEvents(f).back(), "Session_" + std::to_string(sessions));
  EXPECT_TRUE(f.services().social.autoLogAppEvents());
  EXPECT_TRUE(game.Settings->activeSelf()) << "the settings screen is still open below";
}

TEST(Consent, ALinkTripUploadsOnceWhenThePopupCloses) {
  GameFixture f;
  f.Start();
  f.Wait(3.5f);
  GameManager& game = f.game();
  game.OnButtonPressed("SETTINGS");
  game.OnSettingsButtonPressed("GDPR");
  f.Wait(0.3f);                                              // the popup has scaled in
  game.GDPRScrollRect->SetVerticalNormalizedPosition(0.0f);  // the link is in the last lines
  f.Frames(1);

  // Tap the link in the ads text where the layout put it.
  Text& text = *game.GDPRTexts[0]->GetComponent<Text>();
  ASSERT_FALSE(text.layout().links.empty());
  const CanvasRect link = text.ToCanvas(text.layout().links.front().rect);
  const glm::vec2 at = Canvas::For(f.engine()).CanvasToScreen(link.Center());
  f.Tap(at);
  ASSERT_EQ(f.links.opened.size(), 1u);
  EXPECT_EQ(f.links.opened[0], config::kPrivacyPolicyUrl);
  // Marks the coming pause as caused by the link, which is what holds back the upload when the
  // player returns.
  EXPECT_TRUE(game.pausedThroughGDPR);

  // Plays the trip to the browser and back.
  f.Pause();
  f.Resume();
  EXPECT_EQ(game.traffic()->gameStateUploadsPosted(), 0) << "no upload at the return";
  // Closing the popup clears the flag and makes up for the held-back upload, once.
  ASSERT_TRUE(f.Press("GDPR_EXIT"));
  EXPECT_EQ(game.traffic()->gameStateUploadsPosted(), 1) << "one upload at the close";
  EXPECT_FALSE(game.pausedThroughGDPR);
  EXPECT_TRUE(game.CheckOfflineEarnings);
}

}  // namespace
}  // namespace quenvale
