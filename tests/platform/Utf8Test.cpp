#include "platform/ui/Utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenvale {
namespace {

using ::testing::ElementsAreArray;

struct Utf8Case {
  const char* name;
  std::string text;
  std::vector<std::string> codePoints;  // the text split as the editing helpers see it
  bool wellFormed;
};

// The text split by CodePointLength, front to back.
std::vector<std::string> SplitForward(std::string_view text) {
  std::vector<std::string> pieces;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8::CodePointLength(text, pos);
    pieces.emplace_back(text.substr(pos, length));
    pos += length;
  }
  return pieces;
}

// The same split found by PreviousCodePointStart, back to front.
std::vector<std::string> SplitBackward(std::string_view text) {
  std::vector<std::string> pieces;
  for (std::size_t end = text.size(); end > 0;) {
    const std::size_t start = utf8::PreviousCodePointStart(text, end);
    pieces.insert(pieces.begin(), std::string(text.substr(start, end - start)));
    end = start;
  }
  return pieces;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, SplitsEveryByteIntoExactlyOneCodePoint) {
  const Utf8Case& c = GetParam();
  EXPECT_THAT(SplitForward(c.text), ElementsAreArray(c.codePoints));
  EXPECT_THAT(SplitBackward(c.text), ElementsAreArray(c.codePoints));
  EXPECT_EQ(utf8::CodePointCount(c.text), c.codePoints.size());
  EXPECT_EQ(utf8::Decode(c.text).has_value(), c.wellFormed);
  if (!c.codePoints.empty()) {
    EXPECT_EQ(utf8::Truncate(c.text, c.codePoints.size() - 1).size(),
              c.text.size() - c.codePoints.back().size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Test,
    ::testing::Values(Utf8Case{"Empty", "", {}, true}, Utf8Case{"Ascii", "ab", {"a", "b"}, true},
                      Utf8Case{"AllWidths", "é€😀", {"é", "€", "😀"}, true},
                      Utf8Case{"StrayLead", "a\xFF", {"a", "\xFF"}, false},
                      Utf8Case{"LoneContinuation", "\x80x", {"\x80", "x"}, false},
                      Utf8Case{"CutSequence", "\xE2\x82", {"\xE2", "\x82"}, false},
                      Utf8Case{"OverlongTwoBytes", "\xC0\x80", {"\xC0", "\x80"}, false},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\x80", {"\xE0", "\x80", "\x80"}, false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}, false},
                      Utf8Case{
                          "AboveLastCodePoint", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}, false}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf8Decode, GivesTheCodePoints) {
  EXPECT_EQ(utf8::Decode("a\xC3\xA9\xF0\x9F\x98\x80"), std::u32string(U"a\u00E9\U0001F600"));
}

}  // namespace
}  // namespace quenvale
