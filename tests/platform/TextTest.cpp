#include "platform/ui/Text.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Utf8.h"

namespace quenvale {
namespace {

using ::testing::ElementsAreArray;

// One unit of width per code point per unit of size; lines 1.5 x size high. Counts its calls.
class MonoMeasurer : public ITextMeasurer {
 public:
  float Width(std::string_view utf8, float size, bool) const override {
    ++calls;
    // Counting code points and not bytes makes "ééé" 30 wide at size 10, though it takes six
    // bytes. Bold is ignored, so tags do not shift positions.
    return size * static_cast<float>(utf8::CodePointCount(utf8));
  }
  float LineHeight(float size, bool) const override {
    ++calls;
    return 1.5f * size;
  }
  // Mutable because the interface's methods are const; the component tests compare this count to
  // tell a reused layout from a new one.
  mutable int calls = 0;
};

// The text of each line of a layout.
std::vector<std::string> LineTexts(const TextLayout& layout) {
  // Sized from the layout's lines and not from its glyphs, so a blank line, which has no glyphs,
  // still appears as an empty string.
  std::vector<std::string> lines(layout.lines.size());
  for (const GlyphRun& glyph : layout.glyphs)
    lines[glyph.line] += glyph.text;
  return lines;
}

TextLayoutSettings Settings(float width, bool wrap = true) {
  TextLayoutSettings settings;
  settings.boxSize = {width, 100.0f};
  settings.fontSize = 10.0f;  // 10 units a character, 15 a line
  settings.wrap = wrap;
  return settings;
}

struct WrapCase {
  const char* name;
  std::string text;
  float width;
  bool wrap;
  std::vector<std::string> lines;
};

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapTest, BreaksLinesAtTheBoxWidth) {
  const WrapCase& c = GetParam();
  const MonoMeasurer measurer;
  const TextLayout layout = LayOutText(ParseRichText(c.text), Settings(c.width, c.wrap), measurer);
  EXPECT_THAT(LineTexts(layout), ElementsAreArray(c.lines));
  // Blank lines take up height too, and a text without lines has height 0.
  EXPECT_FLOAT_EQ(layout.size.y, 15.0f * static_cast<float>(c.lines.size()));
}

// "hello world" is 110 wide: it fits a box of exactly 110, while at 60 only "hello" (50) stays on
// the first line. In "hi abcdefghij" at 40, one letter would still fit after "hi ", but a long
// word starts on a fresh line before it is split into fours. A tag inside a word is no place to
// break.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "hello world", 200, true, {"hello world"}},
        WrapCase{"FitsExactly", "hello world", 110, true, {"hello world"}},
        WrapCase{"BreaksBetweenWords", "hello world", 60, true, {"hello", "world"}},
        WrapCase{"SpacesAtTheBreakAreDropped", "one   two", 40, true, {"one", "two"}},
        WrapCase{"LeadingSpacesStay", "  lead", 200, true, {"  lead"}},
        WrapCase{"ExplicitNewlines", "a\r\nb\n\nc", 200, true, {"a", "b", "", "c"}},
        WrapCase{"TrailingNewlineMakesALine", "a\n", 200, true, {"a", ""}},
        WrapCase{"LongWordBreaksBetweenCharacters", "abcdefghij", 40, true, {"abcd", "efgh", "ij"}},
        WrapCase{"LongWordAfterAShortOne", "hi abcdefghij", 40, true, {"hi", "abcd", "efgh", "ij"}},
        WrapCase{"WordAcrossRunsStaysWhole", "<b>hel</b>lo world", 60, true, {"hello", "world"}},
        WrapCase{"MultiByteCharactersCountOnce", "ééé ééé", 40, true, {"ééé", "ééé"}},
        WrapCase{"NoWrapOverflows", "hello world", 60, false, {"hello world"}},
        WrapCase{"EmptyTextHasNoLines", "", 60, true, {}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

struct AlignCase {
  HorizontalAlign horizontal;
  VerticalAlign vertical;
  glm::vec2 min;  // of the one line "ab" (20 x 15) in a 100 x 100 box
};

// The free space is 80 across and 85 up. Left and bottom use none of it, centre and middle use
// half (40 and 42.5), right and top use all of it.
TEST(TextLayoutTest, AlignsLinesInTheBox) {
  const AlignCase cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, {0, 85}},
      {HorizontalAlign::Center, VerticalAlign::Middle, {40, 42.5f}},
      {HorizontalAlign::Right, VerticalAlign::Bottom, {80, 0}},
  };
  const MonoMeasurer measurer;
  for (const AlignCase& c : cases) {
    TextLayoutSettings settings = Settings(100);
    settings.horizontal = c.horizontal;
    settings.vertical = c.vertical;
    const TextLayout layout = LayOutText(ParseRichText("ab"), settings, measurer);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].rect.min.x, c.min.x);
    EXPECT_FLOAT_EQ(layout.glyphs[0].rect.min.y, c.min.y);
    EXPECT_FLOAT_EQ(layout.glyphs[0].rect.max.x, c.min.x + 20);
  }
}

