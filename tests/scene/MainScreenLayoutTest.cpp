// The main screen's counter as growing amounts meet it: one line inside its box, clear of the booster
// button and the help button beside it and of the per-second text below it; and the live rank under the
// counter's plate.

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "numbers/BigRational.h"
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
  Text& counter = *game.refs().counters.TextTotalToiletPaperCounter;
  const Text& perSecond = *game.refs().counters.TextToiletPaperPerSecond;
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
    f.SetPaper(BigRational::Parse(c.amount));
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
  f.SetPaper(BigRational::Parse("999998999999999999999"));
  game.ShowTotalCount();
  f.SetHandProduction(BigRational::Parse("999999000000000000000"));
  f.Frames(2);

  const Text& counter = *game.refs().counters.TextTotalToiletPaperCounter;
  EXPECT_NE(counter.text(), "999.998 Quintillion");
  EXPECT_EQ(counter.layout().lines.size(), 1u);
  EXPECT_LE(counter.layout().size.x, counter.gameObject().rect.size.x);
}

// The counter's plate stands clear of the buttons beside it, and the live rank's pill, grown for a long rank
// text, stays below the plate and holds its text.
TEST(MainScreenCounter, ThePlateAndTheLiveRankKeepClearOfTheirNeighbours) {
  GameFixture f;
  f.Start();
  GameManager& game = f.game();
  game.OnGameStateResponse(
      R"({"CurrentTimeMillis":1798000000000,"PlayerRank":1233999,"LiveRankText":"#1,234,000",)"
      R"("IsInLoveWithUs":false,"RequiredUpdate":false})");
  f.Frames(35);  // the background grows over 30 frames

  const CanvasRect plate = f.Find("CounterPlate")->CanvasBox();
  const CanvasRect pill = f.Find("LiveRankBackground")->child(0).CanvasBox();
  EXPECT_FALSE(Overlap(plate, f.Find("BOOSTER_1")->CanvasBox()));
  EXPECT_FALSE(Overlap(plate, f.Find("OrderOfNumber")->CanvasBox()));
  EXPECT_FALSE(Overlap(plate, pill));
  const Text& rank = *game.refs().liveRank.LiveRankText;
  ASSERT_EQ(rank.text(), "#1,234,000");
  const CanvasRect drawn = rank.ToCanvas(rank.layout().lines.at(0).rect);
  EXPECT_GE(drawn.min.x, pill.min.x);
  EXPECT_LE(drawn.max.x, pill.max.x);
  EXPECT_GE(drawn.min.y, pill.min.y);
  EXPECT_LE(drawn.max.y, pill.max.y);
}

}  // namespace
}  // namespace quenvale
