// Button names as the scene sends them: the press guard, the common steps and the screens they open.

#include <gtest/gtest.h>

#include "Config.h"
#include "core/GameManager.h"
#include "platform/render/Material.h"
#include "platform/runtime/GameObject.h"
#include "screens/ButtonNames.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Follows a button's name from the scene to its effect: the filter that lets some names through a
// set guard, the check of names when the scene is built, and GameManager's handling of the press.
// The first two need no game. The Routing tests start one and watch the guard flag, the screens
// and the number of haptics. An accepted press plays a haptic and an ignored one does not, so that
// count shows whether a name got through.
TEST(PressGuard, ExceptionsAreCaseSensitiveSubstrings) {
  struct Case {
    const char* name;
    bool passes;
  };
  // The filter looks at the text alone: "BOOSTER_EXIT" passes though no button action has that
  // name. "Exit" by itself fails, so "Exit_OrderOfNumber" passes through its second part.
  const Case cases[] = {
      {"SHOP", false},         {"LEADERBOARD", false},  {"SETTINGS", false},
      {"BOOSTER_1", false},    {"BOOSTER_2", false},    {"BOOSTER_3", false},
      {"GDPR_AGREE", false},   {"RESET", false},        {"Stellix", false},
      {"SHOP_EXIT", true},     {"CLAIM_X1", true},      {"CLAIM_X2", true},
      {"UPGRADES", true},      {"SKINS", true},         {"Exit_OrderOfNumber", true},
      {"OrderOfNumber", true}, {"BOOSTER_EXIT", true},  {"exit", false},
      {"Exit", false},         {"SETTINGS_EXIT", true}, {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PassesPressGuard(c.name), c.passes) << c.name;
}

// Both checks compare exactly, so a missing letter or another case throws. Main and settings
// buttons have a check each.
TEST(ButtonNames, UnknownNamesFailWhenTheSceneIsBuilt) {
  EXPECT_NO_THROW(RequireMainButton("LEADERBOARD_EXIT"));
  EXPECT_THROW(RequireMainButton("LEADERBORD"), std::invalid_argument);
  EXPECT_THROW(RequireMainButton("shop"), std::invalid_argument);
  EXPECT_NO_THROW(RequireSettingsButton("SKIP_LEFT"));
  EXPECT_THROW(RequireSettingsButton("SOUND"), std::invalid_argument);
}

// Every routed name's action carries the guard the name rule gives it: "Passes a set guard" and the
// release at once of the names with "EXIT".
TEST(ButtonNames, EveryActionCarriesTheGuardOfItsName) {
  const char* names[] = {
      "SHOP",        "SHOP_EXIT",        "UPGRADES",  "SKINS",         "SETTINGS",           "SETTINGS_EXIT",
      "GDPR_AGREE",  "GDPR_DISAGREE",    "GDPR_EXIT", "OrderOfNumber", "Exit_OrderOfNumber", "Stellix",
      "LEADERBOARD", "LEADERBOARD_EXIT", "RESET",     "EXIT_RESET",    "RESET_SUCCESSFULLY", "CLAIM_X1",
      "CLAIM_X2",    "BOOSTER_1",        "BOOSTER_2", "BOOSTER_3"};
  for (const char* name : names)
    EXPECT_EQ(GuardOf(RequireMainButton(name)), GuardOfName(name)) << name;
}

class Routing : public ::testing::Test {
 protected:
  void SetUp() override { f.Start(); }
  GameManager& game() { return f.game(); }
  // A total since the start, so tests compare it with a value read before the press.
  std::size_t Haptics() const { return f.haptics.played.size(); }
  GameFixture f;
};

TEST_F(Routing, ASetGuardIgnoresScreenAndVideoNamesWithoutAHaptic) {
  game().OnButtonPressed("SETTINGS");
  ASSERT_TRUE(game().Settings->activeSelf());
  ASSERT_TRUE(game().buttonPressed);
  const std::size_t haptics = Haptics();
  // None of these contains an exception, so with the settings open they leave no trace: no haptic,
  // no screen, and the guard still set.
  for (const char* name : {"SHOP", "LEADERBOARD", "SETTINGS", "BOOSTER_1", "BOOSTER_2", "BOOSTER_3"}) {
    game().OnButtonPressed(name);
    EXPECT_TRUE(game().buttonPressed) << name;
  }
  EXPECT_EQ(Haptics(), haptics);
  EXPECT_FALSE(game().TheShop->activeSelf());
  EXPECT_FALSE(game().TheLeaderboard->activeSelf());

  game().OnButtonPressed("SETTINGS_EXIT");
  EXPECT_FALSE(game().Settings->activeSelf());
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(Haptics(), haptics + 1);
}

TEST_F(Routing, NamesThatPassASetGuard) {
  struct Case {
    const char* name;
    bool guardAfter;
    std::size_t haptics = 1;  // the press's own, and any the action plays
  };
  // With the shop open on its upgrades tab: each is acted on, and leaves the guard as shown.
  const Case cases[] = {
      {"UPGRADES", true},      // already showing: nothing changes
      {"SKINS", false},        // a switch releases the guard
      {"CLAIM_X1", false, 2},  // claims (with its own medium haptic) and hides the offline popup
      {"OrderOfNumber", true}, {"Exit_OrderOfNumber", false}, {"SHOP_EXIT", false},
  };
  for (const Case& c : cases) {
    if (!game().TheShop->activeSelf()) {
      game().OnButtonPressed("BOOSTER_EXIT");  // releases the guard, as the end of a video does
      game().OnButtonPressed("SHOP");
      ASSERT_TRUE(game().TheShop->activeSelf());
    }
    game().OnButtonPressed("NOTHING");  // a name outside the table sets the guard, or leaves it set
    ASSERT_TRUE(game().buttonPressed);
    const std::size_t haptics = Haptics();
    game().OnButtonPressed(c.name);
    EXPECT_EQ(Haptics(), haptics + c.haptics) << c.name << " passed the guard";
    EXPECT_EQ(game().buttonPressed, c.guardAfter) << c.name;
  }
  EXPECT_FALSE(game().TheShop->activeSelf());
}

TEST_F(Routing, ANameOutsideTheTableOnlyReleasesTheGuard) {
  game().OnButtonPressed("SHOP");
  const std::size_t haptics = Haptics();
  // The name gets past the guard and plays the press's haptic, but matches no action, so the shop
  // stays open with the guard released.
  game().OnButtonPressed("BOOSTER_EXIT");
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(Haptics(), haptics + 1);
  EXPECT_TRUE(game().TheShop->activeSelf()) << "nothing else happened";
}

TEST_F(Routing, ScreensRestartTheBlurFadeAndTheLeaderboardHidesTheOutline) {
  // Gives the fade timer time to move on, so that the 0 below shows a restart.
  f.Wait(0.5f);
  game().OnButtonPressed("LEADERBOARD");
  EXPECT_EQ(game().blurLerpTimer, 0.0f);
  EXPECT_FALSE(game().TheOutline->activeSelf());
  f.Wait(0.3f);
  EXPECT_TRUE(game().BlurImage->activeSelf());
  EXPECT_FLOAT_EQ(game().BlurMaterial->GetFloat("_Size"), 15.0f) << "the fade takes 0.2 s";
  game().OnButtonPressed("LEADERBOARD_EXIT");
  EXPECT_TRUE(game().TheOutline->activeSelf());
  // The way back takes as long: after 0.3 s the blur is at 0 and its image is switched off.
  f.Wait(0.3f);
  EXPECT_FALSE(game().BlurImage->activeSelf());
  EXPECT_FLOAT_EQ(game().BlurMaterial->GetFloat("_Size"), 0.0f);
}

TEST_F(Routing, ThePartnerLinkAndTheUpdateButtonOpenTheirAddresses) {
  game().OnButtonPressed("Stellix");
  EXPECT_FALSE(game().buttonPressed);
  game().OnUpdateNowButtonPressed();
  ASSERT_EQ(f.links.opened.size(), 2u);
  EXPECT_EQ(f.links.opened[1], config::kDownloadPageUrl);
}

// A button is bound to its action when the scene is built: a new name changes neither what it does nor
// what it does to the guard, even a name the name rule would treat otherwise.
TEST_F(Routing, RenamingAButtonCannotChangeItsGuard) {
  f.Find("SHOP")->SetName("SHOP_EXIT_RENAMED");
  ASSERT_TRUE(f.Press("SHOP_EXIT_RENAMED"));
  EXPECT_TRUE(game().TheShop->activeSelf());
  EXPECT_TRUE(game().buttonPressed);  // the opening action keeps the guard set
  f.Find("SHOP_EXIT")->SetName("CLOSE");
  ASSERT_TRUE(f.Press("CLOSE"));  // a closing action passes the set guard
  EXPECT_FALSE(game().TheShop->activeSelf());
  EXPECT_FALSE(game().buttonPressed);  // and releases it
}

TEST_F(Routing, SceneButtonsReachTheController) {
  // Press goes through the scene's own buttons and not straight to the controller, so this also
  // checks that they are wired up with the right names.
  ASSERT_TRUE(f.Press("SETTINGS"));
  EXPECT_TRUE(game().Settings->activeSelf());
  ASSERT_TRUE(f.Press("SETTINGS_EXIT"));
  EXPECT_FALSE(game().Settings->activeSelf());
  ASSERT_TRUE(f.Press("OrderOfNumber"));
  EXPECT_TRUE(game().OrderOfNumberPopup->activeSelf());
  ASSERT_TRUE(f.Press("Exit_OrderOfNumber"));
  // This popup needs a moment to close, while the settings screen above is gone at once.
  f.Wait(0.3f);
  EXPECT_FALSE(game().OrderOfNumberPopup->activeSelf());
}

}  // namespace
}  // namespace quenvale
