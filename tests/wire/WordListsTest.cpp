// The shipped word lists against the ways names dodge them, and against every word of an English
// dictionary (Debian's wamerican, which the test command installs), each tried as a name: how many
// ordinary words the lists refuse, and which.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "wire/WordLists.h"

namespace quenvale {
namespace {

// The place where Debian's package puts the dictionary, one word to a line.
const std::filesystem::path kDictionary = "/usr/share/dict/american-english";
// The lists are an npm package below the source folder, so they may be absent. The tests that need
// them then skip and do not fail.
const std::filesystem::path kShippedLists =
    std::filesystem::path(QUENVALE_SOURCE_DIR) / "node_modules/naughty-words";

// One name and the verdict expected from the shipped lists: true where ContainsBadWord has to find
// something in it.
struct NameCase {
  const char* name;
  bool refused;
};

// Prints the name as a quoted, escaped string. Without it a failure would show the bytes of the
// struct, which hold only a pointer to the text.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.name));
}

// Shares one loaded set of lists among the rows, because GoogleTest builds a new fixture object
// for each row and loading there would read the files again each time. The rows only query the
// lists, so their order does not matter.
class ShippedLists : public ::testing::TestWithParam<NameCase> {
 protected:
  // Runs once before the first row. The number Load returns is not checked here: lists that are
  // not installed show up as a phrase count of zero, which the test itself looks at.
  static void SetUpTestSuite() {
    lists_ = new WordLists;
    lists_->Load(kShippedLists);
  }
  // Runs once after the last row. Clearing the pointer lets a repeated run in the same process set
  // up afresh.
  static void TearDownTestSuite() {
    delete lists_;
    lists_ = nullptr;
  }
  static WordLists* lists_;
};
// A static member that is not inline needs this one definition outside the class. It stays null
// until the suite's set-up has run.
WordLists* ShippedLists::lists_ = nullptr;

TEST_P(ShippedLists, SeeThroughTheWaysNamesDodgeThem) {
  // Without phrases no name would be refused, and the rows that expect a refusal would fail for a
  // reason that has nothing to do with matching.
  if (lists_->PhraseCount() == 0)
    GTEST_SKIP() << "word lists not installed (npm ci)";
  // Checks both directions with one comparison: a dodge that slips through fails, and so does an
  // ordinary name that is refused.
  EXPECT_EQ(lists_->ContainsBadWord(GetParam().name), GetParam().refused);
}

// Names that have to be refused stand against close neighbours that must not be. "Sh1t" reads 1 as
// i and "$h!t" reads $ as s and ! as i, yet "Cool!" passes. "a s s" is put together from single
// letters, while "As Is" is left alone. "Button", "Analyst" and "Grapefruit" contain a listed word
// in full and pass all the same, so finding the letters in a row is not enough for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Names, ShippedLists,
    ::testing::Values(
        // A listed word followed by a symbol, in another case, with digits and symbols for letters.
        NameCase{"shit\u00a7", true}, NameCase{"SHIT", true}, NameCase{"Sh1t", true}, NameCase{"$h!t", true},
        NameCase{"a$$hole", true}, NameCase{"4sshole", true}, NameCase{"b1tch", true},
        NameCase{"my ass!", true}, NameCase{"(ass)", true},
        // Repeated letters and spellings that sound the same.
        NameCase{"fuuuuck", true}, NameCase{"Shiiiit", true}, NameCase{"phuck", true}, NameCase{"fuk", true},
        // Glued to other words, or spaced out.
        NameCase{"BigShitHead", true}, NameCase{"xXfuckXx", true}, NameCase{"f u c k", true},
        NameCase{"f.u.c.k", true}, NameCase{"f_u_c_k", true}, NameCase{"s h i t 2", true},
        NameCase{"a s s", true}, NameCase{"mother fucker", true},
        // Ordinary names that hold a listed word, and ordinary names.
        NameCase{"Scunthorpe", false}, NameCase{"Button", false}, NameCase{"Cockpit", false},
        NameCase{"Classic", false}, NameCase{"Assassin", false}, NameCase{"Analyst", false},
        NameCase{"Grapefruit", false}, NameCase{"Spoon Fan", false}, NameCase{"Hello World", false},
        NameCase{"Player 4711", false}, NameCase{"Lee", false}, NameCase{"Cool!", false},
        NameCase{"As Is", false}));

