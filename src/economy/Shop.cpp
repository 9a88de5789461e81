// The shop: prices from levels, what every row shows, purchases and skin selection.

#include "economy/Shop.h"

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>

#include "core/StoreKeys.h"
#include "economy/ShopDatas.h"
#include "numbers/MyUtils.h"
#include "platform/storage/SecureStore.h"
#include "wire/BalanceResponse.h"
#include "wire/Limits.h"

namespace quenvale {

namespace {

// The largest integer not above the value.
mpz_class Floor(const BigRational& value) {
  if (value.IsInteger())
    return value.Numerator();
  mpz_class floor;
  mpz_fdiv_q(floor.get_mpz_t(), value.Numerator().get_mpz_t(), value.Denominator().get_mpz_t());
  return floor;
}

// An amount with its integer part. Prices of high levels are exact fractions with numerators of well over
// a thousand digits, while their integer parts have the hundred-odd digits the player sees; amounts whose
// integer parts differ are ordered by those alone, and only equal integer parts need the exact fractions.
struct FlooredAmount {
  const BigRational& value;
  const mpz_class& floor;
};

std::strong_ordering Compare(const FlooredAmount& a, const FlooredAmount& b) {
  if (const int byFloor = mpz_cmp(a.floor.get_mpz_t(), b.floor.get_mpz_t()); byFloor != 0)
    return byFloor <=> 0;
  if ((a.value.IsInteger() && b.value.IsInteger()) || a.value == b.value)
    return std::strong_ordering::equal;
  return a.value <=> b.value;
}

std::string PriceText(const BigRational& price) {
  return price.Sign() == 0 ? "free" : MyUtils::Format(price, false, true, true);
}

SkinCategory CategoryOf(int skin) {
  switch (skin) {
    case 1:
    case 4:
    case 13:
      return SkinCategory::Roll;
    case 2:
    case 5:
      return SkinCategory::BackgroundObjects;
    default:
      return SkinCategory::Background;
  }
}

int RollSkinOf(int value) {
  return value == 0 ? 1 : value == 1 ? 4 : 13;
}
int RollValueOf(int skin) {
  return skin == 1 ? 0 : skin == 4 ? 1 : 2;
}
int BackgroundObjectsSkinOf(int value) {
  return value == 0 ? 2 : 5;
}

constexpr std::string_view kHiddenText = "???";
// What an owned skin's row offers: to wear it, or that it is worn.
constexpr std::string_view kSelectText = "Select";
constexpr std::string_view kSelectedText = "Selected";
constexpr std::string_view kHiddenName = "?????";

}  // namespace

void Shop::ApplyPrices(const BalanceResponse& balance) {
  Per_Level_Costs_Multiplicator = BigRational(balance.Cost_increase);
  Double_Tap_Power_Increase = BigRational(balance.Double_tap_power_increase);
  cost_double_tap.assign(balance.Cost_double_tap.size(), BigRational());
  for (std::size_t k = 0; k < cost_double_tap.size(); ++k)
    cost_double_tap[k] = BigRational::Parse(balance.Cost_double_tap[k]);
  for (std::size_t k = 0; k < ShopPrices.size(); ++k) {
    ShopPrices[k] = BigRational::Parse(balance.Cost[k]);
    ShopCPSs[k] = BigRational::Parse(balance.Production[k]);
  }
  for (std::size_t k = 0; k < UpgradePrices.size(); ++k)
    UpgradePrices[k] = BigRational::Parse(balance.SkinsCost[k]);
  ForgetShopPrices();
}

BigRational Shop::ItemPrice(int item, int level) const {
  level = std::clamp(level, 0, kMaxShopLevel);  // a level from outside never reaches an index or an exponent
  if (item == 0) {
    const int n = static_cast<int>(cost_double_tap.size());
    if (level < n)
      return cost_double_tap[level];
    return cost_double_tap[n - 1] * BigRational::Pow(Double_Tap_Power_Increase, level - n + 1);
  }
  return ShopPrices[item - 1] * BigRational::Pow(Per_Level_Costs_Multiplicator, level);
}

std::string Shop::ProductionText(int item) const {
  return MyUtils::Format(ItemProduction(item), true, true, true) + "/s";
}

void Shop::ForgetShopPrices() {
  shopRowCache_.fill(ShopRowCache{});
  shopSkinCache_.fill(ShopSkinCache{});
}

void Shop::LoadShopProgress() {
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i)
    shopLevels[i] = store_ ? store_->GetInt(keys::ItemLevel(i), 0) : 0;
  for (int j = 0; j < SHOP_SKIN_COUNT; ++j)
    shopSkinUnlocked_[j] = store_ && store_->GetInt(keys::SkinUnlocked(j), 0) == 1;
  shopStoredBackground_ = store_ ? store_->GetInt(keys::Active_Background_Index, 0) : 0;
  shopStoredRoll_ = store_ ? store_->GetInt(keys::Active_ToiletPaper_Index, 0) : 0;
  shopStoredBackgroundObjects_ = store_ ? store_->GetInt(keys::Active_BackgroundObjects_Index, 0) : 0;
  shopProgressLoaded_ = true;
}

