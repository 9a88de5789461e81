/*
 * Pins down the JSON text of the records exchanged with the game server, in both directions.
 * Writers are compared with literal text, so key order and spacing count. Packets are written,
 * read back and compared as whole values, starting from one sample state. The readers are then
 * given unknown, missing, mistyped, truncated and deeply nested input to show what they tolerate
 * and what makes them return nothing.
 */
#include "wire/Records.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quenvale {
namespace {

GameState SampleState() {
  GameState s;
  s.UniquePlayerID = "0f8fad5b-d9cb-469f-a165-70867728950e";
  s.PlayerName = "Player 4711";
  s.CountryCode = "DE";
  // Thirty digits do not fit a 64-bit integer, so this count travels as text.
  s.TotalToiletPaperCount = "123456789012345678901234567890";
  s.LeaderboardToiletPaperCount = 977;
  s.VersionCode = "1.0.0";
  s.PlatformName = "LINUX";
  s.IsInLoveWithUs = true;
  s.TotalPlayTime = 0.1 + 0.2;  // not a short decimal: must still read back bit for bit
  // This is 2^53 + 1, which a double cannot hold: a reader that went through double would return
  // 9007199254740992 and fail the comparison.
  s.TotalPlayTime2 = 9'007'199'254'740'993;
  s.CurrentToiletPaperPerSecond = std::vector<std::int32_t>(41, 0);
  s.CurrentToiletPaperPerSecond[0] = 7;
  s.CurrentToiletPaperPerSecond2 = "52/5";
  s.UniqueDeviceID = "";
  s.SessionPackageID = 3;
  s.SmallCockSize = false;
  s.UserClicksLimited = true;
  s.AutoClickerPopupCounter = 2;
  s.StellixEventCounter = -1;
  return s;
}

TEST(Records, WriterEmitsEveryFieldInOrderWithoutWhitespace) {
  GameStateResponse answer;
  answer.CurrentTimeMillis = 1'700'000'000'123;
  answer.PlayerRank = 1233;
  answer.LiveRankText = "#1,234";
  answer.RequiredUpdate = true;
  EXPECT_EQ(WriteGameStateResponse(answer),
            R"({"CurrentTimeMillis":1700000000123,"PlayerRank":1233,"LiveRankText":"#1,234",)"
            R"("IsInLoveWithUs":false,"RequiredUpdate":true})");
  EXPECT_EQ(WriteLeaderboardRequest({}), R"({"UniquePlayerID":"","RequestType":0,"CountryCode":""})");
  EXPECT_EQ(WriteBalanceRequest({"1.2.3"}), R"({"VersionCode":"1.2.3"})");
}

TEST(Records, PacketRoundTripsExactlyIncludingDoubles) {
  GameStatePacket packet{SampleState(), -123456};
  const std::string text = WriteGameStatePacket(packet);
  // "Player" has six letters, so the name's blank lies 6 past its start; an earlier blank from the
  // writer would be found first and fail this.
  EXPECT_EQ(text.find(' '), text.find("Player 4711") + 6);  // the only blank is the name's own
  const auto back = ReadGameStatePacket(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, packet);
  EXPECT_EQ(text.find(R"({"TheGameState":{"UniquePlayerID":)"), 0u);

  // The bits are compared because -0.0 == 0.0 is true, so a lost sign would pass an ordinary
  // comparison. The other values cover the smallest normal double, a large exponent and a long
  // fraction.
  for (const double value : {std::numeric_limits<double>::min(), 1e300, 12345.678901234567, -0.0}) {
    packet.TheGameState.TotalPlayTime = value;
    const auto again = ReadGameStatePacket(WriteGameStatePacket(packet));
    ASSERT_TRUE(again);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(again->TheGameState.TotalPlayTime),
              std::bit_cast<std::uint64_t>(value));
  }
}

// A null text reads like a missing one. The arrays are filled independently: two names arrive here
// with no scores, so code that walks them side by side must check both lengths.
TEST(Records, ReaderIgnoresUnknownKeysAndLeavesMissingOnesEmpty) {
  const auto answer = ReadLeaderboardResponse(
      R"({"Extra":{"deep":[1,2]},"PlayerRank":5,"PlayerNames":["a","b"],"SXPlayerScore":null})");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->PlayerRank, 5);
  EXPECT_EQ(answer->PlayerNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(answer->PlayerScores.empty());
  EXPECT_EQ(answer->ListEndTime, 0);
  EXPECT_EQ(answer->SXPlayerScore, "");

  const auto request = ReadLeaderboardRequest(R"({"RequestType":128,"UniquePlayerID":"x"})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->RequestType, kEventList);
  EXPECT_EQ(request->CountryCode, "");
}

struct Unreadable {
  const char* what;
  const char* text;
};

class UnreadablePacket : public testing::TestWithParam<Unreadable> {};

// One unreadable field rejects the whole packet; the caller gets no partly filled state.
TEST_P(UnreadablePacket, GivesNothing) {
  EXPECT_FALSE(ReadGameStatePacket(GetParam().text));
}

// AuthorizationCode is read strictly: 4294967296 is 2^32, which would become 0 if it were cut to
// 32 bits, and 1.5 is refused rather than rounded.
INSTANTIATE_TEST_SUITE_P(
    Records, UnreadablePacket,
    testing::Values(Unreadable{"plain text", "server_error"}, Unreadable{"an array", "[1,2]"},
                    Unreadable{"cut short", R"({"TheGameState":{"UniquePlayerID":"a")"},
                    Unreadable{"text for a number", R"({"AuthorizationCode":"12"})"},
                    Unreadable{"beyond 32 bits", R"({"AuthorizationCode":4294967296})"},
                    Unreadable{"fraction for an integer", R"({"AuthorizationCode":1.5})"},
                    Unreadable{"number for a text", R"({"TheGameState":{"PlayerName":5}})"},
                    Unreadable{"state not an object", R"({"TheGameState":[]})"},
                    Unreadable{"bad array entry",
                               R"({"TheGameState":{"CurrentToiletPaperPerSecond":[1,"x"]}})"}),
    [](const auto& info) {
      // GoogleTest test names may hold only letters, digits and underscores, so "cut short"
      // becomes "cut_short". The descriptions must also stay unique.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ')
          c = '_';
      return name;
    });

// The depth check works on the raw text, so it has to follow string boundaries itself. In the
// sample with limit 2, an escaped quote stands before a run of braces; taking it for the end of
// the string would count those braces as levels.
TEST(Records, DeepNestingIsRefusedBeforeParsing) {
  const std::string deep = std::string(10'000, '[') + std::string(10'000, ']');
  EXPECT_FALSE(JsonNestingWithin(deep, 8));
  EXPECT_FALSE(ReadGameStatePacket(R"({"x":)" + deep + "}"));
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(JsonNestingWithin(R"({"PlayerName":"[[[[[[[[[[[[\"{{{{{{{{{{"})", 2));
  EXPECT_TRUE(ReadGameStatePacket(R"({"TheGameState":{"PlayerName":"[[[[[[[[[[[[[[[["}})"));
}

}  // namespace
}  // namespace quenvale
