// The main screen's counter as growing amounts meet it: one line inside its box, clear of the booster
// button and the help button beside it and of the per-second text below it.

#include <string>

#include <gtest/gtest.h>

#include "core/BigRational.h"
#include "core/GameManager.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

bool Overlap(const CanvasRect& a, const CanvasRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(MainScreenCounter, EveryAmountStaysOnOneLineClearOfItsNeighbours) {
  GameFixture f;
  f.Start();
  GameManager& game = f.game();
  Text& counter = *game.TextTotalToiletPaperCounter;
  const Text& perSecond = *game.TextToiletPaperPerSecond;
  const CanvasRect booster = f.Find("BOOSTER_1")->CanvasBox();
  const CanvasRect help = f.Find("OrderOfNumber")->CanvasBox();
  const CanvasRect below = perSecond.ToCanvas(perSecond.layout().lines.at(0).rect);
  const float largest = counter.fontSize;

  struct Case {
    const char* amount;
    const char* shown;  // empty: a letter code, whose colour tags take no room
    bool shrinks;
  };
  const Case cases[] = {
      {"0", "0", false},
      {"125829000", "125.829 Million", true},
      {"999999000000000000000", "999.999 Quintillion", true},
      {"999999000000000000000000000000000000000000", "", false},
      {"42", "42", false},  // a short amount gets the full size back
  };
  for (const Case& c : cases) {
    game.totalToiletPaperCount = BigRational::Parse(c.amount);
    game.ShowTotalCount();
    SCOPED_TRACE(counter.text());
    if (*c.shown) {
      EXPECT_EQ(counter.text(), c.shown);
    }

    const TextLayout& layout = counter.layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_LE(layout.size.x, counter.gameObject().rect.size.x);
    EXPECT_EQ(counter.fontSize < largest, c.shrinks);
    const CanvasRect drawn = counter.ToCanvas(layout.lines[0].rect);
    EXPECT_FALSE(Overlap(drawn, booster));
    EXPECT_FALSE(Overlap(drawn, help));
    EXPECT_FALSE(Overlap(drawn, below));
    EXPECT_GE(counter.fontSize, 48.0f);  // still the largest text on the screen
  }
}

// A counter text written by the game's own frame (production) is fitted the same way.
TEST(MainScreenCounter, ProductionKeepsTheCounterFitted) {
  GameFixture f;
  f.Start();
  GameManager& game = f.game();
  game.totalToiletPaperCount = BigRational::Parse("999998999999999999999");
  game.ShowTotalCount();
  game.additionalBoostersPerSecond = BigRational::Parse("999999000000000000000");
  f.Frames(2);

  const Text& counter = *game.TextTotalToiletPaperCounter;
  EXPECT_NE(counter.text(), "999.998 Quintillion");
  EXPECT_EQ(counter.layout().lines.size(), 1u);
  EXPECT_LE(counter.layout().size.x, counter.gameObject().rect.size.x);
}

}  // namespace
}  // namespace quenvale