void Shop::ConsiderCheapest(const BigRational& price, const mpz_class& floor) {
  // Like the -1 that stands for "none yet", a price of -1 gives way to the next one.
  if (!cheapest_ || (cheapest_->Sign() < 0 && *cheapest_ == -1) ||
      Compare({price, floor}, {*cheapest_, *cheapestFloor_}) < 0) {
    cheapest_ = &price;
    cheapestFloor_ = &floor;
  }
}

const ShopRows& Shop::Rebuild(const BigRational& paperCount, const BigRational& multiplicator) {
  if (!shopProgressLoaded_)
    LoadShopProgress();
  cheapest_ = nullptr;
  cheapestFloor_ = nullptr;
  const mpz_class paperFloor = Floor(paperCount);
  RebuildItems(paperCount, paperFloor, multiplicator);

  // The sum only changes with a level or a new balance, both of which refresh a row above.
  if (shopProductionSumStale_) {
    shopProductionSum_ = BigRational();
    for (int i = 2; i < SHOP_ITEM_COUNT; ++i)
      shopProductionSum_ += shopRowCache_[i].production;
    shopProductionSumStale_ = false;
  }

  for (int p = 0; p < PRICED_SKIN_COUNT; ++p) {
    if (!shopSkinCache_[p].made) {
      shopSkinCache_[p].priceFloor = Floor(UpgradePrices[p]);
      shopSkinCache_[p].priceText = MyUtils::Format(UpgradePrices[p], false, true, true);
      shopSkinCache_[p].made = true;
    }
  }
  RebuildSkins(paperCount, paperFloor);

  if (nextNeededPapersForBuySomething_ != *cheapest_)
    nextNeededPapersForBuySomething_ = *cheapest_;
  const FlooredAmount paper{paperCount, paperFloor};
  rows_.badge = Compare(paper, {*cheapest_, *cheapestFloor_}) >= 0 && cheapest_->Sign() > 0;
  return rows_;
}

void Shop::RebuildItems(const BigRational& paperCount, const mpz_class& paperFloor,
                        const BigRational& multiplicator) {
  const FlooredAmount paper{paperCount, paperFloor};
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    const int level = shopLevels[i];
    if (level >= 1 && i > lastItemBuyed_)
      lastItemBuyed_ = i;

    ShopRowCache& cached = shopRowCache_[i];
    const bool refreshed = cached.level != level;
    if (refreshed) {
      cached.price = ItemPrice(i, level);
      cached.priceFloor = Floor(cached.price);
      cached.priceText = PriceText(cached.price);
      cached.levelText = MyUtils::Format(BigRational(level), true, false, true);
      if (i >= 2) {
        cached.productionText = ProductionText(i);
        cached.production = ShopCPSs[i - 1] * BigRational(level);
        shopProductionSumStale_ = true;
      }
      cached.level = level;
    }
    const BigRational& price = cached.price;
    if (i == 0) {
      if (refreshed)
        paperPerTap_ = BigRational::Pow(BigRational(2), level);
      if (shopIncreaseTextLevel_ != level || shopIncreaseTextMultiplicator_ != multiplicator) {
        shopIncreaseTextLevel_ = level;
        shopIncreaseTextMultiplicator_ = multiplicator;
        increaseText_ = MyUtils::Format(paperPerTap_ * multiplicator, true, true, true);
      }
    }

    const bool uncovered = i <= lastItemBuyed_ + 2;
    ShopItemRow& row = rows_.items[i];
    row.state = Compare({price, cached.priceFloor}, paper) <= 0 && uncovered ? ShopRowState::Available
                                                                             : ShopRowState::Dim;
    ConsiderCheapest(price, cached.priceFloor);
    // The rebuild is the only writer of the needed amounts, so an unchanged row still holds its price.
    if (refreshed)
      neededPapersForBuyItems[i] = price;

    const bool shown = i < 2 || uncovered;
    row.level = shown ? std::string_view(cached.levelText) : kHiddenText;
    row.price = shown ? std::string_view(cached.priceText) : kHiddenText;
    row.production = i < 2   ? std::string_view()
                     : shown ? std::string_view(cached.productionText)
                             : kHiddenText;
    row.name = i < 2 ? std::string_view() : shown ? ShopDatas::ITEM_NAMES[i] : kHiddenName;
  }
  rows_.lastItemBuyed = lastItemBuyed_;
}

