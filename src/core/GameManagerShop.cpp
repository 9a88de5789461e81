// The controller's side of the shop: the rebuild handed to the shop's view with what it changes in tapping
// and production, a press on a row with its feedback, the shop screen from the routed names, the frame
// loop's two shop steps and the background cross-fade a chosen background colour takes when the shop
// closes.

#include <optional>

#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace quenvale {

void GameManager::OpenShop() {
  blurLerpTimer = 0.0f;
  OnPointerUp();
  StartCoroutine(InitShopThread());
  if (refs_.screens.TheShop)
    refs_.screens.TheShop->SetActive(true);
  SelectUpgradesTab();
}

void GameManager::CloseShop() {
  blurLerpTimer = 0.0f;
  if (refs_.screens.TheShop)
    refs_.screens.TheShop->SetActive(false);
  StartCoroutine(CheckBackgroundChange());
}

void GameManager::SelectUpgradesTab() {
  currentShopUpgradesActive = true;
  if (shopView_)
    shopView_->ShowTab(true);
}

void GameManager::SwitchShopTab(bool upgrades) {
  // Pressing the tab that already shows changes nothing and keeps the guard.
  if (currentShopUpgradesActive == upgrades)
    return;
  if (upgrades) {
    SelectUpgradesTab();
  } else {
    currentShopUpgradesActive = false;
    if (shopView_)
      shopView_->ShowTab(false);
  }
  InitShop();
  buttonPressed = false;
}

void GameManager::UpdateShopHints(float dt) {
  if (shop_.UpdateShopHints(dt, refs_.screens.TheShop && refs_.screens.TheShop->activeSelf(),
                            totalToiletPaperCount))
    InitShop();
}

void GameManager::UpdateShopMarker() {
  // Only the rebuild hides the badge.
  if (shopView_ && !shopView_->BadgeShown() && shop_.BadgeDue(totalToiletPaperCount))
    shopView_->ShowBadge(true);
}

void GameManager::InitShop() {
  const ShopRows& rows = shop_.Rebuild(totalToiletPaperCount, boosters_.adMultiplicator());
  if (paperPerPlayerClick != shop_.PaperPerTap())
    paperPerPlayerClick = shop_.PaperPerTap();
  if (increaseTextString != shop_.IncreaseText())
    increaseTextString = shop_.IncreaseText();
  if (const BigRational missing = BigRational(shop_.Level(1)) - handClickerCount; missing > 0)
    AddBoosterHands(missing);
  if (additionalBoostersPerSecond != shop_.Production())
    additionalBoostersPerSecond = shop_.Production();
  if (shopView_)
    shopView_->ShowRows(rows);
}

void GameManager::OnShopButtonPressed(int itemIndex) {
  // Until Init has loaded the amounts and priced the rows nothing is for sale: a purchase would pay with
  // paper that is not the player's and store it over the saved count.
  // The running state is written with the payment; whether it reached the disk is the player's to know.
  const Shop::SaveAlongside save{[this] { WriteGameState(); },
                                 [this](bool committed) { AfterSave(committed); }};
  bool changed = false;
  if (!initialized) {
    changed = false;
  } else if (itemIndex < Shop::FIRST_SKIN_BUTTON) {
    changed = shop_.BuyItem(itemIndex, totalToiletPaperCount, save);
    if (changed) {
      AfterPayment();
      PlayPurchaseFeedback();
      if (itemIndex == 0)
        paperPerPlayerClick *= BigRational(2);
      else if (itemIndex == 1)
        AddBoosterHand();
      if (refs_.counters.ToiletPaperPerSecondAnimator)
        refs_.counters.ToiletPaperPerSecondAnimator->SetTrigger("Show");
    }
  } else if (const std::optional<SkinChoice> choice =
                 shop_.BuyOrSelectSkin(itemIndex - Shop::FIRST_SKIN_BUTTON, totalToiletPaperCount, save)) {
    changed = true;
    if (choice->paid) {
      AfterPayment();
      PlayPurchaseFeedback();
    } else {
      DoHaptic(HapticType::Medium);
    }
    if (choice->category == SkinCategory::Roll && refs_.roll.ToiletPaperMaterial &&
        refs_.roll.ToiletPaperTextures[choice->value])
      refs_.roll.ToiletPaperMaterial->SetMainTexture(refs_.roll.ToiletPaperTextures[choice->value]);
  }
  shop_.CountPress(changed);
  if (changed)
    AfterShopChange();
}

void GameManager::AfterPayment() {
  ShowTotalCount();
  goldenPaperChance = static_cast<float>(overallToiletPaperCount.ToString().size() / 3) * 0.01f;
}

void GameManager::PlayPurchaseFeedback() {
  DoHaptic(HapticType::Medium);
  if (process_->SOUNDS_ENABLED && refs_.shopPanel.MyAudioSource && !refs_.shopPanel.PurchaseClip.empty())
    refs_.shopPanel.MyAudioSource->PlayOneShot(refs_.shopPanel.PurchaseClip);
  if (refs_.shopPanel.PurchaseConfetti)
    refs_.shopPanel.PurchaseConfetti->Play();
}

void GameManager::AfterShopChange() {
  InitShop();
  shop_.ForgetUnaffordable(totalToiletPaperCount);
}

void GameManager::RestoreLooks() {
  const std::optional<StoredLooks> looks = shop_.RestoreLooks();
  if (!looks)
    return;
  if (refs_.shopPanel.BackgroundImages[1] &&
      looks->background < static_cast<int>(refs_.shopPanel.BackgroundColorSprites.size()))
    refs_.shopPanel.BackgroundImages[1]->sprite = refs_.shopPanel.BackgroundColorSprites[looks->background];
  if (refs_.roll.ToiletPaperMaterial && refs_.roll.ToiletPaperTextures[looks->roll])
    refs_.roll.ToiletPaperMaterial->SetMainTexture(refs_.roll.ToiletPaperTextures[looks->roll]);
}

Task GameManager::InitShopThread() {
  co_await WaitForSeconds{0.15f};
  InitShop();
}

Task GameManager::CheckBackgroundChange() {
  if (!refs_.shopPanel.BackgroundImages[0] || !refs_.shopPanel.BackgroundImages[1])
    co_return;
  const std::optional<int> next = shop_.TakeBackgroundChange();
  if (!next)
    co_return;
  // The image that is not first among its siblings is the one in front; the other one fades in over it.
  const int b = refs_.shopPanel.BackgroundImages[0]->gameObject().siblingIndex() != 0 ? 1 : 0;
  Image* image = refs_.shopPanel.BackgroundImages[b];
  if (*next < static_cast<int>(refs_.shopPanel.BackgroundColorSprites.size()))
    image->sprite = refs_.shopPanel.BackgroundColorSprites[*next];
  image->color = Color::white.WithAlpha(0.0f);
  image->gameObject().SetAsLastSibling();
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
