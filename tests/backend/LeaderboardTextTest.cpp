// The texts the rankings' web page writes: the countdown, the scores in the game's format, the escaping of
// outside text, the query's decoding and the search by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/LeaderboardPage.h"
#include "backend/WebQuery.h"

namespace quenvale::backend {
namespace {

// Part seconds are cut off, so 59,999 ms shows 59 seconds, and 999 ms still shows a clock at zero;
// the offline text starts at exactly 0. Hours do not wrap into days: 360,000 seconds are 100
// hours.
TEST(LeaderboardText, CountdownIsTheGamesHoursMinutesSeconds) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {3'723'000, "01:02:03"},   {360'000'000, "100:00:00"}, {59'999, "00:00:59"},
      {86'400'000, "24:00:00"},  {999, "00:00:00"},          {0, "Event offline"},
      {-5'000, "Event offline"},
  };
  for (const auto& [millis, text] : cases)
    EXPECT_EQ(CountdownText(millis), text) << millis;
}

// Digits past the third decimal are cut, not rounded: 1,234,567 gives 1.234. Letters start at
// 10^36 and move on every three zeros, so b is 10^39 and 2 x 10^40 reads 20 b; after z at 10^111
// comes aa. The letter code carries its own leading space.
TEST(LeaderboardText, ScoresInTheGamesFormatWithTheLetterCodeApart) {
  struct Case {
    std::string score, number, letterCode;
  };
  const std::vector<Case> cases = {
      {"0", "0", ""},
      {"999999", "999,999", ""},
      {"1000000", "1 Mil", ""},
      {"1234567", "1.234 Mil", ""},
      {"1" + std::string(33, '0'), "1 Dec", ""},
      {"1" + std::string(36, '0'), "1", " a"},
      {"2" + std::string(40, '0'), "20", " b"},
      {"1" + std::string(114, '0'), "1", " aa"},
      {"12abc", "?", ""},  // not a number: only a hand-made row holds one
  };
  for (const Case& c : cases) {
    const ScoreText text = ScoreTextOf(c.score);
    EXPECT_EQ(text.number, c.number) << c.score;
    EXPECT_EQ(text.letterCode, c.letterCode) << c.score;
  }
}

TEST(LeaderboardText, EscapedTextCannotOpenATagOrLeaveAnAttribute) {
  EXPECT_EQ(HtmlEscape("<img src=x onerror=\"a('&')\">"),
            "&lt;img src=x onerror=&quot;a(&#39;&amp;&#39;)&quot;&gt;");
  EXPECT_EQ(HtmlEscape("Ünïcödé name"), "Ünïcödé name");
  // A plus sign must become %2B, because a bare one decodes to a space; the accented letter is
  // escaped as its two UTF-8 bytes.
  EXPECT_EQ(QueryEscape("<b> & +#%\"é"), "%3Cb%3E%20%26%20%2B%23%25%22%C3%A9");
}

TEST(LeaderboardText, QueriesDecodeOrAreRefused) {
  // The doubled ampersand leaves no empty pair behind, while a key with an empty value is kept.
  const std::optional<WebTarget> target = ParseWebTarget("/leaderboard?list=round&name=A+b%3Cc%3E&&page=");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/leaderboard");
  const std::vector<std::pair<std::string, std::string>> query = {
      {"list", "round"}, {"name", "A b<c>"}, {"page", ""}};
  EXPECT_EQ(target->query, query);
  std::string error;
  // A repeated key parses; it is refused when its value is asked for.
  EXPECT_EQ(ParseWebTarget("/x?a=1&a=2")->Get("a", error), std::nullopt);
  EXPECT_EQ(error, "parameter a given more than once");

  for (const char* broken : {"/x?name=%", "/x?name=%4", "/x?name=%zz", "/x?%g0=1"})
    EXPECT_FALSE(ParseWebTarget(broken)) << broken;
  // Seventeen parameters are too many, but a 4,096-byte value parses, so the limit on a name's
  // length is applied after parsing.
  std::string many = "/x?";
  for (int i = 0; i < 17; ++i)
    many += "k" + std::to_string(i) + "=1&";
  EXPECT_FALSE(ParseWebTarget(many));
  EXPECT_TRUE(ParseWebTarget("/x?name=" + std::string(4096, 'a')));
}

// Both ends of the range are allowed. Signs, spaces, fractions and numbers too large to hold give
// no value.
TEST(LeaderboardText, CountsHaveARange) {
  EXPECT_EQ(ParseCount("0", 0, 10), 0);
  EXPECT_EQ(ParseCount("10", 0, 10), 10);
  for (const char* bad : {"", "11", "-1", "+1", "1.0", " 1", "1e3", "9999999999999999999999"})
    EXPECT_EQ(ParseCount(bad, 0, 10), std::nullopt) << bad;
}

// Places count from 0, and the second argument caps how many come back. Case matters, part of a
// name does not match, and an empty name finds nobody.
TEST(LeaderboardText, SearchFindsEveryExactNamesakeBestFirst) {
  const BoardList list({{"Ann", "DE", "9"}, {"Bob", "FR", "8"}, {"Ann", "JP", "7"}, {"ann", "US", "6"}});
  EXPECT_EQ(list.PlacesOf("Ann", 20), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(list.PlacesOf("Ann", 1), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(list.PlacesOf("An", 20).empty());
  EXPECT_TRUE(list.PlacesOf("", 20).empty());
}

}  // namespace
}  // namespace quenvale::backend
