/*
 * Draws from the seeded generator and checks three things from the outside: the sequence is fixed
 * by the seed, the values keep to their bounds, and the identifiers are well formed and distinct.
 * The sequence test compares whole lists of mixed draws, so both sides must draw in the same
 * order. Apart from the last test, the seeds are fixed, so a failure repeats on every run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Random.h"

namespace quenvale {
namespace {

// One draw of every kind, so a sequence covers all of the generator's operations.
std::vector<std::string> DrawEveryKind(Random& random, int rounds) {
  std::vector<std::string> draws;
  for (int i = 0; i < rounds; ++i) {
    // Drawn once and kept, so that the x and y written below belong to the same point.
    const glm::vec2 point = random.InsideUnitCircle();
    draws.push_back(std::to_string(random.Value()) + " " + std::to_string(random.Range(1000, 100000)) + " " +
                    std::to_string(random.Range(-2.0f, 2.0f)) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y) + " " + random.NewGuid());
  }
  return draws;
}

TEST(RandomTest, SameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
  Random first(7);
  Random second(7);
  Random other(8);
  const auto expected = DrawEveryKind(first, 50);
  EXPECT_EQ(DrawEveryKind(second, 50), expected);
  EXPECT_NE(DrawEveryKind(other, 50), expected);

  // The generator has already used up 50 rounds from seed 8, so a match shows that Seed also drops
  // the position reached.
  other.Seed(7);
  EXPECT_EQ(DrawEveryKind(other, 50), expected) << "reseeding restarts the sequence";
}

TEST(RandomTest, DrawsStayInsideTheirRanges) {
  Random random(1);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);

    const int die = random.Range(1, 7);
    ASSERT_GE(die, 1);
    ASSERT_LT(die, 7);
    seen.insert(die);

    const float f = random.Range(-3.0f, 5.0f);
    ASSERT_GE(f, -3.0f);
    ASSERT_LE(f, 5.0f);

    const glm::vec2 p = random.InsideUnitCircle();
    ASSERT_LT(p.x * p.x + p.y * p.y, 1.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6})) << "every value of a small range comes up";
}

TEST(RandomTest, IntegerRangeEdges) {
  Random random(3);
  struct Case {
    int min;
    int max;
  };
  // The upper bound is exclusive, so 5..5 is empty and 5..4 is reversed, and both give min. For
  // INT_MIN..INT_MIN, computing max - 1 would overflow.
  for (const Case c : {Case{5, 5}, Case{5, 4}, Case{INT_MIN, INT_MIN}}) {
    EXPECT_EQ(random.Range(c.min, c.max), c.min) << "empty range " << c.min << ".." << c.max;
  }
  EXPECT_EQ(random.Range(9, 10), 9);
  for (int i = 0; i < 1000; ++i) {
    // The span is 4294967295, too large for an int.
    const int wide = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
}

TEST(RandomTest, GuidsHaveTheVersionFourFormAndDoNotRepeat) {
  Random random(11);
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = random.NewGuid();
    ASSERT_EQ(guid.size(), 36u);
    ASSERT_TRUE(std::regex_match(guid, form)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(RandomTest, FreshSeedsDiffer) {
  EXPECT_NE(Random::FreshSeed(), Random::FreshSeed());
}

}  // namespace
}  // namespace quenvale
