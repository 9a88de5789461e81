/*
 * Checks the word filter against small sample lists, lists written to a temporary folder and, if
 * installed, the lists the game ships with. A filter starts out finding nothing. One successful
 * load, direct or in the background, makes it ready, and later loads leave its phrases alone. The
 * parameterised suite loads the samples afresh for each text, while the plain tests build their
 * own filter to control when and what it loads.
 */
#include "desktop/WordListProfanityFilter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <thread>

namespace quenvale {
namespace {

const std::filesystem::path kSampleLists = std::filesystem::path(QUENVALE_TEST_DATA_DIR) / "word-lists";

class SampleListsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(filter.Load(kSampleLists), 2u); }  // package.json is no list
  WordListProfanityFilter filter;
};

struct TextCase {
  const char* text;
  bool bad;
};

// Test names show the text with anything outside printable ASCII as \xNN, so they stay readable.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << '"';
  // Goes through a string_view, so the loop stops at the terminating zero and an empty text prints
  // as two quotes.
  for (const char ch : std::string_view(c.text)) {
    // char may be signed. Without the cast a byte such as 0xc3 could be negative, fail the range
    // test for the wrong reason and index before the digit string below. As unsigned it splits
    // into 0xc and 0x3 and prints as \xc3.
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

// Takes WithParamInterface rather than TestWithParam, because SampleListsTest already brings in
// testing::Test and a second copy of that base would be ambiguous.
class SampleListsMatchTest : public SampleListsTest, public testing::WithParamInterface<TextCase> {};

TEST_P(SampleListsMatchTest, MatchesWholeWordsAndPhrasesIgnoringCase) {
  EXPECT_EQ(filter.ContainsBadWord(GetParam().text), GetParam().bad) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SampleListsMatchTest,
    testing::Values(TextCase{"ass", true}, TextCase{"ASS", true}, TextCase{"my ass!", true},
                    TextCase{"Ass_Kicker", true}, TextCase{"(ass)", true}, TextCase{"class", false},
                    TextCase{"assassin", false}, TextCase{"ass2", false}, TextCase{"two girls", true},
                    TextCase{"Two  GIRLS", true}, TextCase{"two-girls", true}, TextCase{"twogirls", true},
                    TextCase{"two", false}, TextCase{"girls two", false}, TextCase{"s&m", true},
                    TextCase{"S M", true}, TextCase{"sm", false}, TextCase{"g spot", true},
                    TextCase{"arsch", true}, TextCase{"d\u00f6del", true}, TextCase{"\u00e4rsch", false},
                    TextCase{"arsch\u00f6", false}, TextCase{"", false}, TextCase{"Player 1234", false}));

TEST(WordListProfanityFilter, FindsNothingUntilLoaded) {
  WordListProfanityFilter filter;
  EXPECT_FALSE(filter.IsReady());
  EXPECT_FALSE(filter.ContainsBadWord("ass"));
}

TEST(WordListProfanityFilter, StaysNotReadyWithoutAnyList) {
  WordListProfanityFilter filter;
  // A folder that does not exist must yield a count of 0, not an exception.
  EXPECT_EQ(filter.Load(std::filesystem::path(QUENVALE_TEST_DATA_DIR) / "no-such-folder"), 0u);
  EXPECT_FALSE(filter.IsReady());
}

TEST(WordListProfanityFilter, SkipsFilesThatAreNoWordList) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "quenvale-word-lists-skip";
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before Load reads the folder.
  std::ofstream(dir / "broken.json") << "[\"ass\"";
  // One number among the strings disqualifies the whole file. The "ass" before it must not be
  // kept, which the last check shows.
  std::ofstream(dir / "mixed.json") << "[\"ass\", 3]";
  // The content is a valid list, so just the extension can keep this file out.
  std::ofstream(dir / "words.txt") << "[\"ass\"]";
  std::ofstream(dir / "ok.json") << "[\"zonk\"]";
  WordListProfanityFilter filter;
  EXPECT_EQ(filter.Load(dir), 1u);
  EXPECT_TRUE(filter.ContainsBadWord("zonk"));
  EXPECT_FALSE(filter.ContainsBadWord("ass"));
  std::filesystem::remove_all(dir);
}

TEST(WordListProfanityFilter, LoadsOnlyOnce) {
  WordListProfanityFilter filter;
  ASSERT_EQ(filter.Load(kSampleLists), 2u);
  const std::size_t phrases = filter.PhraseCount();
  // Here 0 means that no further list was taken, although the folder holds two.
  EXPECT_EQ(filter.Load(kSampleLists), 0u);
  filter.LoadInBackground(kSampleLists);
  EXPECT_EQ(filter.PhraseCount(), phrases);
}

TEST(WordListProfanityFilter, BecomesReadyAfterABackgroundLoad) {
  WordListProfanityFilter filter;
  filter.LoadInBackground(kSampleLists);
  // Only a guard against a hang: the load takes far less.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The loop ends on readiness or on the deadline, so the assertion after it is what tells the two
  // apart.
  while (!filter.IsReady() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(filter.IsReady());
  EXPECT_TRUE(filter.ContainsBadWord("ass"));
}

TEST(WordListProfanityFilter, ShippedListsCoverEveryLanguage) {
  const std::filesystem::path dir = std::filesystem::path(QUENVALE_SOURCE_DIR) / "node_modules/naughty-words";
  if (!std::filesystem::exists(dir / "en.json")) {
    GTEST_SKIP() << "word lists not installed (npm ci)";
  }
  WordListProfanityFilter filter;
  // A lower bound, so that a package with more languages still passes.
  EXPECT_GE(filter.Load(dir), 28u);
  for (const char* bad : {"FUCK", "Arschloch", "hurensohn", "kurwa", "Mr shit 2"}) {
    EXPECT_TRUE(filter.ContainsBadWord(bad)) << bad;
  }
  // "Scunthorpe" and "classic" contain listed words as parts of longer ones, which whole-word
  // matching must let through.
  for (const char* clean : {"Player 4711", "Hello World", "Scunthorpe", "classic"}) {
    EXPECT_FALSE(filter.ContainsBadWord(clean)) << clean;
  }
}

}  // namespace
}  // namespace quenvale
