// The shop: prices from levels, the rebuild of every row, purchases and skin selection, and the
// background cross-fade a chosen background colour takes when the shop closes.

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "economy/ShopDatas.h"
#include "numbers/MyUtils.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "wire/Limits.h"

namespace quenvale {

namespace {

// How a row is tinted: the palette entries of its three background images, and whether its buy highlight
// shows.
enum RowState { kDim = 0, kAvailable = 1, kSelected = 2 };

constexpr int kFirstSkinButton = 10000;
constexpr int kPricedSkins = 11;

template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

void SetText(Text* text, std::string_view value) {
  if (text && text->text() != value)
    text->SetText(std::string(value));
}

void Show(Image* image, bool shown) {
  if (image)
    image->gameObject().SetActive(shown);
}

bool Shown(const Image* image) {
  return image && image->gameObject().activeSelf();
}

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

enum class SkinCategory { Background, Roll, BackgroundObjects };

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

}  // namespace

BigRational GameManager::ItemPrice(int item, int level) const {
  level = std::clamp(level, 0, kMaxShopLevel);  // a level from outside never reaches an index or an exponent
  if (item == 0) {
    const int n = static_cast<int>(cost_double_tap.size());
    if (level < n)
      return cost_double_tap[level];
    return cost_double_tap[n - 1] * BigRational::Pow(Double_Tap_Power_Increase, level - n + 1);
  }
  return ShopPrices[item - 1] * BigRational::Pow(Per_Level_Costs_Multiplicator, level);
}

void GameManager::ColorShopRow(const std::vector<Image*>& backgrounds, int row, int state) {
  const int base = 3 * row;
  for (int k = 0; k < 3; ++k) {
    if (Image* image = At(backgrounds, base + k))
      image->color = ShopItemsColors[2 * state + (k == 0 ? 0 : 1)];
  }
  if (Image* first = At(backgrounds, base); first && first->gameObject().childCount() > 2)
    first->gameObject().child(2).SetActive(state != kDim);
}

void GameManager::LoadShopProgress() {
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i)
    shopLevels[i] = secureStore ? secureStore->GetInt(keys::ItemLevel(i), 0) : 0;
  for (int j = 0; j < SHOP_SKIN_COUNT; ++j)
    shopSkinUnlocked_[j] = secureStore && secureStore->GetInt(keys::SkinUnlocked(j), 0) == 1;
  shopStoredBackground_ = secureStore ? secureStore->GetInt(keys::Active_Background_Index, 0) : 0;
  shopStoredRoll_ = secureStore ? secureStore->GetInt(keys::Active_ToiletPaper_Index, 0) : 0;
  shopStoredBackgroundObjects_ =
      secureStore ? secureStore->GetInt(keys::Active_BackgroundObjects_Index, 0) : 0;
  shopProgressLoaded_ = true;
}

void GameManager::ForgetShopPrices() {
  shopRowCache_.fill(ShopRowCache{});
  shopSkinCache_.fill(ShopSkinCache{});
}

