// The desktop's Escape key: it closes the topmost popup as its close button would, asks before it quits
// from the main screen, and leaves a text field's edit to the field. The phone's back key keeps its rule.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "desktop/DesktopServices.h"
#include "platform/ui/Animator.h"
#include "platform/ui/InputField.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Drives a started game through named buttons and single Escape presses, then checks three things:
// which screens still show, whether the press guard is free and whether the engine was asked to
// quit. A press takes effect in the frame that follows it, and screens that close with an
// animation get further frames before they are checked. The consent test builds its own game,
// because its options must be given before the start.
class EscapeKey : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    // A pending offline settlement refuses booster videos, and the video test below needs one to
    // start.
    game().CheckOfflineEarnings = false;
  }
  GameManager& game() { return f.game(); }
  void Escape() {
    f.engine().input().PressKey(Key::Escape);
    f.Frames(1);
  }
  // False for a name that is not found as well as for a hidden object, so a check that something
  // is closed means most after one that it was open.
  bool Showing(const char* name) {
    GameObject* object = f.Find(name);
    return object && object->activeInHierarchy();
  }
  GameFixture f;
};

TEST_F(EscapeKey, ClosesEachScreenAsItsCloseButtonWouldAndQuitsNothing) {
  struct Case {
    const char* opens;
    const char* popup;
  };
  const Case cases[] = {
      {"SHOP", "Shop"},
      {"SETTINGS", "Settings"},
      {"LEADERBOARD", "Leaderboard"},
      {"OrderOfNumber", "OrderOfNumberPopup"},
  };
  // All cases share one game: a guard left set by one screen would make the next guarded name do
  // nothing.
  for (const Case& c : cases) {
    game().OnButtonPressed(c.opens);
    f.Frames(30);
    ASSERT_TRUE(Showing(c.popup)) << c.opens;
    Escape();
    f.Frames(30);
    EXPECT_FALSE(Showing(c.popup)) << c.opens;
    EXPECT_FALSE(game().buttonPressed) << c.opens << ": the guard is released, as by the close button";
    EXPECT_FALSE(Showing("QuitPopup")) << c.opens;
    EXPECT_FALSE(f.engine().QuitRequested()) << c.opens;
  }
}

TEST_F(EscapeKey, ClosesOnlyTheTopmostOfTwoPopups) {
  game().OnButtonPressed("SETTINGS");
  game().OnSettingsButtonPressed("CREDITS");
  f.Frames(30);
  ASSERT_TRUE(Showing("CreditsPopup"));
  Escape();
  f.Frames(30);
  EXPECT_FALSE(Showing("CreditsPopup"));
  EXPECT_TRUE(Showing("Settings")) << "the settings screen under the credits stays";
  Escape();
  f.Frames(30);
  EXPECT_FALSE(Showing("Settings"));
}

TEST_F(EscapeKey, OnTheMainScreenSavesAndQuitsOnlyAfterTheConfirmation) {
  game().totalToiletPaperCount = BigRational(1234);
  Escape();
  EXPECT_TRUE(Showing("QuitPopup"));
  EXPECT_FALSE(f.engine().QuitRequested());
  EXPECT_EQ(f.secure().GetString("TotalPaperCount", ""), "1234") << "saved before it asks";
  // The quit popup is itself the topmost popup now, so this press closes it instead of confirming.
  Escape();
  EXPECT_FALSE(Showing("QuitPopup")) << "a second Escape keeps playing";
  EXPECT_FALSE(game().buttonPressed);
  f.TapRoll();
  EXPECT_FALSE(f.engine().QuitRequested());

  Escape();
  ASSERT_TRUE(f.Press("QUIT"));
  EXPECT_TRUE(f.engine().QuitRequested());
}

TEST_F(EscapeKey, WhileANameIsTypedEndsOnlyTheEdit) {
  game().OnButtonPressed("SETTINGS");
  f.Frames(30);
  InputField& field = *game().NameInputField;
  // With the field focused the first Escape is spent on the edit; only the second reaches the
  // settings screen.
  field.Focus();
  f.Frames(1);
  Escape();
  EXPECT_FALSE(field.IsFocused());
  EXPECT_TRUE(Showing("Settings"));
  Escape();
  f.Frames(30);
  EXPECT_FALSE(Showing("Settings"));
}

TEST_F(EscapeKey, EndsAVideoBreakEarlyWithoutItsReward) {
  // Left to run, this outcome would grant x2, so a multiplicator still at 1 shows that Escape
  // withheld it.
  f.services().ads.SetOutcome(VideoOutcome::RewardFirst);
  game().OnButtonPressed("BOOSTER_1");
  f.Frames(2);
  ASSERT_NE(f.services().ads.showing(), nullptr);
  Escape();
  // One second is well short of the video's length of about five, so it cannot have ended by
  // itself.
  f.Wait(1.0f);
  EXPECT_EQ(f.services().ads.showing(), nullptr);
  EXPECT_EQ(game().boosters().adMultiplicator(), BigRational(1));
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_FALSE(Showing("QuitPopup"));
}

TEST_F(EscapeKey, LeavesTheBackKeyItsRuleToSaveAndQuitFromAnywhere) {
  game().OnButtonPressed("SHOP");
  f.engine().input().PressBack();
  f.Frames(1);
  EXPECT_TRUE(f.engine().QuitRequested());
  EXPECT_FALSE(Showing("QuitPopup"));
}

TEST(EscapeKeyAtFirstStart, LeavesTheConsentToBeAnswered) {
  GameFixture::Options firstStart;
  firstStart.consented = false;
  GameFixture fresh(firstStart);
  fresh.Start();
  fresh.Frames(30);
  fresh.engine().input().PressKey(Key::Escape);
  fresh.Frames(2);
  EXPECT_TRUE(fresh.game().GDPRAnimator->gameObject().activeInHierarchy());
  EXPECT_FALSE(fresh.engine().QuitRequested());
}

}  // namespace
}  // namespace quenvale
