// Readouts a player should not have to puzzle over: the tap hint goes once it has been followed, and the
// reset's terms name everything that goes back to zero.

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

TEST(Readouts, TheTapHintHidesAfterAFewTapsOnTheRoll) {
  GameFixture f;
  f.Start();
  GameObject* hint = f.Find("TapHint");
  ASSERT_NE(hint, nullptr);
  for (int tap = 1; tap < GameManager::TAP_HINT_TAPS; ++tap) {
    f.TapRoll();
    EXPECT_TRUE(hint->activeInHierarchy()) << "after " << tap << " taps";
  }
  f.TapRoll();
  EXPECT_FALSE(hint->activeInHierarchy());
  EXPECT_EQ(f.game().countedTaps, GameManager::TAP_HINT_TAPS);
}

TEST(Readouts, TheResetTermsSayTheAllTimeTotalGoesBackToZeroToo) {
  GameFixture f;
  f.Start();
  GameObject* terms = f.Find("ResetTerms");
  ASSERT_NE(terms, nullptr);
  const std::string text = terms->GetComponent<Text>()->text();
  EXPECT_NE(text.find("your paper, your all-time total and every item you bought go back to zero"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace quenvale
