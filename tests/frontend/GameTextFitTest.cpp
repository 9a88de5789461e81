// The game's texts measured with the fonts the window draws them in: what must hold on one line does.

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "frontend/sdl/SdlFonts.h"
#include "platform/render/CanvasSize.h"
#include "platform/ui/Text.h"
#include "scene/StartupNotice.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

TEST(GameTextFit, EveryStartupNoticeHoldsOnOneLineInsideTheScreen) {
  GameFixture::Options options;
  options.screen = {540.0f, 960.0f};  // the window's own size
  GameFixture f(options);
  // Bytes that are no database: the game starts with the notice of a damaged save.
  std::ofstream(f.folder() / "preferences.db", std::ios::binary) << std::string(4096, '\x5a');
  f.Start();
  std::unique_ptr<SdlFonts> fonts;
  try {
    fonts = std::make_unique<SdlFonts>(f.services().assets.regularFont, f.services().assets.boldFont);
  } catch (const SdlError& e) {
    GTEST_SKIP() << "the game's fonts are not here: " << e.what();
  }
  f.engine().SetService<ITextMeasurer>(fonts.get());

  Text& text = *f.game().refs().counters.NoticeText;
  ASSERT_TRUE(text.gameObject().activeInHierarchy());
  EXPECT_EQ(text.text(), kDamagedSaveNotice);
  const CanvasRect panel = f.Find("StartupNotice")->CanvasBox();
  const float canvasWidth = kCanvasReferenceSize.x;
  EXPECT_GE(panel.min.x, 0.02f * canvasWidth) << "a margin on the left";
  EXPECT_LE(panel.max.x, 0.98f * canvasWidth) << "and on the right";
  EXPECT_GE(panel.min.y, f.game().refs().counters.TextTotalToiletPaperCounter->gameObject().CanvasBox().max.y)
      << "above the counter";
  for (const char* notice : {kDamagedSaveNotice, kUnreadableSaveNotice}) {
    SCOPED_TRACE(notice);
    text.SetText(notice);
    const TextLayout& layout = text.layout();
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_LE(layout.size.x, text.gameObject().rect.size.x);
    const CanvasRect drawn = text.ToCanvas(layout.lines.at(0).rect);
    EXPECT_GE(drawn.min.x, panel.min.x);
    EXPECT_LE(drawn.max.x, panel.max.x);
  }
  f.engine().SetService<ITextMeasurer>(nullptr);
}

}  // namespace
}  // namespace quenvale
