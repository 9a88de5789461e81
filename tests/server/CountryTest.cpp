/*
 * Pins the country table and the lookups built on it. Codes and names sit in two parallel lists,
 * so one index serves both, with 187 countries followed by a single UNKNOWN entry. The first tests
 * check that table, the next go from a country code to a position in a list of flag names and from
 * a flag name back to a code. The last ones build the flag list from picture folders and, where
 * the pictures are installed, take each country both ways. The last place in a flag list is the
 * fallback for a country without a flag.
 */
#include "wire/Country.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "server/FlagCatalog.h"

namespace quenvale {
namespace {

TEST(CountryTable, HoldsTheStoredCountriesThenUnknown) {
  const auto& codes = Country::CountryCodes();
  const auto& names = Country::CountryNames();
  // ASSERT ends the test on a wrong size, because the fixed indexes below would read past a
  // shorter list. The countries fill indexes 0 to 186 and UNKNOWN takes 187.
  ASSERT_EQ(codes.size(), 188u);
  ASSERT_EQ(names.size(), 188u);
  EXPECT_GE(codes.capacity(), 239u);
  EXPECT_EQ(names.front(), "Afghanistan");
  EXPECT_EQ(codes.front(), "AF");
  EXPECT_EQ(names[186], "Zimbabwe");
  EXPECT_EQ(codes[186], "ZW");
  EXPECT_EQ(names.back(), "UNKNOWN");
  EXPECT_EQ(codes.back(), "UNKNOWN");
  // Names with blanks survive the parse whole.
  EXPECT_EQ(Country::NameOfCode("CF"), "Central African Republic");
  EXPECT_EQ(Country::NameOfCode("AE"), "United Arab Emirates");

  // A set drops duplicates, so 187 distinct codes prove that none is stored twice. The loop bound
  // leaves out the last entry, UNKNOWN, which is not two letters long.
  std::set<std::string> distinct;
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    EXPECT_EQ(codes[i].size(), 2u) << codes[i];
    // std::isupper is undefined for negative values and a plain char may be signed, hence the
    // cast.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(codes[i][0])) &&
                std::isupper(static_cast<unsigned char>(codes[i][1])))
        << codes[i];
    distinct.insert(codes[i]);
  }
  EXPECT_EQ(distinct.size(), 187u);
}

// Sorting by the name South Korea would put the entry among the S names; the table keeps it among
// the K names, and this holds it there.
TEST(CountryTable, KeepsSouthKoreaBetweenKiribatiAndKuwait) {
  const int korea = Country::IndexOfCode("KR");
  EXPECT_EQ(Country::CountryCodes()[korea - 1], "KI");
  EXPECT_EQ(Country::CountryCodes()[korea + 1], "KW");
}

struct CodeCase {
  const char* code;
  int index;  // -1: not in the table
};

class IndexOfCodeTest : public testing::TestWithParam<CodeCase> {};

