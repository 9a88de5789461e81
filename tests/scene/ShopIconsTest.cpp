// The shop's pictures: one icon of the icon set per item and skin, each its own, and the built scene shows
// them in their rows; the background pictures and roll papers exist and lie behind the world.

#include "scene/ShopIcons.h"

#include <fstream>
#include <set>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "platform/render/BackgroundLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "scene/GameAssets.h"
#include "scene/GameScene.h"
#include "scene/ShopView.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

using testing::GameFixture;

TEST(ShopIcons, EveryItemAndSkinHasItsOwnIconFromTheSet) {
  const GameAssets assets = GameAssets::Find();
  std::ifstream in(assets.iconSet);
  ASSERT_TRUE(in) << assets.iconSet;
  const nlohmann::json set = nlohmann::json::parse(in);
  // An alias counts as an icon too. The check for the "aliases" key comes first because operator[]
  // on a const json must not be given a missing key.
  auto exists = [&set](std::string_view name) {
    const std::string key(name);
    return set["icons"].contains(key) || (set.contains("aliases") && set["aliases"].contains(key));
  };
  // Shared by both tables, so an item and a skin may not use the same icon either.
  std::set<std::string_view> seen;
  for (std::span<const shop_icons::ShopIcon> table :
       {std::span<const shop_icons::ShopIcon>(shop_icons::kItems),
        std::span<const shop_icons::ShopIcon>(shop_icons::kSkins)}) {
    for (const shop_icons::ShopIcon& icon : table) {
      SCOPED_TRACE(std::string(icon.name));
      EXPECT_TRUE(exists(icon.name)) << "not in the icon set";
      // insert reports false for a name that is already in the set.
      EXPECT_TRUE(seen.insert(icon.name).second) << "used twice";
      // A tint has to fit in 24 bits; anything set in the top byte fails.
      EXPECT_LE(icon.tint, 0xFFFFFFu);
    }
  }
  // 41 items and 14 skins make 55 names. A row lost from a table or a name used twice lowers the
  // count.
  EXPECT_EQ(seen.size(), 41u + 14u);
  EXPECT_TRUE(exists(shop_icons::kUnknown.name));
  EXPECT_FALSE(seen.contains(shop_icons::kUnknown.name)) << "a hidden row must not look like a shown one";
}

// Starts a new game for each test.
class ShopScene : public ::testing::Test {
 protected:
  void SetUp() override { f.Start(); }
  // Asks the fixture each time and holds no reference, because a test below restarts the game
  // midway.
  GameManager& game() { return f.game(); }
  GameFixture f;
};

TEST_F(ShopScene, RowsShowTheirIconsAndHiddenRowsTheUnknownPicture) {
  // The view has no entries for the first two items and the first three skins: 41 - 2 = 39 and 14
  // - 3 = 11. Hence the shifted indices below, where item 2 is entry 0 and item 40 is entry 38,
  // and skin 3 is entry 0 and skin 13 is entry 10.
  ASSERT_EQ(ShopViewOf(game()).ShopIcons.size(), 39u);
  ASSERT_EQ(ShopViewOf(game()).ShopSkinsIcons.size(), 11u);
  for (int i = 2; i < 41; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ShopViewOf(game()).ShopIcons[i - 2]->sprite->pixelSource(),
              sprite_names::Icon(shop_icons::kItems[i].name));
    EXPECT_EQ(ShopViewOf(game()).ShopUnknownImages[i - 2]->sprite->pixelSource(),
              sprite_names::Icon(shop_icons::kUnknown.name));
  }
  for (int j = 3; j < 14; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(ShopViewOf(game()).ShopSkinsIcons[j - 3]->sprite->pixelSource(),
              sprite_names::Icon(shop_icons::kSkins[j].name));
  }
}

