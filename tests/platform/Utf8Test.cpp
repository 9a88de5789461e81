/*
 * Puts one table of texts through every way of walking UTF-8: split forward, split backward,
 * counted, decoded and truncated, with each answer held against the same expected pieces.
 * Splitting carries on through malformed text, where each bad byte becomes a piece of its own,
 * while decoding gives no value for the text as a whole. Two further tests pin the decoded values
 * and the quoting of text for a log line.
 */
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
  // The loop moves on by the length the helper reports, so a length of zero would never let it
  // end.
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
  // The end is exclusive and the next piece ends where this one starts: "ab" gives [1,2), then
  // [0,1). Inserting at the front restores reading order, so both splits compare with the same
  // list.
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
    // Keeping all but the last code point must drop exactly its bytes: "é€😀" has 2 + 3 + 4 = 9
    // bytes, and two code points leave 5. Empty text is left out because size() - 1 would wrap
    // round to a huge count.
    EXPECT_EQ(utf8::Truncate(c.text, c.codePoints.size() - 1).size(),
              c.text.size() - c.codePoints.back().size());
  }
}

// The surrogate row would decode to U+D800 and the last row to U+110000, one past the end of
// Unicode; the overlong rows spell zero in more bytes than it needs. The name becomes the test's
// suffix, so it must be unique and made of letters, digits or underscores.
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

TEST(Utf8QuotedForLog, KeepsAnyTextToOneSafeLine) {
  const std::string sixtyFive(65, 'x');
  // The quotes do not count towards maxBytes: 64 letters fit a limit of 64. "ab€" has 5 bytes, and
  // a limit of 4 falls inside the three-byte sign, so the cut moves back to "ab". Some literals
  // are broken before a "b" because a hex escape would take that letter as another digit.
  const struct {
    const char* what;
    std::string text;
    std::size_t maxBytes;
    std::string quoted;
  } cases[] = {
      {"plain", "12..5", 64, R"("12..5")"},
      {"empty", "", 64, R"("")"},
      {"well-formed letters stay", "caf\xC3\xA9 \xE2\x82\xAC", 64, "\"caf\xC3\xA9 \xE2\x82\xAC\""},
      {"line breaks and tabs", "a\nb\r\tc", 64, R"("a\nb\r\tc")"},
      {"quote and backslash", "say \"\\\"", 64, R"("say \"\\\"")"},
      {"other controls", std::string("a\0b\x1B[2J\x7F", 8), 64, R"("a\x00b\x1B[2J\x7F")"},
      {"a C1 control",
       "a\xC2\x85"
       "b",
       64, R"("a\xC2\x85b")"},
      {"line separator and a direction override",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xAE",
       64, R"("a\xE2\x80\xA8b\xE2\x80\xAE")"},
      {"malformed bytes", "a\xFF\xE2\x82z", 64, R"("a\xFF\xE2\x82z")"},
      {"exactly the limit", std::string(64, 'x'), 64, "\"" + std::string(64, 'x') + "\""},
      {"one byte over", sixtyFive, 64, "\"" + std::string(64, 'x') + "\"... (65 bytes)"},
      {"never cuts a letter in two", "ab\xE2\x82\xAC", 4, R"("ab"... (5 bytes))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8::QuotedForLog(c.text, c.maxBytes), c.quoted);
  }
}

}  // namespace
}  // namespace quenvale