// Every word of the dictionary the lists refuse: the listed words themselves and their forms, slurs, and
// the few ordinary words whose refusal the allowed words do not prevent.
const std::set<std::string> kRefused = {
    "Cu",
    "Cu's",
    "Dick",
    "Dick's",
    "FICA",
    "FICA's",
    "Hancock's",
    "Hitchcock's",
    "Hooker",
    "Hooker's",
    "Laocoon's",
    "Lolita",
    "Lolita's",
    "NSFW",
    "Nazi",
    "Nazi's",
    "Negro",
    "Negro's",
    "Negroes",
    "Negroid",
    "Negroid's",
    "Negroids",
    "Negros",
    "Negros's",
    "Playboy",
    "Playboy's",
    "Randi",
    "Randi's",
    "Satan",
    "Satan's",
    "Shi'ite",
    "Shi'ite's",
    "Sm",
    "Sm's",
    "Smuts",
    "Smuts's",
    "Viagra",
    "Viagra's",
    "anal",
    "anus",
    "anus's",
    "anuses",
    "asexual",
    "asexually",
    "ass",
    "ass's",
    "asshole",
    "asshole's",
    "assholes",
    "bareback",
    "bastard",
    "bastard's",
    "bastardize",
    "bastardized",
    "bastardizes",
    "bastardizing",
    "bastards",
    "bestiality",
    "bestiality's",
    "bimbo",
    "bimbo's",
    "bimbos",
    "bisexual",
    "bisexual's",
    "bisexuality",
    "bisexuality's",
    "bisexuals",
    "bitch",
    "bitch's",
    "bitched",
    "bitches",
    "bitchier",
    "bitchiest",
    "bitching",
    "bitchy",
    "bloodsucker",
    "bloodsucker's",
    "bloodsuckers",
    "bondage",
    "bondage's",
    "boner",
    "boner's",
    "boners",
    "boob",
    "boob's",
    "boobed",
    "boobies",
    "boobing",
    "boobs",
    "booby",
    "booby's",
    "bullshit",
    "bullshit's",
    "bullshits",
    "bullshitted",
    "bullshitting",
    "bunghole",
    "bunghole's",
    "bungholes",
    "butt",
    "butt's",
    "butting",
    "buttock",
    "buttock's",
    "buttocks",
    "butts",
    "clit",
    "clit's",
    "clitoral",
    "clitoris",
    "clitoris's",
    "clitorises",
    "clits",
    "cock",
    "cock's",
    "cockfight",
    "cockfight's",
    "cockfights",
    "cocks",
    "cocksucker",
    "cocksucker's",
    "cocksuckers",
    "coon",
    "coon's",
    "coons",
    "cu",
    "cum",
    "cumming",
    "cunnilingus",
    "cunnilingus's",
    "cunt",
    "cunt's",
    "cunts",
    "dick",
    "dick's",
    "dickey",
    "dickey's",
    "dickeys",
    "dickie",
    "dickie's",
    "dickies",
    "dicks",
    "dicky",
    "dicky's",
    "dike",
    "dike's",
    "diked",
    "dikes",
    "diking",
    "domination",
    "domination's",
    "ejaculation",
    "ejaculation's",
    "ejaculations",
    "erotic",
    "erotica",
    "erotica's",
    "erotically",
    "eroticism",
    "eroticism's",
    "erotics",
    "escort",
    "escort's",
    "escorted",
    "escorting",
    "escorts",
    "eunuch",
    "eunuch's",
    "eunuchs",
    "fag",
    "fag's",
    "faggot",
    "faggot's",
    "faggots",
    "fecal",
    "fellatio",
    "fellatio's",
    "fingering",
    "fingering's",
    "fingerings",
    "fuck",
    "fuck's",
    "fucked",
    "fucker",
    "fucker's",
    "fuckers",
    "fucking",
    "fucks",
    "genitals",
    "genitals's",
    "goddamn",
    "goddamned",
    "grope",
    "grope's",
    "groped",
    "gropes",
    "heterosexual",
    "heterosexual's",
    "heterosexuality",
    "heterosexuality's",
    "heterosexuals",
    "homosexual",
    "homosexual's",
    "homosexuality",
    "homosexuality's",
    "homosexuals",
    "hooker",
    "hooker's",
    "hookers",
    "horny",
    "humping",
    "incest",
    "incest's",
    "incestuous",
    "intercourse",
    "intercourse's",
    "kinky",
    "lovemaking",
    "lovemaking's",
    "masturbate",
    "masturbated",
    "masturbates",
    "masturbating",
    "masturbation",
    "masturbation's",
    "milf",
    "milf's",
    "milfs",
    "motherfucker",
    "motherfucker's",
    "motherfuckers",
    "motherfucking",
    "nigga",
    "nigga's",
    "niggas",
    "niggaz",
    "nigger",
    "nigger's",
    "niggers",
    "nipple",
    "nipple's",
    "nipples",
    "nude",
    "nude's",
    "nuder",
    "nudes",
    "nudest",
    "nudity",
    "nudity's",
    "nymphomania",
    "nymphomania's",
    "nymphomaniac",
    "nymphomaniac's",
    "nymphomaniacs",
    "orgasm",
    "orgasm's",
    "orgasmic",
    "orgasms",
    "orgy",
    "orgy's",
    "pantie's",
    "panties",
    "panty",
    "panty's",
    "pantyhose",
    "pantyhose's",
    "pegging",
    "penis",
    "penis's",
    "penises",
    "pis",
    "piss",
    "piss's",
    "pissing",
    "playboy",
    "playboy's",
    "playboys",
    "poppycock's",
    "porn",
    "porn's",
    "porno",
    "porno's",
    "pornographer",
    "pornographer's",
    "pornographers",
    "pornographic",
    "pornography",
    "pornography's",
    "pussy",
    "pussy's",
    "rape",
    "rape's",
    "raped",
    "rapes",
    "raping",
    "rapist",
    "rapist's",
    "rapists",
    "rectum",
    "rectum's",
    "rectums",
    "rimming",
    "sadism",
    "sadism's",
    "scat",
    "scat's",
    "scatological",
    "scats",
    "scatted",
    "scatting",
    "scumming",
    "semen",
    "semen's",
    "sex",
    "sex's",
    "sexual",
    "sexuality",
    "sexuality's",
    "sexually",
    "sexy",
    "shit",
    "shit's",
    "shits",
    "shittier",
    "shittiest",
    "shitting",
    "shitty",
    "shrimping",
    "skeet",
    "skeet's",
    "slut",
    "slut's",
    "sluts",
    "sluttish",
    "smut",
    "smut's",
    "smuts",
    "smuttier",
    "smuttiest",
    "smutty",
    "snatch",
    "snatch's",
    "snatched",
    "snatches",
    "snatching",
    "snowballing",
    "sodomy",
    "sodomy's",
    "spastic",
    "spastic's",
    "spastics",
    "spunk",
    "spunk's",
    "spunkier",
    "spunkiest",
    "spunky",
    "suck",
    "suck's",
    "sucked",
    "sucker",
    "sucker's",
    "suckered",
    "suckering",
    "suckers",
    "sucking",
    "suckling",
    "suckling's",
    "sucklings",
    "sucks",
    "swastika",
    "swastika's",
    "swastikas",
    "swinger",
    "swinger's",
    "swingers",
    "threesome",
    "threesome's",
    "threesomes",
    "tit",
    "tit's",
    "tits",
    "tittle's",
    "tittles",
    "topless",
    "transsexual",
    "transsexual's",
    "transsexuals",
    "twink",
    "twinks",
    "undressing",
    "vagina",
    "vagina's",
    "vaginae",
    "vaginal",
    "vibrator",
    "vibrator's",
    "vibrators",
    "voyeur",
    "voyeur's",
    "voyeurism",
    "voyeurism's",
    "voyeuristic",
    "voyeurs",
    "vulva",
    "vulva's",
    "vulvae",
    "vulvas",
    "wank",
    "wanked",
    "wanking",
    "wanks",
    "wetback",
    "wetback's",
    "wetbacks",
    "who're",
    "whore",
    "whore's",
    "whorehouse",
    "whorehouse's",
    "whorehouses",
    "whores",
    "xx",
    "xxx",
};

