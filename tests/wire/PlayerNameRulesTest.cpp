/*
 * Tests the rules for player names from three sides: the name shown for an uploaded one, the
 * reason given for a typed one, and the form of the numbered default. The first two use a small
 * word list with a single entry, passed to the rules as a callback. Thus the results do not depend
 * on the installed word lists.
 */
#include "wire/PlayerNameRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "wire/WordLists.h"

namespace quenvale {
namespace {

// A shown value of "(numbered)" stands for a refused upload, for which RankedPlayerName returns no
// name.
struct RankedCase {
  const char* uploaded;
  const char* shown;
};

// Prints the name with its control characters and stray bytes escaped, so that rows such as "a\nb"
// stay legible in the test output.
void PrintTo(const RankedCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.uploaded));
}

class RankedName : public testing::TestWithParam<RankedCase> {};

TEST_P(RankedName, KeepsOnlyNamesThatPassTheRules) {
  WordLists lists;
  lists.Add("poop");
  // Holds the lists by reference, so they have to outlive it.
  const BadWordCheck check = [&lists](std::string_view t) { return lists.ContainsBadWord(t); };
  EXPECT_EQ(RankedPlayerName(GetParam().uploaded, check).value_or("(numbered)"), GetParam().shown);
}

// The limit lies between the 13 characters of "Exactly13char" and the 14 of "Fourteen chars". A
// bare "Player" is refused although its letters are allowed.
INSTANTIATE_TEST_SUITE_P(
    PlayerNameRules, RankedName,
    testing::Values(RankedCase{"Player 4711", "Player 4711"}, RankedCase{"Exactly13char", "Exactly13char"},
                    RankedCase{"Fourteen chars", "(numbered)"}, RankedCase{"Player", "(numbered)"},
                    RankedCase{"", "(numbered)"}, RankedCase{"<color=#ff0000>x", "(numbered)"},
                    RankedCase{"a\nb", "(numbered)"}, RankedCase{"tab\there", "(numbered)"},
                    RankedCase{"big POOP", "(numbered)"}, RankedCase{"x'; DROP--", "(numbered)"},
                    RankedCase{"sX_", "(numbered)"}, RankedCase{" lead", "(numbered)"},
                    RankedCase{"\xc3\xa4rger", "(numbered)"}, RankedCase{"\xff", "(numbered)"}));

// The reason the name field gives is the first rule broken; a name that breaks none is accepted.
TEST(PlayerNameRules, ARefusedNameSaysWhichRuleItBroke) {
  WordLists lists;
  lists.Add("poop");
  const BadWordCheck check = [&lists](std::string_view t) { return lists.ContainsBadWord(t); };
  struct Case {
    const char* typed;
    std::optional<NameRefusal> refusal;
  };
  // Some rows break two rules to fix their order: "Papierk\xc3\xb6nigin!!!" has 16 characters and
  // an umlaut, and the length is reported. Without the ending it has 11, so the umlaut is.
  const Case cases[] = {
      {"Paper Queen", std::nullopt},
      {"Exactly13char", std::nullopt},
      {"Trailing ", std::nullopt},
      {"", NameRefusal::Empty},
      {"Fourteen chars", NameRefusal::TooLong},
      {"abcdefghijklmnopqrstuvwxyz", NameRefusal::TooLong},
      {"Papierk\xc3\xb6nigin!!!", NameRefusal::TooLong},
      {" Leading", NameRefusal::LeadingBlank},
      {"Papierk\xc3\xb6nig", NameRefusal::Characters},
      {"\xff", NameRefusal::Characters},
      {"a<b>", NameRefusal::Characters},
      {"big POOP", NameRefusal::NotAllowed},
      {"sx_", NameRefusal::NotAllowed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusePlayerName(c.typed, check), c.refusal) << c.typed;
    // The yes-or-no answer has to agree with the reason for each name.
    EXPECT_EQ(IsAcceptedPlayerName(c.typed, check), !c.refusal) << c.typed;
  }
  EXPECT_EQ(RefusalText(NameRefusal::Characters),
            "Letters A-Z, digits and _ ! \u00A7 $ % & ( ) = ? ^ - only");
  EXPECT_EQ(RefusalText(NameRefusal::TooLong), "At most 13 characters");
  EXPECT_EQ(RefusalText(NameRefusal::NotAllowed), "That name is not allowed");
}

TEST(PlayerNameRules, TheNumberedDefaultIsPlayerAndFourOrFiveDigits) {
  for (const char* name : {"Player 1000", "Player 99999"})
    EXPECT_TRUE(IsNumberedPlayerName(name)) << name;
  // In turn: no number, three digits, six digits, a leading zero, a small p, a letter among the
  // digits, and two blanks.
  for (const char* name :
       {"Player", "Player 999", "Player 100000", "Player 0123", "player 1234", "Player 12a4", "Player  1234"})
    EXPECT_FALSE(IsNumberedPlayerName(name)) << name;
}

}  // namespace
}  // namespace quenvale