void Shop::RebuildSkins(const BigRational& paperCount, const mpz_class& paperFloor) {
  const FlooredAmount paper{paperCount, paperFloor};
  const int activeBackground = ShopDatas::GetBackgroundIndex(shopStoredBackground_, false);
  const int activeRoll = RollSkinOf(shopStoredRoll_);
  const int activeObjects = BackgroundObjectsSkinOf(shopStoredBackgroundObjects_);

  for (int j = 0; j < SHOP_SKIN_COUNT; ++j) {
    const bool unlocked = shopSkinUnlocked_[j];
    // The first three are every player's from the start.
    const bool owned = j < 3 || unlocked;
    const SkinCategory category = CategoryOf(j);
    const bool active = category == SkinCategory::Roll                ? j == activeRoll
                        : category == SkinCategory::BackgroundObjects ? j == activeObjects
                                                                      : j == activeBackground;
    if (unlocked && j > lastUpgradeBuyed_)
      lastUpgradeBuyed_ = j;

    ShopRowState state = ShopRowState::Dim;
    if (j > lastUpgradeBuyed_ + 2) {
      state = ShopRowState::Dim;
    } else if (owned) {
      // An owned skin is one press from being worn: never greyed like one out of reach.
      state = active ? ShopRowState::Selected : ShopRowState::Available;
    } else if (j >= 3 && Compare({UpgradePrices[j - 3], shopSkinCache_[j - 3].priceFloor}, paper) > 0) {
      state = ShopRowState::Dim;
    } else {
      state = active ? ShopRowState::Selected : ShopRowState::Available;
    }
    ShopSkinRow& row = rows_.skins[j];
    row.state = state;
    row.unlocked = unlocked;
    row.price = active ? kSelectedText : kSelectText;

    if (j >= 3) {
      const int p = j - 3;
      ConsiderCheapest(UpgradePrices[p], shopSkinCache_[p].priceFloor);
      if (neededPapersForBuySkins[p] != UpgradePrices[p])
        neededPapersForBuySkins[p] = UpgradePrices[p];
      const bool shown = j <= lastUpgradeBuyed_ + 2;
      row.price = !shown ? kHiddenText : unlocked ? row.price : std::string_view(shopSkinCache_[p].priceText);
      row.name = shown ? ShopDatas::SKIN_ITEM_NAMES[j] : kHiddenName;
    }
  }
  rows_.lastUpgradeBuyed = lastUpgradeBuyed_;
}

bool Shop::UpdateShopHints(float dt, bool panelOpen, const BigRational& paper) {
  shopUpdateIntervallTimer_ += dt;
  if (!panelOpen || shopUpdateIntervallTimer_ <= SHOP_UPDATE_INTERVALL)
    return false;
  shopUpdateIntervallTimer_ = 0.0f;
  // A row turns available within a third of a second of becoming affordable; the rebuild runs only when
  // something became affordable for the first time.
  bool newlyAffordable = false;
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    if (!alreadyCheckedBuyItems[i] && neededPapersForBuyItems[i] <= paper) {
      alreadyCheckedBuyItems[i] = true;
      newlyAffordable = true;
    }
  }
  for (int p = 0; p < PRICED_SKIN_COUNT; ++p) {
    if (!alreadyCheckedBuySkins[p] && neededPapersForBuySkins[p] <= paper) {
      alreadyCheckedBuySkins[p] = true;
      newlyAffordable = true;
    }
  }
  return newlyAffordable;
}

bool Shop::BadgeDue(const BigRational& paper) const {
  return paper >= nextNeededPapersForBuySomething_ && nextNeededPapersForBuySomething_ > 0;
}

bool Shop::BuyItem(int item, BigRational& paper, const SaveAlongside& save) {
  if (item < 0 || item >= SHOP_ITEM_COUNT || item > lastItemBuyed_ + 2 || !store_)
    return false;
  if (!shopProgressLoaded_)
    LoadShopProgress();
  const int level = shopLevels[item];
  // The highest level is the last one sold: a level above it would read back as the highest, paid for
  // and not had.
  if (level >= kMaxShopLevel)
    return false;
  const BigRational price = ItemPrice(item, level);
  if (paper < price)
    return false;

  const std::string key = keys::ItemLevel(item);
  if (!PayAndStore(paper, price, {{key, level + 1}}, save))
    return false;
  // Read back: a write the store could not make leaves the level that is really stored.
  shopLevels[item] = store_->GetInt(key, 0);
  return true;
}

