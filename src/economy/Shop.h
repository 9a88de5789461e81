#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numbers/BigRational.h"

namespace quenvale {

class SecureStore;
struct BalanceResponse;

// How a shop row is tinted.
enum class ShopRowState { Dim = 0, Available = 1, Selected = 2 };

// What one rebuild shows in an item row. Rows 2 and up have a production text and a name.
struct ShopItemRow {
  ShopRowState state = ShopRowState::Dim;
  std::string_view level;
  std::string_view price;
  std::string_view production;
  std::string_view name;
};

// What one rebuild shows in a skin row: the name belongs to the priced skins (3 and up); the price is
// "Select" or "Selected" for an owned skin, the price (or "???") for the others.
struct ShopSkinRow {
  ShopRowState state = ShopRowState::Dim;
  bool unlocked = false;
  std::string_view price;
  std::string_view name;
};

// Every row of one rebuild. The texts stay valid until the next rebuild or a new balance.
struct ShopRows {
  static constexpr int kItems = 41;
  static constexpr int kSkins = 14;
  std::array<ShopItemRow, kItems> items;
  std::array<ShopSkinRow, kSkins> skins;
  // Item icons 0 up to this (at most 38) replace their unknown pictures; so do skin icons 0 up to this
  // less 3 (at most 8) once it reaches 3.
  int lastItemBuyed = -1;
  int lastUpgradeBuyed = -1;
  bool badge = false;
};

// The screen the shop's rows are written to; the scene supplies it, a test may leave it out.
class IShopView {
 public:
  virtual ~IShopView() = default;
  virtual void ShowRows(const ShopRows& rows) = 0;
  // The helper hand's production text, which only a new balance changes.
  virtual void ShowHandProduction(std::string_view text) = 0;
  // The badge on the main screen's shop button.
  virtual void ShowBadge(bool shown) = 0;
  virtual bool BadgeShown() const = 0;
};

// The three kinds of skin and what the store keeps for the chosen one.
enum class SkinCategory { Background, Roll, BackgroundObjects };

// A skin chosen in the shop: its category, the value stored for it, and whether it was paid for now.
struct SkinChoice {
  SkinCategory category = SkinCategory::Background;
  int value = 0;
  bool paid = false;
};

// The looks the store keeps: the background colour (0 to 8), the falling objects (0 or 1) and the roll
// texture (0 to 2).
struct StoredLooks {
  int background = 0;
  int backgroundObjects = 0;
  int roll = 0;
};

// The shop: the prices of the applied balance, the levels and skins bought, what each row shows and the
// purchases. It knows nothing of the screen; a rebuild gives the rows for a view to write.
class Shop {
 public:
  static constexpr int SHOP_ITEM_COUNT = ShopRows::kItems;
  static constexpr int SHOP_SKIN_COUNT = ShopRows::kSkins;
  static constexpr int PRICED_SKIN_COUNT = 11;
  // Skin rows pass this plus their index to the shop's press handler.
  static constexpr int FIRST_SKIN_BUTTON = 10000;
  static constexpr float SHOP_UPDATE_INTERVALL = 0.33f;

  // The store every level, unlock and choice is read from and written to (null: nothing is for sale).
  void Attach(SecureStore* store) { store_ = store; }

  // --- prices ------------------------------------------------------------------------------------------
  // Takes the prices and productions of a balance that passed its checks, and forgets every row's price.
  void ApplyPrices(const BalanceResponse& balance);
  // The current price of shop item 0 to 40 at a level (taken as 0 to kMaxShopLevel).
  BigRational ItemPrice(int item, int level) const;
  // The production per second of one level of item 1 to 40.
  const BigRational& ItemProduction(int item) const { return ShopCPSs[item - 1]; }
  // The production text of item 1 to 40: one level's production per second.
  std::string ProductionText(int item) const;
  // The balance's price rules: the growth of every level's price, that of the tap power past its table, and
  // the tap power's table.
  const BigRational& PerLevelCostsMultiplicator() const { return Per_Level_Costs_Multiplicator; }
  const BigRational& DoubleTapPowerIncrease() const { return Double_Tap_Power_Increase; }
  const std::vector<BigRational>& DoubleTapCosts() const { return cost_double_tap; }
  // Forgets every row's price and texts: the next rebuild reprices every row.
  void ForgetShopPrices();