// The largest run on a line sets its height, which the spacing then multiplies. After the closing
// tag "c" is back at size 10, giving 15 x 2 = 30.
TEST(TextLayoutTest, LineSpacingAndRunSizesSetLineHeights) {
  const MonoMeasurer measurer;
  TextLayoutSettings settings = Settings(500);
  settings.lineSpacing = 2.0f;
  const TextLayout layout = LayOutText(ParseRichText("a<size=20>b</size>\nc"), settings, measurer);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[0].rect.Size().y, 60.0f);  // the 20-size run: 30 x 2
  EXPECT_FLOAT_EQ(layout.lines[1].rect.Size().y, 30.0f);
  EXPECT_FLOAT_EQ(layout.size.x, 30.0f);  // "a" 10 + "b" 20
}

TEST(TextLayoutTest, LinkBoxesCoverTheirTextOnEachLine) {
  const MonoMeasurer measurer;
  // "see " (40) then the link "here now" wrapped at 80: "here" ends line 1, "now" starts line 2.
  const TextLayout layout =
      LayOutText(ParseRichText("see <link=a>here now</link> x"), Settings(80), measurer);
  // A link split by wrapping gets one box per line, so the space between its parts is not
  // clickable.
  ASSERT_EQ(layout.links.size(), 2u);
  EXPECT_EQ(layout.links[0].linkId, "a");
  EXPECT_FLOAT_EQ(layout.links[0].rect.min.x, 40.0f);
  EXPECT_FLOAT_EQ(layout.links[0].rect.max.x, 80.0f);
  EXPECT_FLOAT_EQ(layout.links[1].rect.min.x, 0.0f);
  EXPECT_FLOAT_EQ(layout.links[1].rect.max.x, 30.0f);
  // The first line spans y 85 to 100, so both points lie on it and only x decides.
  ASSERT_NE(layout.LinkAt({45.0f, 90.0f}), nullptr);
  EXPECT_EQ(layout.LinkAt({20.0f, 90.0f}), nullptr);  // "see"
}

// Four code points at size 10 come to 22, or 0.55 of the size each, and a line is 1.2 times the
// size. Without an engine the same fallback object is returned each time.
TEST(TextLayoutTest, DefaultMeasurerApproximatesByCodePoints) {
  const ApproximateTextMeasurer measurer;
  EXPECT_FLOAT_EQ(measurer.Width("abcé", 10.0f, false), 22.0f);
  EXPECT_FLOAT_EQ(measurer.LineHeight(10.0f, false), 12.0f);
  EXPECT_EQ(&TextMeasurerFor(nullptr), &TextMeasurerFor(nullptr));
}

class TextComponentTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  TextComponentTest() {
    engine.SetService<ITextMeasurer>(&measurer);
    GameObject& object = Box("Label", {100, 200}, {400, 300});
    text = &object.AddComponent<Text>();
    text->fontSize = 10.0f;
  }
  // The measurer member dies before the engine in the base class, so it is unregistered first;
  // otherwise the engine would keep a dangling pointer.
  ~TextComponentTest() override { engine.SetService<ITextMeasurer>(nullptr); }

  MonoMeasurer measurer;
  Text* text = nullptr;
};

TEST_F(TextComponentTest, SettingTheSameTextReusesTheLayout) {
  text->SetText("hello world");
  text->layout();
  const int afterFirst = measurer.calls;
  EXPECT_GT(afterFirst, 0);

  // Equal text must not discard the layout, or labels set anew every frame would be measured every
  // frame.
  text->SetText("hello world");
  text->layout();
  EXPECT_EQ(measurer.calls, afterFirst);

  text->SetText("hello there");
  text->layout();
  EXPECT_GT(measurer.calls, afterFirst);
}

TEST_F(TextComponentTest, LayoutFollowsSettingsAndBoxWidth) {
  text->SetText("hello world");
  EXPECT_EQ(text->layout().lines.size(), 1u);
  // Size, font size and the like are plain fields with no setter to announce a change, so layout()
  // itself has to notice that its cached result is out of date.
  text->gameObject().rect.size.x = 60.0f;
  EXPECT_EQ(text->layout().lines.size(), 2u);
  text->fontSize = 20.0f;  // "hello" no longer fits 60: characters break
  EXPECT_GT(text->layout().lines.size(), 2u);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 30.0f * static_cast<float>(text->layout().lines.size()));
}

TEST_F(TextComponentTest, RichTextOffShowsTagsAsWritten) {
  text->SetText("<b>x</b>");
  ASSERT_EQ(text->runs().size(), 1u);
  EXPECT_TRUE(text->runs()[0].bold);
  // Switching the flag without another SetText must parse the stored text again.
  text->richText = false;
  ASSERT_EQ(text->runs().size(), 1u);
  EXPECT_EQ(text->runs()[0].text, "<b>x</b>");
}

