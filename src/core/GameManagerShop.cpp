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
  if (shop_.UpdateShopHints(dt, TheShop && TheShop->activeSelf(), totalToiletPaperCount))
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
      if (ToiletPaperPerSecondAnimator)
        ToiletPaperPerSecondAnimator->SetTrigger("Show");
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
    if (choice->category == SkinCategory::Roll && ToiletPaperMaterial && ToiletPaperTextures[choice->value])
      ToiletPaperMaterial->SetMainTexture(ToiletPaperTextures[choice->value]);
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
  if (process_->SOUNDS_ENABLED && MyAudioSource && !PurchaseClip.empty())
    MyAudioSource->PlayOneShot(PurchaseClip);
  if (PurchaseConfetti)
    PurchaseConfetti->Play();
}

void GameManager::AfterShopChange() {
  InitShop();
  shop_.ForgetUnaffordable(totalToiletPaperCount);
}

void GameManager::RestoreLooks() {
  const std::optional<StoredLooks> looks = shop_.RestoreLooks();
  if (!looks)
    return;
  if (BackgroundImages[1] && looks->background < static_cast<int>(BackgroundColorSprites.size()))
    BackgroundImages[1]->sprite = BackgroundColorSprites[looks->background];
  if (ToiletPaperMaterial && ToiletPaperTextures[looks->roll])
    ToiletPaperMaterial->SetMainTexture(ToiletPaperTextures[looks->roll]);
}

Task GameManager::InitShopThread() {
  co_await WaitForSeconds{0.15f};
  InitShop();
}

Task GameManager::CheckBackgroundChange() {
  if (!BackgroundImages[0] || !BackgroundImages[1])
    co_return;
  const std::optional<int> next = shop_.TakeBackgroundChange();
  if (!next)
    co_return;
  // The image that is not first among its siblings is the one in front; the other one fades in over it.
  const int b = BackgroundImages[0]->gameObject().siblingIndex() != 0 ? 1 : 0;
  Image* image = BackgroundImages[b];
  if (*next < static_cast<int>(BackgroundColorSprites.size()))
    image->sprite = BackgroundColorSprites[*next];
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