  // --- progress ----------------------------------------------------------------------------------------
  int Level(int item) const { return shopLevels[item]; }
  const std::array<int, SHOP_ITEM_COUNT>& Levels() const { return shopLevels; }
  // The level the store now holds for an item, so the next rebuild reprices its row.
  void TakeStoredLevel(int item, int level) { shopLevels[item] = level; }
  // Whatever else wrote the levels, unlocks or choices (the data-version migration): read them again.
  void ForgetStoredProgress() { shopProgressLoaded_ = false; }
  int lastItemBuyed() const { return lastItemBuyed_; }
  int lastUpgradeBuyed() const { return lastUpgradeBuyed_; }
  const BigRational& nextNeededPapersForBuySomething() const { return nextNeededPapersForBuySomething_; }
  const BigRational& NeededPapersForBuyItem(int item) const { return neededPapersForBuyItems[item]; }
  // The hint step has seen item's price within reach since it last went out of reach.
  bool AlreadyCheckedBuyItem(int item) const { return alreadyCheckedBuyItems[item]; }
  int shopPurchases() const { return shopPurchases_; }
  int shopRefusals() const { return shopRefusals_; }

  // --- the rebuild -------------------------------------------------------------------------------------
  // Recomputes every row for the paper the player has and the booster multiplier in force.
  const ShopRows& Rebuild(const BigRational& paper, const BigRational& multiplicator);
  // What the last rebuild found: the paper per tap (2 to the tap-power level), the floating amount of a
  // tap under the multiplier, and the production per second of every item bought.
  const BigRational& PaperPerTap() const { return paperPerTap_; }
  const std::string& IncreaseText() const { return increaseText_; }
  const BigRational& Production() const { return shopProductionSum_; }

  // --- the hint step -----------------------------------------------------------------------------------
  // Advances the hint timer; true when the open shop has something newly affordable and wants a rebuild.
  bool UpdateShopHints(float dt, bool panelOpen, const BigRational& paper);
  // True when the badge is due: the paper reaches the cheapest price and there is one.
  bool BadgeDue(const BigRational& paper) const;

  // --- purchases ---------------------------------------------------------------------------------------
  // What the controller does around a purchase's store transaction: writes the running state into it
  // (alongside), and hears whether the transaction reached the disk (committed). Either may be empty.
  struct SaveAlongside {
    std::function<void()> alongside;
    std::function<void(bool)> committed;
  };
  // One item level, paid from paper when it is in reach, below the highest level and affordable, and
  // when the payment reached the store. False when nothing changed.
  bool BuyItem(int item, BigRational& paper, const SaveAlongside& save);
  // Unlocks (paying from paper) or selects a skin; nothing when it is hidden, active or unaffordable, or
  // when the payment did not reach the store.
  std::optional<SkinChoice> BuyOrSelectSkin(int skin, BigRational& paper, const SaveAlongside& save);
  // Counts a press that bought or selected something, or one that changed nothing.
  void CountPress(bool changed) { ++(changed ? shopPurchases_ : shopRefusals_); }
  // After a purchase: entries the paper no longer reaches are checked again by the hint step.
  void ForgetUnaffordable(const BigRational& paper);

  // --- looks -------------------------------------------------------------------------------------------
  // The stored looks, taken as the ones shown.
  std::optional<StoredLooks> RestoreLooks();
  int backgroundObjectsTextureIndex() const { return backgroundObjectsTextureIndex_; }
  int currentActiveColorIndex() const { return currentActiveColorIndex_; }
  int nextActiveColorIndex() const { return nextActiveColorIndex_; }
  // The background chosen since the last fade, taken as the one shown; none when it did not change.
  std::optional<int> TakeBackgroundChange();

