/*
 * Puts uploaded player names through RankedPlayerName and checks that a name which breaks a rule
 * is replaced by "Player" plus digits from the player's identifier. The table pairs an upload with
 * the name to show, and the parameterised test gives every row the same identifier and word list.
 */
#include "wire/PlayerNameRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "wire/WordLists.h"

namespace quenvale {
namespace {

struct RankedCase {
  const char* uploaded;
  const char* shown;
};

// Without this, GoogleTest would print a row as the raw bytes of its two pointers.
void PrintTo(const RankedCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.uploaded));
}

class RankedName : public testing::TestWithParam<RankedCase> {};

TEST_P(RankedName, KeepsOnlyNamesThatPassTheRules) {
  WordLists lists;
  lists.Add("poop");
  const BadWordCheck check = [&lists](std::string_view t) { return lists.ContainsBadWord(t); };
  EXPECT_EQ(RankedPlayerName(GetParam().uploaded, "0f8fad5b-d9cb-469f-a165-70867728950e", check),
            GetParam().shown);
}

// The replacement takes the identifier's first six digits: 0f8fad5b-d9cb-469f gives 0, 8, 5, 9, 4,
// 6. Thirteen characters still pass, fourteen do not.
INSTANTIATE_TEST_SUITE_P(
    PlayerNameRules, RankedName,
    testing::Values(RankedCase{"Player 4711", "Player 4711"}, RankedCase{"Exactly13char", "Exactly13char"},
                    RankedCase{"Fourteen chars", "Player085946"}, RankedCase{"Player", "Player085946"},
                    RankedCase{"", "Player085946"}, RankedCase{"<color=#ff0000>x", "Player085946"},
                    RankedCase{"a\nb", "Player085946"}, RankedCase{"tab\there", "Player085946"},
                    RankedCase{"big POOP", "Player085946"}, RankedCase{"x'; DROP--", "Player085946"},
                    RankedCase{"sX_", "Player085946"}, RankedCase{" lead", "Player085946"},
                    RankedCase{"\xc3\xa4rger", "Player085946"}, RankedCase{"\xff", "Player085946"}));

TEST(PlayerNameRules, IdentifierWithoutDigitsGivesBarePlayer) {
  EXPECT_EQ(RankedPlayerName("<b>", "abcdef", {}), "Player");
}

}  // namespace
}  // namespace quenvale