void GameManager::InitShop() {
  if (!shopProgressLoaded_)
    LoadShopProgress();
  // The cheapest price so far, held by reference and copied once at the end. Like the -1 that stands for
  // "none yet", a price of -1 gives way to the next one.
  const BigRational* cheapest = nullptr;
  const mpz_class* cheapestFloor = nullptr;
  auto considerCheapest = [&](const BigRational& price, const mpz_class& floor) {
    if (!cheapest || (cheapest->Sign() < 0 && *cheapest == -1) ||
        Compare({price, floor}, {*cheapest, *cheapestFloor}) < 0) {
      cheapest = &price;
      cheapestFloor = &floor;
    }
  };
  const mpz_class paperFloor = Floor(totalToiletPaperCount);
  const FlooredAmount paper{totalToiletPaperCount, paperFloor};

  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    const int level = shopLevels[i];
    if (level >= 1 && i > lastItemBuyed) {
      lastItemBuyed = i;
      for (int k = 0; k <= std::min(lastItemBuyed, 38); ++k) {
        if (Shown(At(ShopUnknownImages, k))) {
          Show(At(ShopUnknownImages, k), false);
          Show(At(ShopIcons, k), true);
        }
      }
    }

    ShopRowCache& cached = shopRowCache_[i];
    const bool refreshed = cached.level != level;
    if (refreshed) {
      cached.price = ItemPrice(i, level);
      cached.priceFloor = Floor(cached.price);
      cached.priceText = PriceText(cached.price);
      cached.levelText = MyUtils::Format(BigRational(level), true, false, true);
      if (i >= 1)
        cached.productionText = MyUtils::Format(ShopCPSs[i - 1], true, true, true) + "/s";
      if (i >= 2) {
        cached.production = ShopCPSs[i - 1] * BigRational(level);
        shopProductionSumStale_ = true;
      }
      cached.level = level;
    }
    const BigRational& price = cached.price;
    const FlooredAmount flooredPrice{price, cached.priceFloor};
    if (i == 0) {
      paperPerPlayerClick = BigRational::Pow(BigRational(2), level);
      if (shopIncreaseTextLevel_ != level || shopIncreaseTextMultiplicator_ != adMultiplicator) {
        shopIncreaseTextLevel_ = level;
        shopIncreaseTextMultiplicator_ = adMultiplicator;
        increaseTextString = MyUtils::Format(paperPerPlayerClick * adMultiplicator, true, true, true);
      }
    }
    if (i == 1) {
      if (const BigRational missing = BigRational(level) - handClickerCount; missing > 0)
        AddBoosterHands(missing);
    }

    const bool uncovered = i <= lastItemBuyed + 2;
    ColorShopRow(ShopItemBackgrounds, i, Compare(flooredPrice, paper) <= 0 && uncovered ? kAvailable : kDim);
    considerCheapest(price, cached.priceFloor);
    // The rebuild is the only writer of the needed amounts, so an unchanged row still holds its price.
    if (refreshed)
      neededPapersForBuyItems[i] = price;

    if (i < 2 || uncovered) {
      SetText(At(ShopLevelTexts, i), cached.levelText);
      SetText(At(ShopCostsTexts, i), cached.priceText);
      if (i >= 2) {
        SetText(At(ShopTpsTexts, i - 1), cached.productionText);
        SetText(At(ShopNamesTexts, i - 2), ShopDatas::ITEM_NAMES[i]);
      }
    } else {
      SetText(At(ShopLevelTexts, i), "???");
      SetText(At(ShopCostsTexts, i), "???");
      SetText(At(ShopTpsTexts, i - 1), "???");
      SetText(At(ShopNamesTexts, i - 2), "?????");
    }
  }

  // The sum only changes with a level or a new balance, both of which refresh a row above.
  if (shopProductionSumStale_) {
    shopProductionSum_ = BigRational();
    for (int i = 2; i < SHOP_ITEM_COUNT; ++i)
      shopProductionSum_ += shopRowCache_[i].production;
    shopProductionSumStale_ = false;
  }
  if (additionalBoostersPerSecond != shopProductionSum_)
    additionalBoostersPerSecond = shopProductionSum_;

  for (int p = 0; p < kPricedSkins; ++p) {
    if (!shopSkinCache_[p].made) {
      shopSkinCache_[p].priceFloor = Floor(UpgradePrices[p]);
      shopSkinCache_[p].priceText = MyUtils::Format(UpgradePrices[p], false, true, true);
      shopSkinCache_[p].made = true;
    }
  }

  const int activeBackground = ShopDatas::GetBackgroundIndex(shopStoredBackground_, false);
  const int activeRoll = RollSkinOf(shopStoredRoll_);
  const int activeObjects = BackgroundObjectsSkinOf(shopStoredBackgroundObjects_);

  for (int j = 0; j < SHOP_SKIN_COUNT; ++j) {
    const bool unlocked = shopSkinUnlocked_[j];
    const SkinCategory category = CategoryOf(j);
    const bool active = category == SkinCategory::Roll                ? j == activeRoll
                        : category == SkinCategory::BackgroundObjects ? j == activeObjects
                                                                      : j == activeBackground;
    if (unlocked && j > lastUpgradeBuyed) {
      lastUpgradeBuyed = j;
      if (j >= 3) {
        for (int k = 0; k <= std::max(0, std::min(lastUpgradeBuyed - 3, 8)); ++k) {
          if (Shown(At(ShopSkinsUnknownImages, k))) {
            Show(At(ShopSkinsUnknownImages, k), false);
            Show(At(ShopSkinsIcons, k), true);
          }
        }
      }
    }

    int state = kDim;
    if (j > lastUpgradeBuyed + 2) {
      state = kDim;
    } else if (unlocked) {
      state = active ? kSelected : kDim;
    } else if (j >= 3 && Compare({UpgradePrices[j - 3], shopSkinCache_[j - 3].priceFloor}, paper) > 0) {
      state = kDim;
    } else {
      state = active ? kSelected : kAvailable;
    }
    ColorShopRow(ShopSkinsItemBackgrounds, j, state);

    if (j >= 3) {
      const int p = j - 3;
      considerCheapest(UpgradePrices[p], shopSkinCache_[p].priceFloor);
      if (neededPapersForBuySkins[p] != UpgradePrices[p])
        neededPapersForBuySkins[p] = UpgradePrices[p];
      if (Image* marker = At(SkinArrowOrLockImages, p)) {
        marker->sprite = ArrowOrLockSprites[unlocked ? 0 : 1];
        if (unlocked)
          marker->color = SkinShopArrowGreen;
      }
      if (j <= lastUpgradeBuyed + 2) {
        SetText(At(ShopSkinsCostsTexts, p),
                unlocked ? std::string_view("Unlocked!") : shopSkinCache_[p].priceText);
        SetText(At(ShopSkinsNamesTexts, p), ShopDatas::SKIN_ITEM_NAMES[j]);
      } else {
        SetText(At(ShopSkinsCostsTexts, p), "???");
        SetText(At(ShopSkinsNamesTexts, p), "?????");
      }
    }
  }

  if (nextNeededPapersForBuySomething != *cheapest)
    nextNeededPapersForBuySomething = *cheapest;
  if (ShopAttention) {
    ShopAttention->SetActive(Compare(paper, {*cheapest, *cheapestFloor}) >= 0 && cheapest->Sign() > 0);
  }
}