// The whole code has to match, case included: DE gives 57, while de and DEU give -1. UNKNOWN is a
// stored entry and so has a real index, 187.
TEST_P(IndexOfCodeTest, FindsExactCodesOnly) {
  EXPECT_EQ(Country::IndexOfCode(GetParam().code), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Codes, IndexOfCodeTest,
                         testing::Values(CodeCase{"AF", 0}, CodeCase{"DE", 57}, CodeCase{"ZW", 186},
                                         CodeCase{"UNKNOWN", 187}, CodeCase{"de", -1}, CodeCase{"XK", -1},
                                         CodeCase{"", -1}, CodeCase{"DEU", -1}, CodeCase{"null", -1}));

TEST(CountryTable, LocaleRegionDecidesTheFirstCountry) {
  EXPECT_EQ(Country::GetISOCode("DE"), "DE");
  EXPECT_EQ(Country::NameOfCode(Country::GetISOCode("DE")), "Germany");
  // Kosovo, a locale without a country, and a code outside the table all end up as the unknown entry.
  for (const char* region : {"XK", "", "null"}) {
    // The ISO code has to miss the table altogether; the text UNKNOWN would be found at 187 and
    // fail here.
    EXPECT_LT(Country::IndexOfCode(Country::GetISOCode(region)), 0) << region;
    EXPECT_EQ(Country::NameOfCode(region), "UNKNOWN") << region;
  }
}

// Flags in table order as the catalog makes them, plus a name that is no country and the unknown flag.
const std::vector<std::string> kFlags = {"germany", "Niger",    "Nigeria", "South Sudan",
                                         "Sudan",   "Atlantis", "UNKNOWN"};

struct FlagCase {
  const char* code;
  int flag;
};

class GetFlagIndexTest : public testing::TestWithParam<FlagCase> {};

// Case is ignored in flag names, so DE finds "germany" at 0. FR has no flag in the list and XX is
// no country; both get the last index, 6.
TEST_P(GetFlagIndexTest, PicksTheCountrysOwnFlagOrTheUnknownOne) {
  EXPECT_EQ(Country::GetFlagIndex(GetParam().code, kFlags), GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Codes, GetFlagIndexTest,
                         testing::Values(FlagCase{"DE", 0}, FlagCase{"NE", 1}, FlagCase{"NG", 2},
                                         FlagCase{"SS", 3}, FlagCase{"SD", 4}, FlagCase{"FR", 6},
                                         FlagCase{"UNKNOWN", 6}, FlagCase{"XX", 6}, FlagCase{"de", 6}));

// "Nigeria flag" also begins with Niger, so stopping at the first name with the right beginning
// would give NE index 0 instead of 1.
TEST(GetFlagIndex, DoesNotGiveNigeriasFlagToNigerWhateverTheOrder) {
  const std::vector<std::string> flags = {"Nigeria flag", "Niger flag", "UNKNOWN"};
  EXPECT_EQ(Country::GetFlagIndex("NE", flags), 1);
  EXPECT_EQ(Country::GetFlagIndex("NG", flags), 0);
}

TEST(GetFlagIndex, NeverPicksTheUnknownFlagForARealCountry) {
  // A last picture whose name happens to begin with a country name is still the unknown one.
  EXPECT_EQ(Country::GetFlagIndex("FR", {"Germany", "France"}), 1);
  EXPECT_EQ(Country::GetFlagIndex("DE", {"Germany"}), 0);
  // The fallback index is the list's size minus one, which is -1 for an empty list, so a caller
  // must check the sign before indexing.
  EXPECT_EQ(Country::GetFlagIndex("DE", {}), -1);
}

struct FlagNameCase {
  const char* flagName;
  std::optional<std::string> code;
};

class CountryCodeForFlagTest : public testing::TestWithParam<FlagNameCase> {};

// Text after the country name is allowed, as in GERMANY_320, but a shortened name such as German
// gives no code.
TEST_P(CountryCodeForFlagTest, FindsTheCountryTheFlagShows) {
  EXPECT_EQ(Country::CountryCodeForFlag(GetParam().flagName), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CountryCodeForFlagTest,
    testing::Values(FlagNameCase{"Germany", "DE"}, FlagNameCase{"GERMANY_320", "DE"},
                    FlagNameCase{"Niger", "NE"}, FlagNameCase{"Nigeria", "NG"},
                    FlagNameCase{"nigeria flag", "NG"}, FlagNameCase{"South Korea", "KR"},
                    FlagNameCase{"Sudan", "SD"}, FlagNameCase{"South Sudan", "SS"},
                    FlagNameCase{"Samoa", "WS"}, FlagNameCase{"American Samoa", "AS"},
                    FlagNameCase{"UNKNOWN", std::nullopt}, FlagNameCase{"Atlantis", std::nullopt},
                    FlagNameCase{"German", std::nullopt}, FlagNameCase{"", std::nullopt}));

TEST(FlagCatalog, ListsTheTableCountriesWithAPictureThenTheUnknownFlag) {
  const std::filesystem::path folder = std::filesystem::path(QUENVALE_TEST_DATA_DIR) / "flags";
  const std::vector<FlagPicture> pictures = FlagCatalog::Build(folder);
  // xk.png is no country of the table.
  ASSERT_EQ(FlagCatalog::Names(pictures),
            (std::vector<std::string>{"Germany", "Niger", "Nigeria", "UNKNOWN"}));
  EXPECT_EQ(pictures[0].file, folder / "de.png");
  EXPECT_EQ(pictures[2].file, folder / "ng.png");
  EXPECT_EQ(pictures.back().file, folder / "_generic.png");
}

TEST(FlagCatalog, KeepsTheUnknownFlagLastInAnEmptyFolder) {
  const std::vector<FlagPicture> pictures =
      FlagCatalog::Build(std::filesystem::path(QUENVALE_TEST_DATA_DIR) / "none");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].name, "UNKNOWN");
}

TEST(FlagCatalog, InstalledPicturesMapEveryCountryToItsOwnFlagAndBack) {
  if (!std::filesystem::exists(FlagCatalog::kDefaultFolder)) {
    GTEST_SKIP() << "flag pictures not installed";
  }
  const std::vector<FlagPicture> pictures = FlagCatalog::Build();
  const std::vector<std::string> names = FlagCatalog::Names(pictures);
  EXPECT_EQ(pictures.size(), 188u);
  EXPECT_TRUE(std::filesystem::exists(pictures.back().file));
  const auto& codes = Country::CountryCodes();
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    const int flag = Country::GetFlagIndex(codes[i], names);
    // Reaching the last index means the lookup fell back to the unknown flag, so a country's own
    // flag must lie before it.
    ASSERT_LT(flag, static_cast<int>(names.size()) - 1) << codes[i] << " has no picture";
    EXPECT_EQ(Country::CountryCodeForFlag(names[flag]), codes[i]);
  }
  EXPECT_EQ(Country::GetFlagIndex("UNKNOWN", names), static_cast<int>(names.size()) - 1);
}

}  // namespace
}  // namespace quenvale
