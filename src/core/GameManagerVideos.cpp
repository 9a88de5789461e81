// Rewarded videos: the four names that start one, their refusals, the colours of the video signs, and how
// the outcome of a video is applied.

#include <cmath>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "economy/X3Drop.h"
#include "effects/IncreaseScoreText.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffect.h"
#include "effects/PopOutEffectPool.h"
#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/RewardVideoAdapter.h"

namespace quenvale {

namespace {

// A drop tapped this close to the roll's centre, in screen widths, was a tap meant for the roll.
constexpr float kDropTapRollDistance = 0.285f;
constexpr float kAndroidRewardDelay = 2.0f;
constexpr float kRewardDelay = 0.75f;

bool OnAndroid(const std::string& platform) {
  return platform == "ANDROID";
}

}  // namespace

void GameManager::ClaimOfflineEarningsWithVideo() {
  StartRewardedVideo("CLAIM_X2", 0);
}

// Booster 1 is the x2 button, 2 the x3 drop and any other value the bonus drop. Each refusal here
// clears buttonPressed, because no video starts and so no outcome would come later to clear it.
void GameManager::StartBoosterVideo(int booster) {
  if (booster == 1) {
    if (boosters_.adTimer() > 0.0f || CheckOfflineEarnings) {
      buttonPressed = false;
      if (CheckOfflineEarnings)
        SayVideoRefused(kOfflineReason);
      return;
    }
    StartRewardedVideo("X2", 1);
    return;
  }
  // On a screen 1000 wide the limit is 285, so a drop tapped 200 from the roll's centre starts no
  // video, while one tapped 300 away can.
  const glm::vec2 pointer = engine().input().mousePosition();
  if (glm::distance(pointer, toiletPaperScreenPosition) < kDropTapRollDistance * SCREEN_WIDTH) {
    buttonPressed = false;
    return;
  }
  StartRewardedVideo(booster == 2 ? "X3" : "DROP", booster);
}

// Booster 0 is the offline claim, which skips OnPointerUp. The listener is reset before the
// availability check, so a refused start leaves it reset too.
void GameManager::StartRewardedVideo(const char* adEventId, int booster) {
  if (TheVideoRewardListener)
    TheVideoRewardListener->ResetState();

  IAds* ads = engine().GetService<IAds>();
  // Without a service or a ready video the guard is lifted, the signs turn grey and the reason is
  // shown. Nothing is recorded in videos_, so this press leaves no reward pending.
  if (!ads || !ads->IsRewardedVideoAvailable()) {
    buttonPressed = false;
    OnAvailabilityChanged(false);
    SayVideoRefused(kNoVideoReason);
    if (booster != 0)
      OnPointerUp();
    return;
  }

  SendAdEvent(adEventId);
  // ApplyVideoReward hides the drop before the delayed reward runs, so its place is kept now for
  // Booster3RewardInvoke to put the floating amount there.
  if (booster == 3 && TheSnackDrop)
    snackDropStoredPosition = TheSnackDrop->gameObject().WorldPosition();
  // The guard stays set until the video's outcome arrives.
  videos_.Started(booster, NowMilliseconds());
  pausedThroughAdVideo = true;
  ads->ShowRewardedVideo(adEventId);

  if (booster != 0)
    OnPointerUp();
}

void GameManager::SendAdEvent(const std::string& id) {
  if (IAnalytics* analytics = engine().GetService<IAnalytics>())
    analytics->AddBusinessEvent("USD", 1, id, id, "AD");
}

void GameManager::OnAvailabilityChanged(bool available) {
  auto tint = [](Image* image, Color color) {
    if (image)
      image->color = color;
  };
  auto dropSign = [](X3Drop* drop) { return drop ? drop->VideoAdImage : nullptr; };
  if (available) {
    tint(ClaimX2ButtonImage, AdButtonColors[1]);
    tint(BoosterAdImage, BoosterMultiplicatorColors[0]);
    tint(dropSign(TheX3Drop), Color::white);
    tint(dropSign(TheSnackDrop), Color::white);
  } else {
    for (Image* image : {ClaimX2ButtonImage, BoosterAdImage, dropSign(TheX3Drop), dropSign(TheSnackDrop)})
      tint(image, AdButtonColors[0]);
  }
}

void GameManager::OnVideoAdFailed() {
  buttonPressed = false;
}

void GameManager::OnVideoAdRewarded(bool adClosed) {
  ApplyVideoReward(adClosed);
}

void GameManager::OnVideoClosed(bool rewarded) {
  ApplyVideoReward(rewarded);
}

// Applies the outcome from both callbacks. Production during the video has to be credited first,
// since GrantBooster below changes the multiplier it is computed with. An outcome that is not
// granted only lifts the guard.
void GameManager::ApplyVideoReward(bool granted) {
  if (granted) {
    // On a phone the game stood still behind the video: its production is credited for that time, at the
    // multiplier in force before this reward.
    if (OnAndroid(TheRuntimePlatform)) {
      const double seconds =
          static_cast<double>(NowMilliseconds() - videos_.timeAtRewardedVideoStarted()) / 1000.0;
      // The booster multiplies additionalBoostersPerSecond alone; the hands are added as they are.
      // With 10 per second at x2, 5 hands at 1 each and a 30-second video, the gain is (20 + 5) *
      // 30 = 750.
      const BigRational gain = (additionalBoostersPerSecond * boosters_.adMultiplicator() +
                                currentHandClickerIncrease * handClickerCount) *
                               BigRational(seconds);
      totalToiletPaperCount += gain;
      overallToiletPaperCount += gain;
    }

    switch (videos_.TakeReward()) {
      case VideoReward::DoubledOfflineEarnings:
        if (OfflineEarning)
          OfflineEarning->SetActive(false);
        Invoke(&GameManager::ClaimX2Invoke, RewardDelaySeconds());
        break;
      case VideoReward::BonusDrop:
        // Hidden, not cleared: Booster3RewardInvoke still reads the amount from TheSnackDrop when
        // the delay is over.
        if (TheSnackDrop)
          TheSnackDrop->gameObject().SetActive(false);
        Invoke(&GameManager::Booster3RewardInvoke, RewardDelaySeconds());
        break;
      case VideoReward::X3Booster:
        DoHaptic(HapticType::Heavy);
        if (TheX3Drop)
          TheX3Drop->gameObject().SetActive(false);
        GrantBooster(3);
        break;
      case VideoReward::X2Booster:
        DoHaptic(HapticType::Heavy);
        GrantBooster(2);
        break;
      case VideoReward::None:
        break;
    }
  }
  buttonPressed = false;
}

// Starts the booster at its full time and stores that time with the multiplier. The stored
// multiplier is read from boosters_, so this has to come after StartBooster.
void GameManager::GrantBooster(int multiplicator) {
  boosters_.StartBooster(BigRational(multiplicator), static_cast<float>(boosters_.BOOSTER_TIMER_SECONDS()));
  currentHandClickerIncrease = shop_.ItemProduction(1);
  if (secureStore) {
    secureStore->SetString(keys::Ad_Timer, std::to_string(boosters_.BOOSTER_TIMER_SECONDS()));
    secureStore->SetString(keys::Ad_Multiplicator, boosters_.adMultiplicator().ToString());
  }
  InitShop();
  OnButtonPressed("BOOSTER_EXIT");
  InitBoosterButton();
  // Only the x2 booster postpones the next drop: the x3 one came from a drop.
  if (multiplicator == 2)
    boosters_.ScheduleNextDrop(engine().random());
}

float GameManager::RewardDelaySeconds() const {
  return OnAndroid(TheRuntimePlatform) ? kAndroidRewardDelay : kRewardDelay;
}

// Wall clock in milliseconds, rounded to the nearest: 12.3456 s gives 12346. The start and the end
// of a video must both come from here, because ApplyVideoReward subtracts one from the other.
std::int64_t GameManager::NowMilliseconds() const {
  return static_cast<std::int64_t>(std::llround(engine().time().wallClock * 1000.0));
}

// Credits twice the offline earnings in one sum: 500 earned adds 1000. The floating text is
// optional, so a pool that is missing or gives no text does not hold back the credit.
void GameManager::ClaimX2Invoke() {
  DoHaptic(HapticType::Heavy);
  const BigRational gain = offlineEarnings * BigRational(2);
  if (IncreaseScoreText* text =
          TheIncreaseScoretextPool ? TheIncreaseScoretextPool->GetNextObject() : nullptr) {
    text->SetText(MyUtils::Format(gain, false, true, true), RewardTextColor(), true, false, true);
    text->SetPosition(engine().random().InsideUnitCircle() * 150.0f);
  }
  PopFeatherAtPointer();
  totalToiletPaperCount += gain;
  overallToiletPaperCount += gain;
  ShowTotalCount();
}

// The amount is read when the delay ends, so a drop that is gone by then gives 0. The totals
// change before the text is fetched, as there may be none.
void GameManager::Booster3RewardInvoke() {
  const BigRational amount = TheSnackDrop ? TheSnackDrop->amount : BigRational(0);
  totalToiletPaperCount += amount;
  overallToiletPaperCount += amount;
  ShowTotalCount();
  DoHaptic(HapticType::Heavy);

  IncreaseScoreText* text = TheIncreaseScoretextPool ? TheIncreaseScoretextPool->GetNextObject() : nullptr;
  if (text) {
    text->SetText(MyUtils::Format(amount, true, true, true), RewardTextColor(), true, false, true);
    if (MainCamera) {
      // Where the drop was, pushed inwards from the screen's edges so the whole amount stays readable.
      const float w = SCREEN_WIDTH;
      const float h = SCREEN_HEIGHT;
      // On a screen of 1000 by 1000, a drop at (900, 100) moves to (775, 300), and one at (500,
      // 500) stays where it is.
      glm::vec3 p = MainCamera->WorldToScreenPoint(snackDropStoredPosition);
      if (p.y < h / 3.0f)
        p.y += h / 5.0f;
      else if (p.y > 0.66f * h)
        p.y -= h / 5.0f;
      if (p.x > 0.8f * w)
        p.x -= 0.125f * w;
      else if (p.x < 0.2f * w)
        p.x += 0.125f * w;
      // The texts are placed relative to their pool, which the scene centres on the roll in canvas units.
      const glm::vec2 onCanvas = MainCamera->ScreenToCanvasPoint({p.x, p.y});
      // Half the reference size moves the pool's position from the canvas centre to the origin
      // ScreenToCanvasPoint uses, so the two can be subtracted.
      const glm::vec2 poolOnCanvas =
          TheIncreaseScoretextPool->gameObject().rect.anchoredPosition + kCanvasReferenceSize * 0.5f;
      text->SetPosition(onCanvas - poolOnCanvas);
    }
  }
}

}  // namespace quenvale
