/*
 * Checks generated pictures by their properties, such as size, seam, average colour and alpha,
 * without comparing them to stored images. Generate turns a name into an optional Pixels, empty
 * for a name it does not accept, so the tests that dereference the result directly depend on their
 * names being known. Channel, Alpha and Difference take the packed pixels apart for the colour
 * checks.
 */
#include "art/ProceduralArt.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

// Red sits in the top byte, then green, blue and alpha, so the shifts are 24, 16, 8 and 0:
// Channel(0x204060FF, 16) gives 0x40, which is 64.
int Channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFF);
}

int Alpha(std::uint32_t pixel) {
  return Channel(pixel, 0);
}

// Sum of the colour differences between two pixels.
int Difference(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  // Alpha's shift of 0 is left out, so pixels that differ in opacity alone give 0; the largest
  // possible sum is 3 * 255 = 765.
  for (int shift : {24, 16, 8})
    sum += std::abs(Channel(a, shift) - Channel(b, shift));
  return sum;
}

TEST(ProceduralArtTest, EveryNameMakesAPictureOfItsSize) {
  for (std::string_view name : ProceduralArt::Names()) {
    SCOPED_TRACE(std::string(name));
    const auto pixels = ProceduralArt::Generate(name);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_GT(pixels->width, 0);
    EXPECT_GT(pixels->height, 0);
    EXPECT_EQ(pixels->rgba.size(), static_cast<std::size_t>(pixels->width) * pixels->height);
  }
}

struct NameCase {
  const char* name;
  bool known;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class ProceduralArtNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ProceduralArtNameTest, ReadsOptionsOfRollPapersOnly) {
  EXPECT_EQ(ProceduralArt::Generate(GetParam().name).has_value(), GetParam().known);
}

// An empty pattern between two colons still lets a colour follow, and a colour may have six or
// eight hex digits. The refused names include a colour without its '#', one with the non-hex digit
// G, and options on "circle".
INSTANTIATE_TEST_SUITE_P(
    Names, ProceduralArtNameTest,
    testing::Values(NameCase{"roll-paper", true}, NameCase{"roll-paper:hearts", true},
                    NameCase{"roll-paper:dots:#FFF4F8:#E0407A", true}, NameCase{"roll-paper::#FFE0F0", true},
                    NameCase{"roll-paper:stars:#F0F4FF80", true}, NameCase{"roll-paper:zigzag", false},
                    NameCase{"roll-paper:dots:FFF4F8", false}, NameCase{"roll-paper:dots:#FFF4G8", false},
                    NameCase{"roll-paper:dots:#FFF:#000", false},
                    NameCase{"roll-paper:a:#FFFFFF:#FFFFFF:#FFFFFF", false}, NameCase{"circle:big", false},
                    NameCase{"", false}, NameCase{"toilet", false}));

TEST(ProceduralArtTest, RollPaperClosesWhereItWrapsAroundTheRoll) {
  for (const char* name :
       {"roll-paper", "roll-paper:dots", "roll-paper:hearts", "roll-paper:stars", "roll-paper:gold"}) {
    SCOPED_TRACE(name);
    const Pixels paper = *ProceduralArt::Generate(name);
    // The seam (last column next to the first) must look like any other pair of neighbouring columns.
    long seam = 0;
    long inside = 0;
    for (int y = 0; y < paper.height; ++y) {
      seam += Difference(paper.At(paper.width - 1, y), paper.At(0, y));
      inside += Difference(paper.At(paper.width / 2 - 1, y), paper.At(paper.width / 2, y));
    }
    // The 4 per row keeps the limit above zero when the two middle columns are equal: with inside
    // at 0 and 100 rows, the seam may still add up to 400.
    EXPECT_LE(seam, inside * 2 + paper.height * 4);
  }
}

TEST(ProceduralArtTest, PaperTakesItsColourFromTheName) {
  const std::uint32_t white = ProceduralArt::AverageColor(*ProceduralArt::Generate("roll-paper"));
  const std::uint32_t pink = ProceduralArt::AverageColor(*ProceduralArt::Generate("roll-paper::#FF80C0"));
  EXPECT_GT(Channel(white, 8), 220);  // blue: a near-white paper
  EXPECT_GT(Channel(pink, 24), 200);
  // The requested green is 0x80 = 128, so the average may drift up by at most 21.
  EXPECT_LT(Channel(pink, 16), 150);
  EXPECT_EQ(Alpha(pink), 255);
}

TEST(ProceduralArtTest, ShapesAreWhiteWithSoftTransparentEdges) {
  for (const char* name : {"circle", "soft-dot", "glow", "rounded-rect", "ring"}) {
    SCOPED_TRACE(name);
    const Pixels shape = *ProceduralArt::Generate(name);
    EXPECT_EQ(Alpha(shape.At(0, 0)), 0) << "corner";
    bool someSoftPixel = false;
    for (std::uint32_t pixel : shape.rgba) {
      if (Alpha(pixel) > 0) {
        EXPECT_EQ(pixel >> 8, 0xFFFFFFu) << "tintable shapes are white";
      }
      someSoftPixel = someSoftPixel || (Alpha(pixel) > 10 && Alpha(pixel) < 245);
    }
    EXPECT_TRUE(someSoftPixel) << "edges are anti-aliased";
  }
  const Pixels circle = ProceduralArt::Circle(64);
  EXPECT_EQ(Alpha(circle.At(32, 32)), 255);
}

TEST(ProceduralArtTest, RollEndShowsTheCoreRimAroundTheHole) {
  const Pixels end = ProceduralArt::RollEnd(200, 0.4f);
  // The centre is at 100 and 0.4 of the 100 px outer radius makes the hole, so x = 142 lies 2 px
  // beyond its edge.
  const std::uint32_t rim = end.At(100 + 42, 100);    // just outside the hole's radius (40 px)
  const std::uint32_t paper = end.At(100 + 75, 100);  // among the layers
  EXPECT_GT(Channel(rim, 24) - Channel(rim, 8), 40) << "cardboard is brown";
  EXPECT_LT(Channel(paper, 24) - Channel(paper, 8), 20) << "paper is near white";
}

TEST(ProceduralArtTest, AverageColorWeighsByAlpha) {
  Pixels pixels(2, 1);
  pixels.At(0, 0) = 0x204060FF;
  pixels.At(1, 0) = 0xFFFFFF00;  // invisible: does not count
  // The weights are 255 and 0, so the first colour must come back exactly.
  EXPECT_EQ(ProceduralArt::AverageColor(pixels), 0x204060FFu);
  EXPECT_EQ(ProceduralArt::AverageColor(Pixels(3, 3)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quenvale