 private:
  void LoadShopProgress();
  // The rebuild's item and skin rows; both offer their prices to ConsiderCheapest.
  void RebuildItems(const BigRational& paperCount, const mpz_class& paperFloor,
                    const BigRational& multiplicator);
  void RebuildSkins(const BigRational& paperCount, const mpz_class& paperFloor);
  // The cheapest price of this rebuild so far, held by reference into the row caches and copied once at
  // the end.
  void ConsiderCheapest(const BigRational& price, const mpz_class& floor);
  const BigRational* cheapest_ = nullptr;
  const mpz_class* cheapestFloor_ = nullptr;
  // Pays and stores what the payment bought (each key with its integer) in one store transaction. False,
  // with nothing paid, when the transaction did not commit.
  bool PayAndStore(BigRational& paper, const BigRational& price,
                   std::initializer_list<std::pair<std::string, int>> bought, const SaveAlongside& save);

  SecureStore* store_ = nullptr;

  // The applied balance. Values before any balance: start-up applies the stored one before anything reads
  // them.
  BigRational Per_Level_Costs_Multiplicator;
  BigRational Double_Tap_Power_Increase;
  std::vector<BigRational> cost_double_tap{BigRational(0), BigRational(2000)};
  std::array<BigRational, 40> ShopPrices;
  std::array<BigRational, 40> ShopCPSs;
  std::array<BigRational, PRICED_SKIN_COUNT> UpgradePrices;

  std::array<int, SHOP_ITEM_COUNT> shopLevels{};
  int lastItemBuyed_ = -1;
  int lastUpgradeBuyed_ = -1;
  BigRational nextNeededPapersForBuySomething_;
  std::array<BigRational, SHOP_ITEM_COUNT> neededPapersForBuyItems;
  std::array<bool, SHOP_ITEM_COUNT> alreadyCheckedBuyItems{};
  std::array<BigRational, PRICED_SKIN_COUNT> neededPapersForBuySkins;
  std::array<bool, PRICED_SKIN_COUNT> alreadyCheckedBuySkins{};
  float shopUpdateIntervallTimer_ = 0.0f;
  int currentActiveColorIndex_ = 0;
  int nextActiveColorIndex_ = 0;
  int backgroundObjectsTextureIndex_ = 0;
  int shopPurchases_ = 0;
  int shopRefusals_ = 0;

  ShopRows rows_;
  BigRational paperPerTap_{1};
  std::string increaseText_ = "1";

  // Each item's price and its texts for the level they were made for (-1: none), so that a rebuild after
  // one purchase recomputes one price; a new balance clears them.
  struct ShopRowCache {
    int level = -1;
    BigRational price;
    mpz_class priceFloor;
    // Production per second of the row at this level (rows 2 and up).
    BigRational production;
    std::string priceText;
    std::string levelText;
    std::string productionText;
  };
  std::array<ShopRowCache, SHOP_ITEM_COUNT> shopRowCache_;
  // Each priced skin's integer part and price text for the balance in force; a new balance clears them.
  struct ShopSkinCache {
    bool made = false;
    mpz_class priceFloor;
    std::string priceText;
  };
  std::array<ShopSkinCache, PRICED_SKIN_COUNT> shopSkinCache_;
  // The production of rows 2 and up summed over their cached rows; stale once a row is refreshed.
  BigRational shopProductionSum_;
  bool shopProductionSumStale_ = true;
  // The tap's floating amount text is made for this tap level and booster multiplier.
  int shopIncreaseTextLevel_ = -1;
  BigRational shopIncreaseTextMultiplicator_;

  // What the shop reads from the store, read once and then kept here: every change the shop makes is
  // written to the store and read back, so a rebuild opens no sealed value.
  bool shopProgressLoaded_ = false;
  std::array<bool, SHOP_SKIN_COUNT> shopSkinUnlocked_{};
  int shopStoredBackground_ = 0;
  int shopStoredRoll_ = 0;
  int shopStoredBackgroundObjects_ = 0;
};

}  // namespace quenvale