void GameManager::OnShopButtonPressed(int itemIndex) {
  // Until Init has loaded the amounts and priced the rows nothing is for sale: a purchase would pay with
  // paper that is not the player's and store it over the saved count.
  const bool changed =
      initialized &&
      (itemIndex < kFirstSkinButton ? BuyItem(itemIndex) : BuyOrSelectSkin(itemIndex - kFirstSkinButton));
  if (!changed) {
    ++shopRefusals;
    return;
  }
  ++shopPurchases;
  AfterShopChange();
}

bool GameManager::BuyItem(int item) {
  if (item < 0 || item >= SHOP_ITEM_COUNT || item > lastItemBuyed + 2 || !secureStore)
    return false;
  if (!shopProgressLoaded_)
    LoadShopProgress();
  const int level = shopLevels[item];
  // The highest level is the last one sold: a level above it would read back as the highest, paid for
  // and not had.
  if (level >= kMaxShopLevel)
    return false;
  const BigRational price = ItemPrice(item, level);
  if (totalToiletPaperCount < price)
    return false;

  const std::string key = keys::ItemLevel(item);
  if (!PayAndStore(price, {{key, level + 1}}))
    return false;
  // Read back: a write the store could not make leaves the level that is really stored.
  shopLevels[item] = secureStore->GetInt(key, 0);
  PlayPurchaseFeedback();
  if (item == 0)
    paperPerPlayerClick *= BigRational(2);
  else if (item == 1)
    AddBoosterHand();
  if (ToiletPaperPerSecondAnimator)
    ToiletPaperPerSecondAnimator->SetTrigger("Show");
  return true;
}

bool GameManager::BuyOrSelectSkin(int skin) {
  if (skin < 0 || skin >= SHOP_SKIN_COUNT || skin > lastUpgradeBuyed + 2 || !secureStore)
    return false;
  SecureStore& store = *secureStore;
  if (!shopProgressLoaded_)
    LoadShopProgress();
  // The first skin of each category is free: owned even when its flag was lost, so it is never paid for.
  const bool unlocked = skin < 3 || shopSkinUnlocked_[skin];
  const SkinCategory category = CategoryOf(skin);
  const int active = category == SkinCategory::Roll ? RollSkinOf(shopStoredRoll_)
                     : category == SkinCategory::BackgroundObjects
                         ? BackgroundObjectsSkinOf(shopStoredBackgroundObjects_)
                         : ShopDatas::GetBackgroundIndex(nextActiveColorIndex, false);
  if (skin == active)
    return false;
  if (skin >= 3 && !unlocked && UpgradePrices[skin - 3] > totalToiletPaperCount)
    return false;

  // The choice is stored with the payment, so a skin bought is also the one shown, whatever ends the app.
  const int value = category == SkinCategory::Background ? ShopDatas::GetBackgroundIndex(skin, true)
                    : category == SkinCategory::Roll     ? RollValueOf(skin)
                                                         : (skin == 2 ? 0 : 1);
  const char* const activeKey = category == SkinCategory::Background ? keys::Active_Background_Index
                                : category == SkinCategory::Roll     ? keys::Active_ToiletPaper_Index
                                                                     : keys::Active_BackgroundObjects_Index;
  if (!unlocked) {
    if (!PayAndStore(UpgradePrices[skin - 3], {{keys::SkinUnlocked(skin), 1}, {activeKey, value}}))
      return false;
    shopSkinUnlocked_[skin] = store.GetInt(keys::SkinUnlocked(skin), 0) == 1;
    PlayPurchaseFeedback();
  } else {
    store.SetInt(activeKey, value);
    DoHaptic(HapticType::Medium);
  }

  const int stored = store.GetInt(activeKey, 0);
  switch (category) {
    case SkinCategory::Background:
      nextActiveColorIndex = value;
      shopStoredBackground_ = stored;
      break;
    case SkinCategory::Roll:
      if (ToiletPaperMaterial && ToiletPaperTextures[value])
        ToiletPaperMaterial->SetMainTexture(ToiletPaperTextures[value]);
      shopStoredRoll_ = stored;
      break;
    case SkinCategory::BackgroundObjects:
      backgroundObjectsTextureIndex = value;
      shopStoredBackgroundObjects_ = stored;
      break;
  }
  return true;
}

