/*
 * Checks the two rules for player names and the length count for UTF-8 text. One rule judges a
 * name as typed, the other decides whether a name may be uploaded; both take a profanity filter
 * that may be absent or not ready. Tables of names run against a fake filter that is ready, and
 * separate tests cover the other two states.
 */
#include "server/PlayerName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/services/Services.h"

namespace quenvale {
namespace {

// Knows one bad word, "poop", anywhere in the text.
class FakeFilter final : public IProfanityFilter {
 public:
  explicit FakeFilter(bool ready) : ready_(ready) {}
  bool IsReady() const override { return ready_; }
  bool ContainsBadWord(std::string_view text) const override {
    return std::string_view(text).find("poop") != std::string_view::npos;
  }

 private:
  bool ready_;
};

const FakeFilter kReady(true);
const FakeFilter kNotReady(false);

struct NameCase {
  const char* name;
  bool accepted;
};

// Test names show the text with anything outside printable ASCII as \xNN, so they stay readable.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"';
  for (const char ch : std::string_view(c.name)) {
    // Through unsigned char, \xff becomes 255 and its digits index as 15 and 15; a signed char
    // could give a negative index.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f) {
      *os << ch;
    } else {
      *os << "\\x"
          << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 0xf];
    }
  }
  *os << '"';
}

class AcceptedPlayerNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(AcceptedPlayerNameTest, FollowsTheNameRules) {
  EXPECT_EQ(IsAcceptedPlayerName(GetParam().name, &kReady), GetParam().accepted);
}

// A name has at most 13 characters and no leading blank. The prefix sx_ is refused only when
// nothing follows it, in any case: sX_ fails, SX_abc passes. The byte strings at the end are
// malformed UTF-8: a stray byte, a cut sequence, an overlong form and a surrogate.
INSTANTIATE_TEST_SUITE_P(
    Names, AcceptedPlayerNameTest,
    testing::Values(NameCase{"Player 4711", true}, NameCase{"Player", true},
                    NameCase{"abcdefghijklm", true},    // 13
                    NameCase{"abcdefghijklmn", false},  // 14
                    NameCase{"", false}, NameCase{"Tom ", true}, NameCase{" Tom", false},
                    NameCase{"J\u00f6rg", false}, NameCase{"\u00a7Tom\u00a7", true},
                    // 13 characters but 26 bytes: length counts characters, not bytes.
                    NameCase{"\u00a7\u00a7\u00a7\u00a7\u00a7\u00a7\u00a7\u00a7\u00a7\u00a7"
                             "\u00a7\u00a7\u00a7",
                             true},
                    NameCase{"_!$%&()=?^- 09", false},  // 14, every allowed sign
                    NameCase{"_!$%&()=?^-09", true}, NameCase{"Tom.Jr", false}, NameCase{"Tom#1", false},
                    NameCase{"Tom\tX", false}, NameCase{"a+b", false}, NameCase{"Tom\U0001F600", false},
                    NameCase{"sx_", false}, NameCase{"SX_", false}, NameCase{"sX_", false},
                    NameCase{"SX_abc", true}, NameCase{"SX", true}, NameCase{"poop", false},
                    NameCase{"Mr poop 2", false}, NameCase{"Tom\xff", false}, NameCase{"\xc3", false},
                    NameCase{"\xc0\xaf", false}, NameCase{"\xed\xa0\x80", false}));

// A filter that is not ready or is null switches off the bad word rule alone, so a name is not
// refused merely because the filter has yet to load.
TEST(AcceptedPlayerName, SkipsTheBadWordRuleUntilTheFilterIsReady) {
  EXPECT_TRUE(IsAcceptedPlayerName("poop", &kNotReady));
  EXPECT_TRUE(IsAcceptedPlayerName("poop", nullptr));
  // The other rules still hold.
  EXPECT_FALSE(IsAcceptedPlayerName(" poop", &kNotReady));
  EXPECT_FALSE(IsAcceptedPlayerName("sx_", nullptr));
}

// A character above U+FFFF takes two UTF-16 units, so "a" and one emoji give 3. Malformed input
// gives no value, which keeps it apart from the 0 of an empty string.
TEST(Utf16Length, CountsCharactersBeyondTheBasicPlaneTwice) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length("\u00a7\u00f6"), 2u);
  EXPECT_EQ(Utf16Length("\u20ac"), 1u);
  EXPECT_EQ(Utf16Length("a\U0001F600"), 3u);
  EXPECT_EQ(Utf16Length("\xf0\x9f\x98"), std::nullopt);  // cut short
  EXPECT_EQ(Utf16Length("\xe0\x80\x80"), std::nullopt);  // overlong
}

class UploadablePlayerNameTest : public testing::TestWithParam<NameCase> {};

// The default name is refused only as the exact text Player; a lower-case p or a trailing blank
// makes it another name.
TEST_P(UploadablePlayerNameTest, RejectsTheDefaultAndWhatTheFieldWouldReject) {
  EXPECT_EQ(IsUploadablePlayerName(GetParam().name, &kReady), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, UploadablePlayerNameTest,
                         testing::Values(NameCase{"Player 4711", true}, NameCase{"Player", false},
                                         NameCase{"", false}, NameCase{"player", true},
                                         NameCase{"Player ", true}, NameCase{"sx_", false},
                                         NameCase{"SX_abc", true}, NameCase{"J\u00f6rg", false},
                                         NameCase{"poop", false}, NameCase{"Tom\xff", false},
                                         // Length and leading blank belong to the field only.
                                         NameCase{"abcdefghijklmnop", true}, NameCase{" Tom", true}));

TEST(UploadablePlayerName, SkipsTheBadWordRuleUntilTheFilterIsReady) {
  EXPECT_TRUE(IsUploadablePlayerName("poop", &kNotReady));
  // The default name is refused even without a filter, since that rule does not depend on one.
  EXPECT_FALSE(IsUploadablePlayerName("Player", nullptr));
}

}  // namespace
}  // namespace quenvale