// Texts another player chose (names, rank texts) are shown with richText off: whatever tags they hold come
// out letter for letter, in the label's own style, and nothing in them becomes a link.
TEST_F(TextComponentTest, PlainTextLaysOutTagsLetterForLetter) {
  // The link case is 37 characters long, 370 wide, and would wrap in the fixture's box of 300.
  text->gameObject().rect.size.x = 2000.0f;  // one line for every case
  for (const std::string name : {"<color=#ff0000>x", "<b><i>bold</i></b>", "<size=90>big</size>",
                                 "<link=\"https://q.example\">here</link>", "<u>a</u> < b > c"}) {
    SCOPED_TRACE(name);
    // Laid out as markup first, which proves that the tags mean something and that the plain pass
    // does not reuse the rich layout.
    text->richText = true;
    text->SetText(name);
    ASSERT_NE(LineTexts(text->layout()), std::vector<std::string>{name});  // markup when rich

    text->richText = false;
    const TextLayout& layout = text->layout();
    EXPECT_THAT(LineTexts(layout), ElementsAreArray({name}));
    EXPECT_TRUE(layout.links.empty());
    // Tag characters count towards the width: the first case has 16 characters and is 160 wide.
    EXPECT_FLOAT_EQ(layout.size.x, 10.0f * static_cast<float>(utf8::CodePointCount(name)));
    for (const GlyphRun& glyph : layout.glyphs) {
      EXPECT_FALSE(glyph.bold);
      EXPECT_FLOAT_EQ(glyph.fontSize, 10.0f);
      ASSERT_LT(glyph.runIndex, text->runs().size());
      const TextRun& run = text->runs()[glyph.runIndex];
      // A run without a colour of its own falls back to the label's.
      EXPECT_EQ(run.color, std::nullopt);
      EXPECT_EQ(text->RunColor(run), text->color);
      EXPECT_FALSE(run.italic || run.underline);
    }
  }
}

TEST_F(TextComponentTest, FindsTheLinkUnderACanvasPointWhereverTheBoxIs) {
  text->SetText("see <link=\"https://q.example\">here</link>");
  // Box (100,200)-(400,300), top-left aligned: "here" covers x 140..180, y 285..300.
  EXPECT_EQ(text->FindLinkAt({150.0f, 290.0f}), std::optional<std::string>("https://q.example"));
  EXPECT_EQ(text->FindLinkAt({120.0f, 290.0f}), std::nullopt);
  EXPECT_EQ(text->FindLinkAt({150.0f, 250.0f}), std::nullopt);

  // Scaled twice as large around its bottom-left pivot (the line breaks stay): the link is now at
  // x 180..260, y 370..400.
  text->gameObject().rect.scale = {2.0f, 2.0f};
  // Undoing the scale around (100,200) maps this point to (25,45) in the box, below the text line.
  // The next one maps to (75,90), inside the link's 40..80 by 85..100.
  EXPECT_EQ(text->FindLinkAt({150.0f, 290.0f}), std::nullopt);
  EXPECT_EQ(text->FindLinkAt({250.0f, 380.0f}), std::optional<std::string>("https://q.example"));
}

TEST_F(TextComponentTest, TaggedColoursFadeWithTheLabel) {
  text->SetText("<color=#FF0000>r</color>w");
  text->color = Color(1, 1, 1, 0.5f);
  const std::vector<TextRun>& runs = text->runs();
  ASSERT_EQ(runs.size(), 2u);
  // The tag supplies red, green and blue, and the label's alpha of 0.5 still applies; an untagged
  // run takes the label's colour whole.
  EXPECT_EQ(text->RunColor(runs[0]), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(text->RunColor(runs[1]), Color(1, 1, 1, 0.5f));
}

// SetText resizes the box at once, without a call to layout(), and the widest line decides:
// "longer line" has 11 characters, so 110.
TEST_F(TextComponentTest, FitWidthSizesTheBoxToTheText) {
  text->fitWidth = true;
  text->SetText("twelve chars");
  EXPECT_FLOAT_EQ(text->gameObject().rect.size.x, 120.0f);
  text->SetText("a\nlonger line");
  EXPECT_FLOAT_EQ(text->gameObject().rect.size.x, 110.0f);
}

// The box keeps the text's full width and is scaled by 60 / 120 = 0.5 on both axes, so the text
// neither wraps nor distorts. The scale is worked out anew for each text and does not go above 1
// for the short one.
TEST_F(TextComponentTest, FitWidthShrinksATextWiderThanItsLimitAndOnlyThat) {
  text->fitWidth = true;
  text->fitMaxWidth = 60.0f;
  text->SetText("twelve chars");  // 120 wide: shown at half size
  EXPECT_FLOAT_EQ(text->gameObject().rect.size.x, 120.0f);
  EXPECT_FLOAT_EQ(text->gameObject().rect.scale.x, 0.5f);
  EXPECT_FLOAT_EQ(text->gameObject().rect.scale.y, 0.5f);
  EXPECT_FLOAT_EQ(text->gameObject().CanvasBox().Size().x, 60.0f);
  text->SetText("short");  // 50 wide: fits, full size again
  EXPECT_FLOAT_EQ(text->gameObject().rect.scale.x, 1.0f);
}

}  // namespace
}  // namespace quenvale
