// The shop screen from the routed names, and the frame loop's two shop steps: marking rows that became
// affordable, and the badge on the shop button.

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace quenvale {

namespace {

void ShowList(ScrollView* list, bool shown) {
  if (list)
    list->gameObject().SetActive(shown);
}

}  // namespace

void GameManager::OpenShop() {
  blurLerpTimer = 0.0f;
  OnPointerUp();
  StartCoroutine(InitShopThread());
  if (TheShop)
    TheShop->SetActive(true);
  SelectUpgradesTab();
  ShowList(ScrollRects[1], false);
}

void GameManager::CloseShop() {
  blurLerpTimer = 0.0f;
  if (TheShop)
    TheShop->SetActive(false);
  StartCoroutine(CheckBackgroundChange());
}

void GameManager::SelectUpgradesTab() {
  currentShopUpgradesActive = true;
  if (UpgradesButtonImage)
    UpgradesButtonImage->color = ButtonColors[1];
  if (SkinsButtonImage)
    SkinsButtonImage->color = ButtonColors[0];
  ShowList(ScrollRects[0], true);
}

void GameManager::SwitchShopTab(bool upgrades) {
  // Pressing the tab that already shows changes nothing and keeps the guard.
  if (currentShopUpgradesActive == upgrades)
    return;
  if (upgrades) {
    SelectUpgradesTab();
    ShowList(ScrollRects[1], false);
  } else {
    currentShopUpgradesActive = false;
    if (UpgradesButtonImage)
      UpgradesButtonImage->color = ButtonColors[0];
    if (SkinsButtonImage)
      SkinsButtonImage->color = ButtonColors[1];
    ShowList(ScrollRects[0], false);
    ShowList(ScrollRects[1], true);
  }
  InitShop();
  buttonPressed = false;
}

void GameManager::UpdateShopHints(float dt) {
  shopUpdateIntervallTimer += dt;
  if (!TheShop || !TheShop->activeSelf() || shopUpdateIntervallTimer <= SHOP_UPDATE_INTERVALL)
    return;
  shopUpdateIntervallTimer = 0.0f;
  // A row turns available within a third of a second of becoming affordable; the rebuild runs only when
  // something became affordable for the first time.
  bool newlyAffordable = false;
  for (int i = 0; i < SHOP_ITEM_COUNT; ++i) {
    if (!alreadyCheckedBuyItems[i] && neededPapersForBuyItems[i] <= totalToiletPaperCount) {
      alreadyCheckedBuyItems[i] = true;
      newlyAffordable = true;
    }
  }
  for (std::size_t p = 0; p < alreadyCheckedBuySkins.size(); ++p) {
    if (!alreadyCheckedBuySkins[p] && neededPapersForBuySkins[p] <= totalToiletPaperCount) {
      alreadyCheckedBuySkins[p] = true;
      newlyAffordable = true;
    }
  }
  if (newlyAffordable)
    InitShop();
}

void GameManager::UpdateShopMarker() {
  // Only the rebuild hides the badge.
  if (ShopAttention && !ShopAttention->activeSelf() &&
      totalToiletPaperCount >= nextNeededPapersForBuySomething && nextNeededPapersForBuySomething > 0) {
    ShopAttention->SetActive(true);
  }
}

}  // namespace quenvale