bool GameManager::PayAndStore(const BigRational& price,
                              std::initializer_list<std::pair<std::string, int>> bought) {
  if (!secureStore)
    return false;
  SecureStore& store = *secureStore;
  const BigRational left = totalToiletPaperCount - price;
  // The payment and what it bought are one write: a crash can lose neither without the other. Until it
  // has committed nothing changes in memory either, so a disk that refuses it costs no paper.
  const bool committed = store.Transaction([&] {
    WriteGameState();
    store.SetString(keys::TotalPaperCount, left.ToString());
    for (const auto& [key, value] : bought)
      store.SetInt(key, value);
  });
  AfterSave(committed);
  if (!committed)
    return false;
  totalToiletPaperCount = left;
  ShowTotalCount();
  goldenPaperChance = static_cast<float>(overallToiletPaperCount.ToString().size() / 3) * 0.01f;
  return true;
}

void GameManager::PlayPurchaseFeedback() {
  DoHaptic(HapticType::Medium);
  if (SOUNDS_ENABLED && MyAudioSource && !PurchaseClip.empty())
    MyAudioSource->PlayOneShot(PurchaseClip);
  if (PurchaseConfetti)
    PurchaseConfetti->Play();
}

void GameManager::AfterShopChange() {
  InitShop();
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    if (neededPapersForBuyItems[i] > totalToiletPaperCount)
      alreadyCheckedBuyItems[i] = false;
  }
  for (int p = 0; p < kPricedSkins; ++p) {
    if (neededPapersForBuySkins[p] > totalToiletPaperCount)
      alreadyCheckedBuySkins[p] = false;
  }
}

void GameManager::RestoreLooks() {
  if (!secureStore)
    return;
  const int background = std::clamp(secureStore->GetInt(keys::Active_Background_Index, 0), 0, 8);
  currentActiveColorIndex = background;
  nextActiveColorIndex = background;
  if (BackgroundImages[1] && background < static_cast<int>(BackgroundColorSprites.size()))
    BackgroundImages[1]->sprite = BackgroundColorSprites[background];
  backgroundObjectsTextureIndex = secureStore->GetInt(keys::Active_BackgroundObjects_Index, 0) == 0 ? 0 : 1;
  const int roll = std::clamp(secureStore->GetInt(keys::Active_ToiletPaper_Index, 0), 0, 2);
  if (ToiletPaperMaterial && ToiletPaperTextures[roll])
    ToiletPaperMaterial->SetMainTexture(ToiletPaperTextures[roll]);
}

Task GameManager::InitShopThread() {
  co_await WaitForSeconds{0.15f};
  InitShop();
}

Task GameManager::CheckBackgroundChange() {
  if (currentActiveColorIndex == nextActiveColorIndex || !BackgroundImages[0] || !BackgroundImages[1])
    co_return;
  // The image that is not first among its siblings is the one in front; the other one fades in over it.
  const int b = BackgroundImages[0]->gameObject().siblingIndex() != 0 ? 1 : 0;
  Image* image = BackgroundImages[b];
  if (nextActiveColorIndex < static_cast<int>(BackgroundColorSprites.size()))
    image->sprite = BackgroundColorSprites[nextActiveColorIndex];
  image->color = Color::white.WithAlpha(0.0f);
  image->gameObject().SetAsLastSibling();
  currentActiveColorIndex = nextActiveColorIndex;
  // Step s is due 0.022 s * s after the start, so the fade takes 1.1 s whatever the frame rate; a frame
  // shows the latest step due.
  const Color from = Color::white.WithAlpha(0.0f);
  float elapsed = 0.0f;
  for (int s = 0; s < 50;) {
    image->color = Color::Lerp(from, Color::white, static_cast<float>(s) / 50.0f);
    co_await NextFrame{};
    elapsed += engine().time().deltaTime;
    s = static_cast<int>(elapsed / 0.022f);
  }
  image->color = Color::white;
}

}  // namespace quenvale
