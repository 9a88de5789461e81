/*
 * Checks how an Image turns its sprite and settings into a size and a drawn rectangle, and how
 * colours convert to and from hex text. The fixture builds one image in a 400 x 200 box; the tests
 * change its settings in turn and read the resulting rectangle. The colour test needs no scene.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include "UiTestFixture.h"

namespace quenvale {
namespace {

class ImageTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  ImageTest() {
    image = &Box("Flag", {100, 100}, {500, 300}).AddComponent<Image>(MakeSprite("flag", {320, 240}));
  }
  Image* image = nullptr;
};

TEST_F(ImageTest, NativeSizeIsTheSpritesPixelSize) {
  image->SetNativeSize();
  EXPECT_EQ(image->gameObject().rect.size, glm::vec2(320, 240));
  // Without a sprite the call must leave the size set above alone, not zero it.
  image->sprite = nullptr;
  image->SetNativeSize();  // nothing to size by
  EXPECT_EQ(image->gameObject().rect.size, glm::vec2(320, 240));
}

TEST_F(ImageTest, DrawnRectKeepsTheSpritesShapeAndFills) {
  EXPECT_EQ(image->DrawnRect().min, glm::vec2(100, 100));
  EXPECT_EQ(image->DrawnRect().max, glm::vec2(500, 300));

  image->preserveAspect = true;  // 4:3 in a 400 x 200 box: 266.7 x 200, centred
  const CanvasRect fitted = image->DrawnRect();
  EXPECT_NEAR(fitted.Size().x, 800.0f / 3.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fitted.Size().y, 200.0f);
  EXPECT_NEAR(fitted.Center().x, 300.0f, 1e-3f);

  image->preserveAspect = false;
  image->fillMethod = FillMethod::Horizontal;
  image->SetFillAmount(0.25f);
  // A quarter of the 400 wide box is 100, kept from the left edge, so the right edge lands at 100
  // + 100 = 200.
  EXPECT_FLOAT_EQ(image->DrawnRect().max.x, 200.0f);
  image->SetFillAmount(3.0f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-1.0f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
}

TEST(ColorTest, HexTextsConvertBothWays) {
  EXPECT_EQ(Color::FromHex("#D61FB2").ToHex(), "#D61FB2");
  EXPECT_EQ(Color::FromHex("#ff000080").ToHex(true), "#FF000080");
  EXPECT_FLOAT_EQ(Color::FromHex("#FFFFFF").a, 1.0f);
  // In order: empty, no leading #, five digits, seven digits, and letters that are not hex digits.
  for (const char* bad : {"", "D61FB2", "#D61FB", "#D61FB2F", "#GGGGGG"}) {
    EXPECT_FALSE(Color::TryFromHex(bad)) << bad;
    EXPECT_THROW(Color::FromHex(bad), std::invalid_argument) << bad;
  }
  // Lerp stops at its ends, as a fade whose timer runs past 1 must.
  EXPECT_EQ(Color::Lerp(Color::white, Color::black, 2.0f), Color::black);
  EXPECT_EQ(Color::Lerp(Color::white, Color::clear, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace quenvale
