/*
 * Checks two static text helpers, the scheme test of SdlUrlOpener and the region clean-up of
 * SdlDevice, without creating either object. The URL cases run through one parameterised test
 * body, each pairing a text with the expected answer, while the region cases are plain comparisons
 * in which an empty string means that no country was found.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "frontend/sdl/SdlDevice.h"
#include "frontend/sdl/SdlUrlOpener.h"

namespace quenvale {
namespace {

struct UrlCase {
  const char* url;
  bool link;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of UrlCase;
// a failing case then shows its text instead of raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << '"' << c.url << '"';
}

class UrlSchemeTest : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlSchemeTest, OnlyTextsStartingWithASchemeAreLinks) {
  EXPECT_EQ(SdlUrlOpener::HasScheme(GetParam().url), GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(Urls, UrlSchemeTest,
                         testing::Values(UrlCase{"https://stellix.example/quenvale", true},
                                         UrlCase{"market://details?id=com.quenvale.game", true},
                                         UrlCase{"mailto:help@quenvale.example", true},
                                         UrlCase{"web+app:x", true}, UrlCase{"--help", false},
                                         UrlCase{"-x:y", false}, UrlCase{"://nothing", false},
                                         UrlCase{"no scheme", false}, UrlCase{"", false},
                                         UrlCase{"http://a b", false}, UrlCase{"1http://a", false}));

TEST(SdlDeviceTest, RegionIsTheLocaleCountryInUpperCase) {
  EXPECT_EQ(SdlDevice::NormaliseRegion("de"), "DE");
  EXPECT_EQ(SdlDevice::NormaliseRegion("US"), "US");
  EXPECT_EQ(SdlDevice::NormaliseRegion("419"), "");  // a numeric region names no country
  EXPECT_EQ(SdlDevice::NormaliseRegion(""), "");
  EXPECT_EQ(SdlDevice::NormaliseRegion(nullptr), "");
  // All letters, but four of them, so being alphabetic does not make a region.
  EXPECT_EQ(SdlDevice::NormaliseRegion("Hant"), "");
}

}  // namespace
}  // namespace quenvale