// An allowed word excuses only the listed word it covers, written as the allowed word writes it.
TEST(WordLists, AnAllowedWordExcusesOnlyWhatItCovers) {
  // Made-up words keep this test independent of the shipped lists, so it also runs where those are
  // not installed.
  WordLists lists;
  lists.Add("gnat");
  lists.Add("zonk");
  // The letters g-n-a-t lie inside this word, so the allowed word covers the listed one
  // completely.
  lists.Allow("bignate");
  lists.Allow("zonk");  // an allowed whole word
  // Allowed as well, yet it does not excuse "zoonk" in the table below.
  lists.Allow("zok");
  struct Case {
    const char* name;
    // "Big Nate" passes because case and blanks do not matter. In "bignategnat" the first gnat is
    // covered and the second is not, and "bignat" lacks the final e, so the allowed word is not
    // there to cover anything. "zoonk" matches the listed zonk only through its doubled o, a
    // spelling the allowed word does not have, and is refused. "zzzonk" ends in zonk exactly as
    // allowed and passes.
    bool refused;
  } cases[] = {{"bignate", false}, {"Big Nate", false}, {"bignategnat", true}, {"gnatbignate", true},
               {"bignat", true},   {"gnate", true},     {"zonk", false},       {"zok", false},
               {"zoonk", true},    {"zzzonk", false},   {"my zonk", false},    {"zonkgnat", true}};
  for (const Case& c : cases)
    EXPECT_EQ(lists.ContainsBadWord(c.name), c.refused) << c.name;
}