TEST_F(ShopScene, BackgroundsAndRollPapersAreDrawnInCodeAndLieBehindTheWorld) {
  ASSERT_EQ(game().BackgroundColorSprites.size(), 9u);
  std::set<std::uint32_t> colours;
  for (const SpriteRef& sprite : game().BackgroundColorSprites) {
    const std::string source = sprite->pixelSource();
    ASSERT_TRUE(source.starts_with(sprite_names::kArt)) << source;
    // A sprite's source is the art prefix followed by the picture's name; the generator takes the
    // name alone.
    const auto pixels = ProceduralArt::Generate(source.substr(sprite_names::kArt.size()));
    ASSERT_TRUE(pixels) << source;
    // The average colour serves as the fingerprint. This asks for more than different pixels: two
    // pictures with equal averages would fall together in the set and fail the count.
    colours.insert(ProceduralArt::AverageColor(*pixels));
  }
  EXPECT_EQ(colours.size(), 9u) << "nine different backgrounds";
  std::set<std::uint32_t> papers;
  for (const SpriteRef& sprite : game().ToiletPaperTextures) {
    const std::string source = sprite->pixelSource();
    const auto pixels = ProceduralArt::Generate(source.substr(sprite_names::kArt.size()));
    // Papers go the same way as the backgrounds: drawn by name, then told apart by average colour.
    ASSERT_TRUE(pixels) << source;
    papers.insert(ProceduralArt::AverageColor(*pixels));
  }
  EXPECT_EQ(papers.size(), 3u);
  // Both pictures of the cross-fade hang under one root that is drawn, and drawn behind the world.
  GameObject* root = game().BackgroundImages[0]->gameObject().parent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, game().BackgroundImages[1]->gameObject().parent());
  EXPECT_TRUE(root->activeInHierarchy());
  // The layer sits on the shared root, so it covers both pictures while one fades into the other.
  EXPECT_NE(root->GetComponent<BackgroundLayer>(), nullptr);
}

TEST_F(ShopScene, TheWheelAndADragScrollTheListWithoutBuyingARow) {
  // Enough paper to afford the first row, so that a stray press would really buy it. The restart
  // makes the game load the amount from the store.
  f.secure().SetString("TotalPaperCount", "1000000");
  f.Restart();
  ASSERT_TRUE(f.Press("SHOP"));
  f.Wait(0.5f);
  // Without this, buying nothing below would prove nothing, as the row might simply cost too much.
  ASSERT_TRUE(game().shop().NeededPapersForBuyItem(0) <= game().totalToiletPaperCount)
      << "the first row is for sale";
  GameObject& content = *game().ScrollRects[0]->content;
  const float start = content.rect.anchoredPosition.y;
  // The fixture's screen is the canvas's own size: canvas points are screen pixels. The pointer rests on
  // the first row, which could be bought.
  const glm::vec2 overList = ShopViewOf(game()).ShopItemBackgrounds[0]->gameObject().CanvasBox().Center();
  f.engine().input().SetPointer(overList);
  f.engine().input().Scroll(-3.0f);  // three steps down the list
  f.Frames(2);
  const float afterWheel = content.rect.anchoredPosition.y;
  EXPECT_GT(afterWheel, start + 50.0f) << "the content moves up: further rows come into view";
  // Lets the wheel's movement run out, so the next baseline is taken from a list at rest.
  f.Wait(1.0f);
  // A drag of a finger up the list scrolls further and buys nothing.
  const float beforeDrag = content.rect.anchoredPosition.y;
  const std::string paper = game().totalToiletPaperCount.ToString();
  glm::vec2 at = game().ScrollRects[0]->gameObject().CanvasBox().Center();
  f.Down(at);
  f.Frames(1);
  // Ten steps of 40 make a drag of 400 units, with a frame after each so that the UI sees a moving
  // finger and not one jump. The check below asks for only half that distance.
  for (int step = 0; step < 10; ++step) {
    at.y += 40.0f;
    f.engine().input().MoveFinger(0, at);
    f.Frames(1);
  }
  f.Up();
  f.Frames(2);
  EXPECT_GT(content.rect.anchoredPosition.y, beforeDrag + 200.0f);
  EXPECT_EQ(game().totalToiletPaperCount.ToString(), paper) << "a drag is not a press on a row";
  // The finger passes over several rows, so each item's level is checked. A level that was never
  // stored reads as 0.
  for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i)
    EXPECT_EQ(f.secure().GetInt("Item_" + std::to_string(i) + "_Level", 0), 0);
}

}  // namespace
}  // namespace quenvale
