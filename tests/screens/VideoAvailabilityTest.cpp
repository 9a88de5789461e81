// A video button that cannot be used says so and why, before and when it is pressed.

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "desktop/DesktopServices.h"
#include "economy/X3Drop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Each test gets its own game, started in SetUp. The tests change the game's state, run a frame so
// that the labels and colours are refreshed, and then read back what is shown.
class VideoAvailability : public ::testing::Test {
 protected:
  void SetUp() override { f.Start(); }
  GameManager& game() { return f.game(); }
  // The text a label shows, or "" while it is hidden.
  static std::string Shown(const Text* label) {
    // A missing label also gives "", so a check against "" cannot tell a hidden label from an
    // absent one.
    return label && label->gameObject().activeInHierarchy() ? label->text() : "";
  }
  GameFixture f;
};

TEST_F(VideoAvailability, TheBoosterSaysOfflineUntilTheServerAnswersAndAPressSaysSo) {
  ASSERT_TRUE(game().CheckOfflineEarnings) << "no server has answered this game";
  f.Frames(1);
  EXPECT_EQ(Shown(game().BoosterUnavailableText), "Offline");
  EXPECT_EQ(game().BoosterAdImage->color, game().AdButtonColors[0]) << "the video sign is greyed";
  EXPECT_EQ(Shown(game().VideoRefusedText), "");

  game().OnButtonPressed("BOOSTER_1");
  f.Frames(1);
  EXPECT_EQ(f.services().ads.showing(), nullptr);
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_EQ(Shown(game().VideoRefusedText), "Offline: the booster needs the game server");
  f.Wait(3.0f);
  EXPECT_EQ(Shown(game().VideoRefusedText), "") << "the notice goes after a few seconds";

  // The flag is cleared by hand, so no network answer is needed here.
  game().CheckOfflineEarnings = false;  // as the first answer leaves it
  f.Frames(1);
  EXPECT_EQ(Shown(game().BoosterUnavailableText), "");
  EXPECT_EQ(game().BoosterAdImage->color, game().BoosterMultiplicatorColors[0]) << "usable again";
}

TEST_F(VideoAvailability, WithoutAVideoTheBoosterAndTheDropsSayWhyAndAPressSaysSo) {
  // Offline is ruled out first, which leaves the missing video as the reason to be shown.
  game().CheckOfflineEarnings = false;
  f.services().ads.SetAvailable(false);
  game().LetDropFall(true);
  f.Frames(2);
  EXPECT_EQ(Shown(game().BoosterUnavailableText), "No video right now");
  EXPECT_EQ(Shown(game().DropUnavailableTexts[0]), "No video right now");

  game().OnButtonPressed("BOOSTER_1");
  f.Frames(1);
  EXPECT_EQ(Shown(game().VideoRefusedText), "No video right now: try again in a moment");
  EXPECT_EQ(game().BoosterAdImage->color, game().AdButtonColors[0]);

  f.services().ads.SetAvailable(true);
  f.Frames(1);
  EXPECT_EQ(Shown(game().BoosterUnavailableText), "");
  EXPECT_EQ(Shown(game().DropUnavailableTexts[0]), "");
}

TEST_F(VideoAvailability, ARunningBoosterShowsItsCountdownNotAReason) {
  // CheckOfflineEarnings is still set here, as after every start without an answer. Without the
  // running booster the label would read "Offline", as the first test shows, so the empty label
  // comes from the booster.
  game().boosters().StartBooster(BigRational(2), 120.0f);
  game().InitBoosterButton();
  f.Frames(1);
  EXPECT_EQ(Shown(game().BoosterUnavailableText), "");
}

}  // namespace
}  // namespace quenvale
