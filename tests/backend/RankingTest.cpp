#include "backend/Ranking.h"

#include <gtest/gtest.h>

#include "backend/GameServer.h"

namespace quenvale::backend {
namespace {

TEST(Ranking, OrdersExactTotalsOfAnyLengthBestFirstThenByIdentifier) {
  Ranking ranking;
  ranking.Update("c", "9");
  ranking.Update("a", "10");
  ranking.Update("b", "10");
  ranking.Update("big", "100000000000000000000000000000000000000000000000001");
  ranking.Update("less", "99999999999999999999999999999999999999999999999999");
  const auto top = ranking.Top(10);
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0].id, "big");
  EXPECT_EQ(top[1].id, "less");
  EXPECT_EQ(top[2].id, "a");  // equal totals: lower identifier first
  EXPECT_EQ(top[3].id, "b");
  EXPECT_EQ(top[4].id, "c");
  EXPECT_EQ(ranking.PositionOf("c"), 4u);
  EXPECT_FALSE(ranking.PositionOf("nobody"));

  ranking.Update("c", "1000000000000000000000000000000000000000000000000000");  // moves, not duplicated
  EXPECT_EQ(ranking.PositionOf("c"), 0u);
  EXPECT_EQ(ranking.Size(), 5u);
  ranking.Remove("big");
  EXPECT_EQ(ranking.PositionOf("less"), 1u);
  EXPECT_EQ(ranking.Top(2).size(), 2u);
}

TEST(Ranking, WholeNumbersAreCheckedAndMadeCanonical) {
  EXPECT_TRUE(IsWholeNumber("0"));
  EXPECT_FALSE(IsWholeNumber(""));
  EXPECT_FALSE(IsWholeNumber("-1"));
  EXPECT_FALSE(IsWholeNumber("1.5"));
  EXPECT_FALSE(IsWholeNumber("1e9"));
  EXPECT_FALSE(IsWholeNumber(std::string(kMaxTotalDigits + 1, '1')));
  EXPECT_EQ(CanonicalWholeNumber("000120"), "120");
  EXPECT_EQ(CanonicalWholeNumber("000"), "0");
}

TEST(GameServerTexts, LiveRankAndVersions) {
  EXPECT_EQ(LiveRankText(0), "#1");
  EXPECT_EQ(LiveRankText(998), "#999");
  EXPECT_EQ(LiveRankText(1233), "#1,234");
  EXPECT_EQ(LiveRankText(1'233'999), "#1,234,000");
  EXPECT_LT(CompareVersions("1.2.9", "1.2.10"), 0);
  EXPECT_GT(CompareVersions("1.10", "1.9"), 0);
  EXPECT_EQ(CompareVersions("1.2", "1.2.0"), 0);
  EXPECT_LT(CompareVersions("", "0.1"), 0);
  EXPECT_EQ(CompareVersions("1.x", "1.0"), 0);
  EXPECT_GT(CompareVersions("1.100000000000000000000000000", "1.2"), 0);
}

}  // namespace
}  // namespace quenvale::backend
