#include "backend/Ranking.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/GameServer.h"

namespace quenvale::backend {
namespace {

// The totals are chosen so that comparing them as text would fail: "9" sorts after "10", and
// "less" starts with a 9 while "big" starts with a 1 but has more digits.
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
  // The order is now c, big, less, a, b, so removing "big" moves "less" from position 2 to 1.
  ranking.Remove("big");
  EXPECT_EQ(ranking.PositionOf("less"), 1u);
  EXPECT_EQ(ranking.Top(2).size(), 2u);
}

// Moves, removals and returns of the players `id` draws, to the scores `score` draws, checked against a
// plain ordered set of (score, identifier) through the top list and every player's position.
template <typename Score, typename Id>
void ExpectAgreementWithAnOrderedSet(std::mt19937& random, Score score, Id id, int steps) {
  struct Better {
    bool operator()(const Ranking::Entry& a, const Ranking::Entry& b) const {
      const int order = CompareWholeNumbers(a.score, b.score);
      return order != 0 ? order > 0 : a.id < b.id;
    }
  };
  std::set<Ranking::Entry, Better> expected;
  std::unordered_map<std::string, std::string> scores;
  Ranking ranking;
  for (int step = 0; step < steps; ++step) {
    const std::string who = id();
    if (const auto it = scores.find(who); it != scores.end())
      expected.erase({it->second, who});
    if (random() % 5 == 0) {
      ranking.Remove(who);
      scores.erase(who);
      continue;
    }
    const std::string s = score();
    ranking.Update(who, s);
    scores[who] = s;
    expected.insert({s, who});
  }
  ASSERT_EQ(ranking.Size(), expected.size());
  const std::vector<Ranking::Entry> top = ranking.Top(expected.size());
  std::size_t position = 0;
  for (const Ranking::Entry& entry : expected) {
    ASSERT_EQ(top[position].id, entry.id) << position;
    ASSERT_EQ(top[position].score, entry.score);
    ASSERT_EQ(ranking.PositionOf(entry.id), position);
    ++position;
  }
  for (auto it = expected.begin(); it != expected.end();)  // empty it all the way, then fill again
    ranking.Remove((it++)->id);
  EXPECT_EQ(ranking.Size(), 0u);
  EXPECT_TRUE(ranking.Top(5).empty());
  ranking.Update("again", "5");
  EXPECT_EQ(ranking.PositionOf("again"), 0u);
}

// Thousands of moves, removals and returns checked against a plain ordered set of (score, identifier):
// scores that tie, that share their first 15 digits or more, identifiers that share their first 8 bytes,
// and enough players that blocks split and join.
TEST(Ranking, AgreesWithAnOrderedSetThroughMovesAndRemovals) {
  std::mt19937 random(11);
  const std::vector<std::string> stems = {"7",
                                          "12345678901234",
                                          "123456789012345",
                                          "1234567890123456",
                                          "99999999999999999999",
                                          "100000000000000000000"};
  auto score = [&] {
    switch (random() % 4) {
      case 0:
        return std::to_string(random() % 50);  // many ties
      case 1:
        return stems[random() % stems.size()];
      case 2:
        return stems[random() % stems.size()] + std::to_string(random() % 10);
      default:
        return std::to_string(random());
    }
  };
  auto id = [&] {
    const unsigned n = random() % 3000;
    return (n % 2 ? std::string("sameHead") : std::string("h")) + std::to_string(n);
  };
  ExpectAgreementWithAnOrderedSet(random, score, id, 30000);
}

// Totals that share their first 30 digits, so that whole leaves share the first integer of their keys or
// the first two, where a position counts by the later ones: for each length of the rest, few values of
// the digits that fall into the second integer, a few of the third, and exact ties among them.
TEST(Ranking, AgreesWithAnOrderedSetWhereWholeLeavesShareTheFirstIntegers) {
  std::mt19937 random(23);
  for (const std::size_t restDigits : {12u, 13u, 20u}) {
    auto score = [&] {
      std::string rest = std::to_string(random() % 3) + std::string(restDigits - 1, '0');
      rest[restDigits - 1 - random() % 3] = static_cast<char>('0' + random() % 4);
      if (random() % 4 != 0)
        rest[5 + random() % (restDigits - 5)] = static_cast<char>('0' + random() % 10);
      return "314159265358979323846264338327" + rest;
    };
    auto id = [&] {
      const unsigned n = random() % 4000;
      return (n % 2 ? std::string("sameHead") : std::string("h")) + std::to_string(n);
    };
    ExpectAgreementWithAnOrderedSet(random, score, id, 40000);
  }
}

// A total short enough is kept as its key alone: every length around the key's parts comes back exactly,
// through the score, the top list and a second update of the same player.
TEST(Ranking, TotalsOfEveryLengthComeBackExactly) {
  const std::string digits = "9876543210123456789098765432101234567890123456789";
  // Each prefix starts with 9, so even the one-digit total beats the 5 of "b" and Top(1) is "a" at
  // every length.
  for (const std::size_t length : {1, 2, 15, 16, 34, 35, 42, 43, 44, 49}) {
    const std::string total = digits.substr(0, length);
    Ranking ranking;
    ranking.Update("b", "5");
    ranking.Update("a", total);
    EXPECT_EQ(ranking.ScoreOf("a"), total) << length;
    EXPECT_EQ(ranking.Top(1).at(0).score, total) << length;
    // Dropping to 0 sends "a" behind "b", and the next update brings it back to the front.
    ranking.Update("a", "0");
    ranking.Update("a", total);
    EXPECT_EQ(ranking.ScoreOf("a"), total) << length;
  }
  Ranking ranking;
  ranking.Update("zero", "0");
  EXPECT_EQ(ranking.ScoreOf("zero"), "0");
  EXPECT_FALSE(ranking.ScoreOf("nobody"));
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

// LiveRankText takes a position counted from 0, so 1233 reads as rank 1,234. Versions compare part
// by part as numbers: 10 is above 9, a missing or unreadable part counts as 0, and a part too long
// for an integer must still rank above 2.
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