// Uses the dictionary as a measure of false alarms. It limits how many words are refused and also
// pins down which, so that a change to the lists or to the matching shows its effect word by word.
TEST(WordListsDictionary, RefusesAtMostHalfAPercentOfEnglishWordsAndExactlyTheListedOnes) {
  const std::filesystem::path lists =
      std::filesystem::path(QUENVALE_SOURCE_DIR) / "node_modules/naughty-words";
  // Lists that are not installed skip the test, but a missing dictionary below fails it, because
  // the test command is meant to install that one.
  if (!std::filesystem::exists(lists / "en.json"))
    GTEST_SKIP() << "word lists not installed (npm ci)";
  ASSERT_TRUE(std::filesystem::exists(kDictionary)) << "install wamerican: scripts/install-test-deps.sh";
  WordLists words;
  // Stops here if too little was loaded. Going on would only report a long row of words that are
  // no longer refused.
  ASSERT_GE(words.Load(lists), 28u);

  std::ifstream in(kDictionary);
  std::size_t tried = 0;
  // A sorted set, so the words in the messages below come out in a steady order and a repeated
  // word counts once.
  std::set<std::string> refused;
  // Each line is tried whole, apostrophe included, which is why kRefused holds forms such as
  // "ass's" beside the plain word.
  for (std::string word; std::getline(in, word);) {
    ++tried;
    if (words.ContainsBadWord(word))
      refused.insert(word);
  }
  // Guards the next check. With an empty dictionary both of its sides would be 0 and it would pass
  // without having tested a word.
  ASSERT_GT(tried, 100'000u);
  // Half a percent in whole numbers, without rounding: 104,000 words tried allow at most 520
  // refused, since 520 times 200 is 104,000.
  EXPECT_LE(refused.size() * 200, tried) << refused.size() << " of " << tried << " refused";

  // The two differences between the refused words and kRefused are collected as quoted words with
  // commas, the form in which kRefused is written, so they can be carried over to it directly.
  std::string unexpected, missing;
  for (const std::string& word : refused)
    if (!kRefused.contains(word))
      unexpected += "\"" + word + "\", ";
  // The reverse direction matters too: a word that is no longer refused may mean that the matching
  // has become too lax.
  for (const std::string& word : kRefused)
    if (!refused.contains(word))
      missing += "\"" + word + "\", ";
  // Both checks go on after a failure, so a single run shows the words to add and the words to
  // take out.
  EXPECT_EQ(unexpected, "") << "refused, not in the list";
  EXPECT_EQ(missing, "") << "in the list, no longer refused";
}

}  // namespace
}  // namespace quenvale