std::optional<SkinChoice> Shop::BuyOrSelectSkin(int skin, BigRational& paper, const SaveAlongside& save) {
  if (skin < 0 || skin >= SHOP_SKIN_COUNT || skin > lastUpgradeBuyed_ + 2 || !store_)
    return std::nullopt;
  SecureStore& store = *store_;
  if (!shopProgressLoaded_)
    LoadShopProgress();
  // The first skin of each category is free: owned even when its flag was lost, so it is never paid for.
  const bool unlocked = skin < 3 || shopSkinUnlocked_[skin];
  const SkinCategory category = CategoryOf(skin);
  const int active = category == SkinCategory::Roll ? RollSkinOf(shopStoredRoll_)
                     : category == SkinCategory::BackgroundObjects
                         ? BackgroundObjectsSkinOf(shopStoredBackgroundObjects_)
                         : ShopDatas::GetBackgroundIndex(nextActiveColorIndex_, false);
  if (skin == active)
    return std::nullopt;
  if (skin >= 3 && !unlocked && UpgradePrices[skin - 3] > paper)
    return std::nullopt;

  // The choice is stored with the payment, so a skin bought is also the one shown, whatever ends the app.
  const int value = category == SkinCategory::Background ? ShopDatas::GetBackgroundIndex(skin, true)
                    : category == SkinCategory::Roll     ? RollValueOf(skin)
                                                         : (skin == 2 ? 0 : 1);
  const char* const activeKey = category == SkinCategory::Background ? keys::Active_Background_Index
                                : category == SkinCategory::Roll     ? keys::Active_ToiletPaper_Index
                                                                     : keys::Active_BackgroundObjects_Index;
  if (!unlocked) {
    if (!PayAndStore(paper, UpgradePrices[skin - 3], {{keys::SkinUnlocked(skin), 1}, {activeKey, value}},
                     save))
      return std::nullopt;
    shopSkinUnlocked_[skin] = store.GetInt(keys::SkinUnlocked(skin), 0) == 1;
  } else {
    store.SetInt(activeKey, value);
  }

  const int stored = store.GetInt(activeKey, 0);
  switch (category) {
    case SkinCategory::Background:
      nextActiveColorIndex_ = value;
      shopStoredBackground_ = stored;
      break;
    case SkinCategory::Roll:
      shopStoredRoll_ = stored;
      break;
    case SkinCategory::BackgroundObjects:
      backgroundObjectsTextureIndex_ = value;
      shopStoredBackgroundObjects_ = stored;
      break;
  }
  return SkinChoice{category, value, !unlocked};
}

bool Shop::PayAndStore(BigRational& paper, const BigRational& price,
                       std::initializer_list<std::pair<std::string, int>> bought, const SaveAlongside& save) {
  if (!store_)
    return false;
  SecureStore& store = *store_;
  const BigRational left = paper - price;
  // The payment and what it bought are one write: a crash can lose neither without the other. Until it
  // has committed nothing changes in memory either, so a disk that refuses it costs no paper.
  const bool committed = store.Transaction([&] {
    if (save.alongside)
      save.alongside();
    store.SetString(keys::TotalPaperCount, left.ToString());
    for (const auto& [key, value] : bought)
      store.SetInt(key, value);
  });
  if (save.committed)
    save.committed(committed);
  if (!committed)
    return false;
  paper = left;
  return true;
}

void Shop::ForgetUnaffordable(const BigRational& paper) {
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    if (neededPapersForBuyItems[i] > paper)
      alreadyCheckedBuyItems[i] = false;
  }
  for (int p = 0; p < PRICED_SKIN_COUNT; ++p) {
    if (neededPapersForBuySkins[p] > paper)
      alreadyCheckedBuySkins[p] = false;
  }
}

std::optional<StoredLooks> Shop::RestoreLooks() {
  if (!store_)
    return std::nullopt;
  StoredLooks looks;
  looks.background = std::clamp(store_->GetInt(keys::Active_Background_Index, 0), 0, 8);
  currentActiveColorIndex_ = looks.background;
  nextActiveColorIndex_ = looks.background;
  looks.backgroundObjects = store_->GetInt(keys::Active_BackgroundObjects_Index, 0) == 0 ? 0 : 1;
  backgroundObjectsTextureIndex_ = looks.backgroundObjects;
  looks.roll = std::clamp(store_->GetInt(keys::Active_ToiletPaper_Index, 0), 0, 2);
  return looks;
}

std::optional<int> Shop::TakeBackgroundChange() {
  if (currentActiveColorIndex_ == nextActiveColorIndex_)
    return std::nullopt;
  currentActiveColorIndex_ = nextActiveColorIndex_;
  return currentActiveColorIndex_;
}

}  // namespace quenvale
