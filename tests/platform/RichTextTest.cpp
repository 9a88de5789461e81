/*
 * Runs a table of markup strings through ParseRichText and compares the resulting runs, field by
 * field, with expected ones built by R and the chained style methods. The table covers well-formed
 * tags, nesting and merging, and then malformed input, which has to come back as literal text. A
 * last test joins the runs again with PlainText.
 */
#include "platform/ui/RichText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

// A run written compactly for the table: colour as "#RRGGBBAA" or "" for none, size 0 for none.
struct Expected {
  std::string text;
  std::string color;
  bool bold = false;
  bool italic = false;
  float size = 0.0f;
  std::string link;
  bool underline = false;

  // Like the style methods after it, this returns a changed copy, so calls chain:
  // R("rb").Color("#FF0000FF").Bold() sets the text, then the colour, then the weight.
  Expected Color(std::string hex) const {
    return With([&](Expected& e) { e.color = hex; });
  }
  Expected Bold() const {
    return With([](Expected& e) { e.bold = true; });
  }
  Expected Italic() const {
    return With([](Expected& e) { e.italic = true; });
  }
  Expected Size(float size) const {
    return With([&](Expected& e) { e.size = size; });
  }
  Expected Link(std::string id) const {
    return With([&](Expected& e) { e.link = id; });
  }
  Expected Underline() const {
    return With([](Expected& e) { e.underline = true; });
  }

 private:
  template <class Fn>
  Expected With(Fn&& fn) const {
    Expected copy = *this;
    fn(copy);
    return copy;
  }
};

Expected R(std::string text) {
  Expected e;
  e.text = std::move(text);
  return e;
}

struct Case {
  const char* name;
  std::string input;
  std::vector<Expected> runs;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

class RichTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTest, ParsesIntoStyledRuns) {
  const Case& c = GetParam();
  const std::vector<TextRun> runs = ParseRichText(c.input);
  // This has to be an ASSERT: the loop below indexes c.runs by the position in runs, and would
  // read past its end if the parser gave more runs than expected.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const Expected& e = c.runs[i];
    EXPECT_EQ(runs[i].text, e.text);
    // ToHex(true) includes the alpha, so the table writes eight digits even where the markup has
    // six: #D61FB2 is expected as #D61FB2FF. A run without a colour compares as an empty string.
    EXPECT_EQ(runs[i].color ? runs[i].color->ToHex(true) : "", e.color);
    EXPECT_EQ(runs[i].bold, e.bold);
    EXPECT_EQ(runs[i].italic, e.italic);
    // A run without a size compares as 0, the value Expected starts with.
    EXPECT_EQ(runs[i].size.value_or(0.0f), e.size);
    EXPECT_EQ(runs[i].linkId, e.link);
    EXPECT_EQ(runs[i].underline, e.underline);
  }
}

// A rejected opening tag stays in the text, and its closing tag then has nothing to match, so it
// stays as well: the case with #GG0000 gives one unstyled run holding the whole input. The last
// argument turns each name into part of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        Case{"Empty", "", {}}, Case{"Plain", "plain text", {R("plain text")}},
        Case{"LetterCodeUnit", "1.000<color=#D61FB2> a</color>", {R("1.000"), R(" a").Color("#D61FB2FF")}},
        Case{"ColorWithAlpha", "<color=#ff000080>x</color>", {R("x").Color("#FF000080")}},
        Case{"QuotedColor", "<color=\"#00FF00\">x</color>", {R("x").Color("#00FF00FF")}},
        Case{"NestedColorsRestoreTheOuter",
             "<color=#FF0000>a<color=#00FF00>b</color>c</color>d",
             {R("a").Color("#FF0000FF"), R("b").Color("#00FF00FF"), R("c").Color("#FF0000FF"), R("d")}},
        Case{"BoldItalicUnderline",
             "<b>B</b> <i>I</i><u>U</u>",
             {R("B").Bold(), R(" "), R("I").Italic(), R("U").Underline()}},
        Case{"StylesCombine",
             "<color=#FF0000>r<b>rb</b></color>",
             {R("r").Color("#FF0000FF"), R("rb").Color("#FF0000FF").Bold()}},
        Case{"Size", "<size=50>big</size>n", {R("big").Size(50.0f), R("n")}},
        Case{"QuotedLink",
             "see <link=\"https://q.example/p?a=1\">here</link>.",
             {R("see "), R("here").Link("https://q.example/p?a=1"), R(".")}},
        Case{"BareLink", "<link=privacy>policy</link>", {R("policy").Link("privacy")}},
        Case{"TagNamesIgnoreCase", "<B>x</B>", {R("x").Bold()}},
        Case{"SameStyleRunsMerge", "<b>a</b><b>b</b>", {R("ab").Bold()}},
        Case{"EmptyTagsGiveNothing", "<b></b>", {}},
        Case{"UnclosedTagRunsToTheEnd", "a<b>bold", {R("a"), R("bold").Bold()}},
        Case{"UnknownTagIsText", "<foo>x</foo>", {R("<foo>x</foo>")}},
        Case{"BadColorIsText", "<color=#GG0000>x</color>", {R("<color=#GG0000>x</color>")}},
        Case{"ShortColorIsText", "<color=#FFF>x", {R("<color=#FFF>x")}},
        Case{"BadSizeIsText", "<size=big>x", {R("<size=big>x")}},
        Case{"EmptyLinkIsText", "<link=>x", {R("<link=>x")}},
        Case{"ValueOnBoldIsText", "<b=1>x", {R("<b=1>x")}},
        Case{"UnmatchedCloseIsText", "a</b>c", {R("a</b>c")}},
        Case{"LessThanWithoutTag", "a < b", {R("a < b")}},
        Case{"LessThanBeforeTag", "a <<b>x</b>", {R("a <"), R("x").Bold()}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The input parses into differently styled runs, and the blank between the two tags is a run of
// its own that must not get lost.
TEST(RichTextPlainTest, PlainTextDropsTheMarkupOnly) {
  EXPECT_EQ(PlainText(ParseRichText("1.000<color=#D61FB2> a</color> <b>x</b>")), "1.000 a x");
}

}  // namespace
}  // namespace quenvale
