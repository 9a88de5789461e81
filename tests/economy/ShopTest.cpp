/*
 * Presses shop rows in the real game scene, then reads the result back from the paper amount, the
 * secure store, the shop's own state and the texts, colours and pictures on screen. Items are
 * pressed by their index and skins by 10000 plus theirs, both through the same GameManager entry
 * point. Setting the paper redraws nothing, so cases that check colours rebuild the shop, buy
 * something or let time pass first. Cases about saved state save, restart the fixture and then
 * look at the rebuilt rows. The last groups need no scene: they use a bare Shop priced from the
 * built-in balance, and the ShopDatas tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "economy/Shop.h"
#include "economy/ShopDatas.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"
#include "platform/render/Material.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/ShopView.h"
#include "support/GameFixture.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale {
namespace {

using testing::GameFixture;

// Parsing text keeps a price such as 148.84 exact, where a double literal would already be rounded
// before the comparison.
BigRational Decimal(const char* text) {
  return BigRational::Parse(text);
}

// The real game scene on the built-in balance, with the paper and store keys a case needs.
class ShopTest : public ::testing::Test {
 protected:
  // googletest builds a new ShopTest for each case, so every case starts its own game and no
  // purchase carries over to the next.
  void SetUp() override { fixture.Start(); }

  GameManager& game() { return fixture.game(); }
  // Only assigns the amount. Row colours and the badge keep their old state until something
  // rebuilds the shop.
  void SetPaper(const BigRational& paper) { game().totalToiletPaperCount = paper; }
  // Goes past the on-screen button, so it works with the shop panel closed as well as open.
  void Press(int row) { game().OnShopButtonPressed(row); }
  // Reads the stored level, not one held in memory, so it also proves that a purchase was written.
  // An item never bought reads as 0.
  int Level(int item) { return fixture.secure().GetInt(keys::ItemLevel(item), 0); }
  const std::string& ItemText(const std::vector<Text*>& texts, int index) { return texts.at(index)->text(); }
  // The background list holds three entries per row and the first carries the row's colour: row 2
  // is entry 6. A row outside the list throws instead of reading stray memory.
  Color Face(int row) { return ShopViewOf(game()).ShopItemBackgrounds.at(3 * row)->color; }
  Color SkinFace(int skin) { return ShopViewOf(game()).ShopSkinsItemBackgrounds.at(3 * skin)->color; }
  // The highlight is found by position, as the third child of the row's background object, so
  // reordering those children in the scene breaks this helper.
  bool Highlight(int row) {
    return ShopViewOf(game()).ShopItemBackgrounds.at(3 * row)->gameObject().child(2).activeSelf();
  }

  GameFixture fixture;
};

TEST_F(ShopTest, AFreshGameShowsTwoRowsAndHidesTheRest) {
  EXPECT_EQ(ItemText(ShopViewOf(game()).ShopCostsTexts, 0), "10");
  EXPECT_EQ(ItemText(ShopViewOf(game()).ShopCostsTexts, 1), "100");
  EXPECT_EQ(ItemText(ShopViewOf(game()).ShopLevelTexts, 0), "0");
  EXPECT_EQ(ItemText(ShopViewOf(game()).ShopTpsTexts, 0), "1/s");
  // The lists start at different items. Levels and costs start at item 0, production at item 1,
  // names and pictures at item 2. Item 2 is therefore entry 2 of the costs, entry 1 of the
  // production texts and entry 0 of the names.
  for (int i = 2; i <= 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ItemText(ShopViewOf(game()).ShopLevelTexts, i), "???");
    EXPECT_EQ(ItemText(ShopViewOf(game()).ShopCostsTexts, i), "???");
    EXPECT_EQ(ItemText(ShopViewOf(game()).ShopTpsTexts, i - 1), "???");
    EXPECT_EQ(ItemText(ShopViewOf(game()).ShopNamesTexts, i - 2), "?????");
    EXPECT_TRUE(ShopViewOf(game()).ShopUnknownImages[i - 2]->gameObject().activeSelf());
    EXPECT_FALSE(ShopViewOf(game()).ShopIcons[i - 2]->gameObject().activeSelf());
  }
  // With no item bought the index is -1, while the skin index already stands at 2 because skins 0
  // to 2 are free.
  EXPECT_EQ(game().shop().lastItemBuyed(), -1);
  EXPECT_EQ(game().shop().lastUpgradeBuyed(), 2);
  // Skins 3 and 4 are in reach of the three free ones; 5 on stay hidden.
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsNamesTexts[0]->text(), "Sapphire Blue");
  // The skin lists start at skin 3, so entry 1 is skin 4 and entry 2 is skin 5, the first one out
  // of reach.
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsNamesTexts[1]->text(), "Stellix TP Roll");
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsNamesTexts[2]->text(), "?????");
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsCostsTexts[0]->text(), "1 Million");
}

TEST_F(ShopTest, TenTapsBuyTheDoubleTapAndTheNextTapAddsTwo) {
  for (int i = 0; i < 10; ++i)
    fixture.TapRoll();
  // Ten taps at one paper each give exactly the first price of item 0, so the purchase below has
  // to leave zero.
  ASSERT_EQ(game().totalToiletPaperCount, 10);
  // Counted after the taps, so that only the pulse of the purchase itself is measured.
  const std::size_t haptics = fixture.haptics.played.size();
  Press(0);
  EXPECT_EQ(game().totalToiletPaperCount, 0);
  EXPECT_EQ(Level(0), 1);
  EXPECT_EQ(game().paperPerPlayerClick, 2);
  EXPECT_EQ(game().increaseTextString, "2");
  ASSERT_EQ(fixture.haptics.played.size(), haptics + 1);
  EXPECT_EQ(fixture.haptics.played.back(), HapticType::Medium);
  EXPECT_EQ(game().TextTotalToiletPaperCounter->text(), "0");
  fixture.TapRoll();
  EXPECT_EQ(game().totalToiletPaperCount, 2);
  // Buying item 0 uncovers item 2.
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[0]->text(), "Stellix");
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[1]->text(), "?????");
}

TEST_F(ShopTest, HelperHandPricesAreExact) {
  SetPaper(BigRational(100000));
  // Each level multiplies the price by 1.22: 100, then 122, then 148.84.
  const std::vector<BigRational> paid = {BigRational(100), BigRational(122), Decimal("148.84")};
  BigRational rest(100000);
  for (const BigRational& price : paid) {
    // The price is asked for before the press, because the press raises the level it depends on.
    EXPECT_EQ(game().shop().ItemPrice(1, Level(1)), price);
    Press(1);
    rest -= price;
    EXPECT_EQ(game().totalToiletPaperCount, rest);
  }
  EXPECT_EQ(rest, Decimal("99629.16"));
  EXPECT_EQ(Level(1), 3);
  EXPECT_EQ(game().handClickerCount, 3);
  // The counter shows 99629.16 without its fraction, while the store must keep the full value or
  // the next purchase would start from a wrong amount.
  EXPECT_EQ(game().TextTotalToiletPaperCounter->text(), "99,629");
  EXPECT_EQ(fixture.secure().GetString(keys::TotalPaperCount, ""), "99629.16");
  // The fourth price is 148.84 * 1.22 = 181.5848, formatted here with the same flags the shop must
  // use.
  EXPECT_EQ(ShopViewOf(game()).ShopCostsTexts[1]->text(),
            MyUtils::Format(Decimal("181.5848"), false, true, true));
}

TEST_F(ShopTest, PriceTextsFollowTheDisplayFormat) {
  // Levels 0 to 3 of the helper hand: 100, 122, 148.84, 181.5848, each in the price format.
  SetPaper(BigRational(100000));
  // The row shows whole numbers, 149 for 148.84 and 182 for 181.5848, although the amount taken is
  // the exact fraction.
  const std::vector<std::string> expected = {"100", "122", "149", "182"};
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    // Read before the press of the same pass, so entry n is the price shown at level n.
    EXPECT_EQ(ShopViewOf(game()).ShopCostsTexts[1]->text(), expected[level]);
    Press(1);
  }
}

TEST_F(ShopTest, DoubleTapPricesPastTheTableGrowByTheIncrease) {
  // The price at level 99, the last one before doubling takes over: level 100 costs twice this and
  // level 101 four times. The step from 10 to 1500 at the start shows that the early levels do not
  // follow that rule.
  const BigRational last = Decimal("117141980211331049437079804357010563");
  const struct {
    int level;
    BigRational price;
  } cases[] = {{0, BigRational(10)}, {1, BigRational(1500)}, {99, last}, {100, last * 2}, {101, last * 4}};
  for (const auto& c : cases)
    EXPECT_EQ(game().shop().ItemPrice(0, c.level), c.price) << c.level;
}

TEST_F(ShopTest, BuyingUncoversTheNextTwoRows) {
  SetPaper(Decimal("1000000000"));
  Press(1);
  EXPECT_EQ(game().shop().lastItemBuyed(), 1);
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[0]->text(), "Stellix");
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[1]->text(), "Prepper");
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[2]->text(), "?????");
  EXPECT_TRUE(ShopViewOf(game()).ShopIcons[0]->gameObject().activeSelf());
  EXPECT_TRUE(ShopViewOf(game()).ShopIcons[1]->gameObject().activeSelf());
  EXPECT_FALSE(ShopViewOf(game()).ShopIcons[2]->gameObject().activeSelf());
  // Item 2 is skipped on purpose. The rows uncovered depend on the highest item bought, not on how
  // many were bought: item 3 gives names up to item 5.
  Press(3);
  EXPECT_EQ(game().shop().lastItemBuyed(), 3);
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[3]->text(), "TP Factory");  // item 5
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[4]->text(), "?????");       // item 6
  EXPECT_EQ(game().additionalBoostersPerSecond, 22);
}

TEST_F(ShopTest, RefusedPressesChangeNothing) {
  SetPaper(BigRational(50));
  // 50 paper would pay for item 0 at 10 but not for item 1 at 100. The cases cover different
  // reasons to refuse: hidden, too dear, already active, and row 41, one past the last item.
  const struct {
    const char* what;
    int row;
  } cases[] = {{"hidden item", 5},
               {"unaffordable item", 1},
               {"hidden skin", 10006},
               {"unaffordable skin", 10003},
               {"active background", 10000},
               {"active roll", 10001},
               {"active background objects", 10002},
               {"past the end", 41}};
  const std::size_t haptics = fixture.haptics.played.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Press(c.row);
    EXPECT_EQ(game().totalToiletPaperCount, 50);
    EXPECT_EQ(fixture.haptics.played.size(), haptics);
  }
  // Every level is read, not only those of the pressed rows, so a press that landed on the wrong
  // item is caught too.
  for (int i = 0; i < 41; ++i)
    EXPECT_EQ(Level(i), 0);
  EXPECT_EQ(fixture.secure().GetInt(keys::SkinUnlocked(3), 0), 0);
  // Each refused press counts exactly once, including the active skins and the row past the end.
  EXPECT_EQ(game().shop().shopRefusals(), static_cast<int>(std::size(cases)));
  EXPECT_EQ(game().shop().shopPurchases(), 0);
}

// Before consent is answered Init has not run: no amounts are loaded and no row is priced, so a press
// (the driver's "shop" reaches the rows with the panel closed) must neither buy nor write over the save.
TEST(ShopBeforeInit, APressBuysNothingAndTheSavedPaperStays) {
  testing::GameFixture::Options options;
  options.consented = false;
  testing::GameFixture fixture(options);
  // Fills the store before the game starts, so there is a saved amount that a careless write could
  // destroy.
  fixture.beforeStart = [](SecureStore& secure, PlainStore&) {
    secure.SetString(keys::TotalPaperCount, "42");
    secure.SetString(keys::OverallPaperCount, "42");
  };
  fixture.Start();
  // Stops the case if the game did initialise, since the presses below would then take the
  // ordinary path and prove nothing about this one.
  ASSERT_FALSE(fixture.game().initialized);
  // Two items and one skin, so that both the item path and the skin path are tried.
  for (int row : {0, 1, 10003}) {
    fixture.game().OnShopButtonPressed(row);
    EXPECT_EQ(fixture.game().shop().shopPurchases(), 0) << row;
  }
  EXPECT_EQ(fixture.secure().GetString(keys::TotalPaperCount), "42");
  EXPECT_EQ(fixture.secure().GetInt(keys::ItemLevel(0), 0), 0);
}

TEST_F(ShopTest, RowsColourByAffordabilityAndSelection) {
  SetPaper(BigRational(50));
  // Recolours the rows for the new amount. In the colour list, entry 0 is dim, entry 2 available
  // and entry 4 selected.
  game().InitShop();
  EXPECT_EQ(Face(0), ShopViewOf(game()).ShopItemsColors[2]);  // 10: available
  EXPECT_TRUE(Highlight(0));
  EXPECT_EQ(Face(1), ShopViewOf(game()).ShopItemsColors[0]);  // 100: dim
  EXPECT_FALSE(Highlight(1));
  EXPECT_EQ(SkinFace(0), ShopViewOf(game()).ShopItemsColors[4]);  // the active free skins are selected
  EXPECT_EQ(SkinFace(3), ShopViewOf(game()).ShopItemsColors[0]);  // too dear
  EXPECT_EQ(ShopViewOf(game()).SkinArrowOrLockImages[0]->sprite, ShopViewOf(game()).ArrowOrLockSprites[1]);
}

// Prices past level 1 are fractions (1.22^L); a high level's numerator and denominator run to well over a
// thousand digits. A row is available exactly when the paper reaches the price, even when paper and price
// share their integer part.
TEST_F(ShopTest, FractionalPricesAreAffordableExactlyFromTheirValue) {
  // Exactly the first two prices, 100 + 122, so both presses succeed and item 1 stands at level 2
  // with the price 148.84.
  SetPaper(BigRational(222));
  Press(1);
  Press(1);  // 100 + 122
  ASSERT_EQ(game().shop().NeededPapersForBuyItem(1), Decimal("148.84"));
  // The level is written straight to the store, as 700 real purchases would be needed otherwise;
  // the restart makes the game load it.
  fixture.secure().SetInt(keys::ItemLevel(2), 700);
  game().SaveGameState();
  fixture.Restart();
  const BigRational late = game().shop().ItemPrice(2, 700);
  // Without a fractional part the huge cases below would no longer test what they are meant to.
  ASSERT_FALSE(late.IsInteger());
  // The price is so large that a double, with its 15 to 17 significant digits, could not tell it
  // from the price plus or minus 10^-60. Only an exact comparison gets all three huge cases right.
  const BigRational hair = BigRational::Pow(BigRational(10), -60);

  const struct {
    const char* what;
    int row;
    BigRational paper;
    bool available;
  } cases[] = {{"just short, same integer part", 1, Decimal("148.83"), false},
               {"exactly the price", 1, Decimal("148.84"), true},
               {"a little more", 1, Decimal("148.85"), true},
               {"the integer part only", 1, BigRational(148), false},
               {"a huge price, a hair short", 2, late - hair, false},
               {"a huge price, exactly", 2, late, true},
               {"a huge price, a hair more", 2, late + hair, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPaper(c.paper);
    game().InitShop();
    EXPECT_EQ(Face(c.row), ShopViewOf(game()).ShopItemsColors[c.available ? 2 : 0]);
    EXPECT_EQ(Highlight(c.row), c.available);
  }
  // The price depends on the level alone, so the rebuilds with different amounts must leave it as
  // it was.
  EXPECT_EQ(game().shop().NeededPapersForBuyItem(2), late);
}

TEST_F(ShopTest, SkinsAreBoughtOnceThenSelected) {
  SetPaper(Decimal("3000000"));
  Press(10004);  // "Stellix TP Roll": the roll's texture changes at once
  // Skin 4 costs one million of the three. This amount must still be there after the later return
  // to the plain roll.
  EXPECT_EQ(game().totalToiletPaperCount, 2000000);
  EXPECT_EQ(fixture.secure().GetInt(keys::SkinUnlocked(4), 0), 1);
  // Rolls have their own numbering: skin 1 is roll 0 and skin 4 is roll 1. The unlocked flag above
  // is stored under the skin number instead.
  EXPECT_EQ(fixture.secure().GetInt(keys::Active_ToiletPaper_Index, 0), 1);
  EXPECT_EQ(game().ToiletPaperMaterial->mainTexture(), game().ToiletPaperTextures[1]);
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsCostsTexts[1]->text(), "Selected") << "bought and worn";
  EXPECT_EQ(ShopViewOf(game()).DefaultSkinsCostsTexts[1]->text(), "Select") << "the plain roll, owned";
  EXPECT_EQ(SkinFace(1), ShopViewOf(game()).ShopItemsColors[2]) << "owned, not greyed like a locked skin";
  EXPECT_EQ(ShopViewOf(game()).SkinArrowOrLockImages[1]->sprite, ShopViewOf(game()).ArrowOrLockSprites[0]);
  EXPECT_EQ(ShopViewOf(game()).SkinArrowOrLockImages[1]->color, ShopViewOf(game()).SkinShopArrowGreen);
  EXPECT_EQ(SkinFace(4), ShopViewOf(game()).ShopItemsColors[4]);
  // Skins 5 and 6 came into reach; the first skin icon is uncovered.
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsNamesTexts[2]->text(), "Background Feathers");
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsNamesTexts[3]->text(), "Bright Red");
  EXPECT_TRUE(ShopViewOf(game()).ShopSkinsIcons[0]->gameObject().activeSelf());

  // Back to the plain roll, free, even when its flag was lost (a damaged value reads as 0).
  fixture.secure().SetInt(keys::SkinUnlocked(1), 0);
  game().SaveGameState();
  fixture.Restart();
  Press(10001);
  EXPECT_EQ(game().totalToiletPaperCount, 2000000);
  // The fallback is 1 while 0 is expected, so a missing key fails here instead of passing as the
  // plain roll.
  EXPECT_EQ(fixture.secure().GetInt(keys::Active_ToiletPaper_Index, 1), 0);
  EXPECT_EQ(SkinFace(4), ShopViewOf(game()).ShopItemsColors[2]) << "owned, not active: selectable";
  EXPECT_EQ(ShopViewOf(game()).ShopSkinsCostsTexts[1]->text(), "Select");
  EXPECT_EQ(ShopViewOf(game()).DefaultSkinsCostsTexts[1]->text(), "Selected");
  EXPECT_EQ(SkinFace(1), ShopViewOf(game()).ShopItemsColors[4]);
  EXPECT_EQ(game().ToiletPaperMaterial->mainTexture(), game().ToiletPaperTextures[0]);
}

// Buying the skins in order uncovers the pictures of skins 3 to 11 up to the last one bought; skins 12 and
// 13, which that uncovering never reaches, never show the unknown picture, bought or not, nor after a
// restart.
TEST_F(ShopTest, ABoughtSkinNeverShowsTheUnknownPicture) {
  // Finds the picture by its name under the skin's background. A child that does not exist counts
  // as not shown.
  auto shown = [this](int skin, const char* picture) {
    const GameObject* found =
        ShopViewOf(game()).ShopSkinsItemBackgrounds.at(3 * skin)->gameObject().Find(picture);
    return found && found->activeSelf();
  };
  auto expectPictures = [&](int lastBought) {
    for (int j = 3; j < GameManager::SHOP_SKIN_COUNT; ++j) {
      SCOPED_TRACE(j);
      // With skin 5 as the last bought, 3 to 5 show their icon, 6 to 11 the unknown picture, and
      // 12 and 13 their icon.
      const bool unknown = j <= 11 && j > lastBought;
      EXPECT_EQ(shown(j, "Unknown"), unknown);
      EXPECT_EQ(shown(j, "Icon"), !unknown);
    }
  };
  // Before any purchase the last owned skin is 2, so all of 3 to 11 are still unknown.
  expectPictures(2);
  SetPaper(Decimal("1000000000000000000000000000000000000000"));
  // The order matters: a skin is in reach only up to two past the last one bought, so a press far
  // ahead would be refused.
  for (int skin = 3; skin < GameManager::SHOP_SKIN_COUNT; ++skin) {
    SCOPED_TRACE(skin);
    Press(10000 + skin);
    // Ends the case at the first failed purchase, because the later skins and their pictures
    // depend on it.
    ASSERT_EQ(fixture.secure().GetInt(keys::SkinUnlocked(skin), 0), 1);
    EXPECT_EQ(ShopViewOf(game()).ShopSkinsCostsTexts[skin - 3]->text(), "Selected") << "bought is worn";
    expectPictures(skin);
  }
  game().SaveGameState();
  fixture.Restart();
  expectPictures(13);
}

TEST_F(ShopTest, RebuildAfterRestartRecreatesOneHandPerLevel) {
  SetPaper(BigRational(1000));
  Press(1);
  Press(1);
  game().SaveGameState();
  fixture.Restart();
  // Two purchases leave item 1 at level 2, and the restarted game has to arrive at two hands from
  // the saved state.
  EXPECT_EQ(game().handClickerCount, 2);
  EXPECT_EQ(game().shop().lastItemBuyed(), 1);
  EXPECT_EQ(ShopViewOf(game()).ShopNamesTexts[1]->text(), "Prepper");
}

class ShopScreenTest : public ShopTest {
 protected:
  // The image that is not at sibling index 0 lies in front. Closing the shop with a new background
  // swaps the two, so the answer must be asked for again after that.
  Image* Front() {
    GameObject& first = game().BackgroundImages[0]->gameObject();
    return first.siblingIndex() != 0 ? game().BackgroundImages[0] : game().BackgroundImages[1];
  }
};

TEST_F(ShopScreenTest, ABoughtBackgroundFadesInAboutOnePointOneSecondsAfterClosing) {
  SetPaper(Decimal("2000000"));
  ASSERT_TRUE(fixture.Press("SHOP"));
  Press(10003);  // "Sapphire Blue"
  // A purchase only sets the next index; the current one follows when the shop closes.
  EXPECT_EQ(game().shop().nextActiveColorIndex(), 1);
  EXPECT_EQ(game().shop().currentActiveColorIndex(), 0);
  fixture.Wait(0.5f);
  EXPECT_EQ(Front()->sprite, game().BackgroundColorSprites[0]);  // nothing changes while the shop is open
  ASSERT_TRUE(fixture.Press("SHOP_EXIT"));
  // Fetched after closing, when the images have already changed places, and kept so that the same
  // image is watched through the whole fade.
  Image* fading = Front();
  EXPECT_EQ(fading->sprite, game().BackgroundColorSprites[1]);
  EXPECT_EQ(game().shop().currentActiveColorIndex(), 1);
  fixture.Wait(0.5f);
  // Half a second into an even fade of 1.1 seconds the alpha is about 0.45. At 1.0 second it is
  // about 0.91, still short of full, and at 1.2 seconds the fade is over.
  EXPECT_GT(fading->color.a, 0.3f);
  EXPECT_LT(fading->color.a, 0.7f);
  fixture.Wait(0.5f);
  EXPECT_LT(fading->color.a, 1.0f);
  fixture.Wait(0.2f);
  EXPECT_EQ(fading->color, Color::white);
}

TEST_F(ShopScreenTest, TwoBackgroundsChosenBeforeClosingFadeOnlyToTheLast) {
  SetPaper(Decimal("600000000000"));
  for (int skin : {3, 5})  // reach "Bright Red" (6) through the unlocks before it
    Press(10000 + skin);
  ASSERT_TRUE(fixture.Press("SHOP"));
  // Skin 3 is background 1 and skin 6 is background 2. The later choice replaces the pending one,
  // so background 1 is never shown.
  Press(10003);
  Press(10006);
  EXPECT_EQ(game().shop().nextActiveColorIndex(), 2);
  // The names give the places before closing; the close below brings the back image to the front.
  Image* back = game().BackgroundImages[0];
  Image* front = game().BackgroundImages[1];
  ASSERT_TRUE(fixture.Press("SHOP_EXIT"));
  EXPECT_EQ(Front(), back);  // exactly one image changed places
  EXPECT_EQ(back->sprite, game().BackgroundColorSprites[2]);
  // The old image keeps background 0, so the fade runs straight from 0 to 2.
  EXPECT_EQ(front->sprite, game().BackgroundColorSprites[0]);
  fixture.Wait(1.5f);
  EXPECT_EQ(back->color, Color::white);
  // Closing again with nothing new chosen starts no fade.
  ASSERT_TRUE(fixture.Press("SHOP"));
  ASSERT_TRUE(fixture.Press("SHOP_EXIT"));
  EXPECT_EQ(Front(), back);
  EXPECT_EQ(back->color, Color::white);
}

TEST_F(ShopScreenTest, TheBadgeShowsWithTheShopClosedOnceTheCheapestPriceIsReached) {
  ASSERT_FALSE(game().TheShop->activeSelf());
  EXPECT_FALSE(ShopViewOf(game()).ShopAttention->activeSelf());
  // Nine taps give 9 paper, one short of the cheapest price of 10; the tenth tap reaches it.
  for (int i = 0; i < 9; ++i)
    fixture.TapRoll();
  EXPECT_FALSE(ShopViewOf(game()).ShopAttention->activeSelf());
  fixture.TapRoll();
  EXPECT_TRUE(ShopViewOf(game()).ShopAttention->activeSelf());
  // Only a rebuild that finds nothing affordable hides it.
  Press(0);
  // The purchase takes the paper back to 0 while the next prices are 1500 and 100, so nothing is
  // affordable.
  EXPECT_FALSE(ShopViewOf(game()).ShopAttention->activeSelf());
}

TEST_F(ShopScreenTest, AnOpenShopMarksANewlyAffordableRowWithinAThirdOfASecond) {
  ASSERT_TRUE(fixture.Press("SHOP"));
  fixture.Wait(0.3f);
  EXPECT_EQ(Face(0), ShopViewOf(game()).ShopItemsColors[0]);
  // Set directly and without a rebuild, so the open shop has to notice the change by itself. The
  // wait of 0.4 seconds is a little longer than its check interval.
  game().totalToiletPaperCount = BigRational(10);
  fixture.Wait(0.4f);
  EXPECT_EQ(Face(0), ShopViewOf(game()).ShopItemsColors[2]);
  EXPECT_TRUE(game().shop().AlreadyCheckedBuyItem(0));
}

TEST_F(ShopScreenTest, TabsSwitchListsAndKeepTheGuardWhenAlreadyShown) {
  ASSERT_TRUE(fixture.Press("SHOP"));
  EXPECT_TRUE(game().ScrollRects[0]->gameObject().activeSelf());
  EXPECT_FALSE(game().ScrollRects[1]->gameObject().activeSelf());
  ASSERT_TRUE(fixture.Press("UPGRADES"));
  // A press on the tab already shown leaves buttonPressed set; the real switch to the other tab
  // clears it.
  EXPECT_TRUE(game().buttonPressed);
  ASSERT_TRUE(fixture.Press("SKINS"));
  EXPECT_FALSE(game().buttonPressed);
  EXPECT_FALSE(game().currentShopUpgradesActive);
  EXPECT_FALSE(game().ScrollRects[0]->gameObject().activeSelf());
  EXPECT_TRUE(game().ScrollRects[1]->gameObject().activeSelf());
  // Entry 1 of the button colours marks the tab in use and entry 0 the other one.
  EXPECT_EQ(game().SkinsButtonImage->color, game().ButtonColors[1]);
  EXPECT_EQ(game().UpgradesButtonImage->color, game().ButtonColors[0]);
}

// The shop on its own, without a scene or a store: prices, availability and texts come from the balance
// and the paper alone.
TEST(ShopWithoutAScreen, PricesAvailabilityAndTextsOfAFreshGame) {
  Shop shop;
  // Prices have to be applied before the first rebuild, which takes only the paper and one more
  // number and reads everything else from the shop.
  shop.ApplyPrices(*ReadBalanceResponse(BuiltInBalanceText()));
  const struct {
    const char* paper;
    ShopRowState tapPower;
    ShopRowState hand;
    bool badge;
  } cases[] = {{"9", ShopRowState::Dim, ShopRowState::Dim, false},
               {"10", ShopRowState::Available, ShopRowState::Dim, true},
               {"100", ShopRowState::Available, ShopRowState::Available, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    // The same shop is rebuilt with rising amounts, so each pass also shows that nothing is left
    // over from the one before.
    const ShopRows& rows = shop.Rebuild(Decimal(c.paper), BigRational(1));
    EXPECT_EQ(rows.items[0].state, c.tapPower);
    EXPECT_EQ(rows.items[1].state, c.hand);
    EXPECT_EQ(rows.badge, c.badge);
    EXPECT_EQ(rows.items[0].price, "10");
    EXPECT_EQ(rows.items[1].price, "100");
    EXPECT_EQ(shop.ProductionText(1), "1/s");
    EXPECT_EQ(rows.items[2].price, "???");
    EXPECT_EQ(rows.items[2].name, "?????");
    EXPECT_EQ(rows.lastItemBuyed, -1);
  }
  // This is the cheapest next price, not the cheapest one still out of reach: it stays 10 although
  // the last rebuild had 100 paper.
  EXPECT_EQ(shop.nextNeededPapersForBuySomething(), 10);
  EXPECT_EQ(shop.PaperPerTap(), 1);
  EXPECT_EQ(shop.IncreaseText(), "1");
  // Without a store nothing is for sale, and the paper stays.
  BigRational paper(1000);
  // 1000 paper covers the price of 10, so this refusal comes from the empty store argument and not
  // from the amount.
  EXPECT_FALSE(shop.BuyItem(0, paper, {}));
  EXPECT_FALSE(shop.BuyOrSelectSkin(3, paper, {}));
  EXPECT_EQ(paper, 1000);
}

TEST(BackgroundIndex, MapsSkinsAndBackgroundNumbersBothWays) {
  const struct {
    int skin;
    int background;
  } cases[] = {{0, 0}, {3, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}, {12, 8}};
  // The flag picks the direction: true goes from skin to background, false goes back. From skin 6
  // on the background is the skin minus 4. The skins left out, such as the rolls 4 and 13, are not
  // backgrounds.
  for (const auto& c : cases) {
    EXPECT_EQ(ShopDatas::GetBackgroundIndex(c.skin, true), c.background) << c.skin;
    EXPECT_EQ(ShopDatas::GetBackgroundIndex(c.background, false), c.skin) << c.background;
  }
}

// Checks the first and last item and the last skin: a name added or dropped before them would
// shift the last entries and give rows the wrong label.
TEST(ShopDatasTest, NamesTheFortyOneItemsAndFourteenSkins) {
  EXPECT_EQ(ShopDatas::ITEM_NAMES[0], "Double Tap Power");
  EXPECT_EQ(ShopDatas::ITEM_NAMES[2], "Stellix");
  EXPECT_EQ(ShopDatas::ITEM_NAMES[40], "Game Hack");
  EXPECT_EQ(ShopDatas::SKIN_ITEM_NAMES[3], "Sapphire Blue");
  EXPECT_EQ(ShopDatas::SKIN_ITEM_NAMES[13], "Golden TP Roll");
}

}  // namespace
}  // namespace quenvale
