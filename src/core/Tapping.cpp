// Taps on the roll: input, the per-second cap, the paper a tap makes, the wobble and the vibration rule.

#include <cmath>

#include "core/GameManager.h"
#include "core/ShrinkToFit.h"
#include "core/StoreKeys.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
#include "effects/ToiletPaperPool.h"
#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace quenvale {

void GameManager::DoHaptic(HapticType type) const {
  if (!process_->HAPTIC_ENABLED || !haptics_ || !haptics_->IsSupported())
    return;
  haptics_->Play(type);
}

void GameManager::HandleInput() {
  const Input& input = engine().input();
  // The back key saves and quits; nothing else happens in that frame's input step.
  if (input.GetBackKeyDown()) {
    SaveGameState();
    engine().RequestQuit();
    return;
  }
  // The desktop's Escape closes the topmost popup, or asks whether to quit; a text field being edited
  // takes it for itself.
  if (input.GetKeyDown(Key::Escape) && !IsTextFieldFocused()) {
    OnEscapeKey();
    return;
  }
  const int touches = input.touchCount();
  if (touches == 0) {
    // Presses that never ended (cancelled touches) unwind one per frame.
    if (pointerDownCount > 0)
      OnPointerUp();
    return;
  }
  for (int i = 0; i < touches; ++i) {
    const Touch& touch = input.GetTouch(i);
    if (touch.phase == TouchPhase::Ended) {
      OnPointerUp();
    } else if (touch.phase == TouchPhase::Began) {
      const float distance = glm::distance(touch.position, toiletPaperScreenPosition);
      // A touch on a button or a popup is theirs, never also a tap on the roll behind it.
      const UiEvents* ui = UiEvents::Current(engine());
      const bool onUi = ui && ui->IsPointerOverUi(touch.fingerId);
      if (distance < 0.45f * SCREEN_WIDTH && !IsTapBlockingScreenOpen() && !onUi) {
        OnPointerDown();
      }
    }
  }
}

void GameManager::OnPointerDown() {
  // The per-second cap. A timer of exactly one second still counts in the old window.
  ++clicksPerSecondLockCount;
  if (clicksPerSecondLockTimer > 1.0f) {
    clicksPerSecondLockTimer = 0.0f;
    clicksPerSecondLockCount = 1;
  } else if (clicksPerSecondLockTimer < 1.0f && clicksPerSecondLockCount > CLICKS_PER_SECOND_LOCK) {
    return;
  }

  // The press, its time, a light vibration at most every 0.05 s, the flash, and no wobble.
  ++pointerDownCount;
  if (++countedTaps >= TAP_HINT_TAPS && TapHint && TapHint->activeSelf())
    TapHint->SetActive(false);
  userClicksTimes.push_back(static_cast<float>(engine().time().time));
  if (lastHapticTimer > 0.05f) {
    DoHaptic(HapticType::Light);
    lastHapticTimer = 0.0f;
  }
  if (FlashAnimator)
    FlashAnimator->SetTrigger("Flash");
  bubbleEffectCounter = 0;
  bubbleEffectStepCounter = 1;
  bubbleEffectActive = false;

  // The paper; the ad multiplier's extra is paid out in whole rolls by the booster step.
  const bool outdated = RequireUpdatePopup && RequireUpdatePopup->activeSelf();
  if (!outdated) {
    totalToiletPaperCount += paperPerPlayerClick;
    overallToiletPaperCount += paperPerPlayerClick;
  }
  boosterPaperRollsToAdd += paperPerPlayerClick * boosters_.adMultiplicator() - paperPerPlayerClick;

  // Counter, floating text, feather.
  OnToiletPaperCollected(true);
  ShowTapScoreText();
  PopFeatherAtPointer();

  // The live rank shows from the first tap of a new player.
  if (firstLiveRankUse && !CheckOfflineEarnings) {
    if (LiveRankAnimator)
      LiveRankAnimator->SetBool("Visible", true);
    ShowLiveRankArrow(0);
    firstLiveRankUse = false;
    if (secureStore)
      secureStore->SetInt(keys::First_Live_Rank_Use, 0);
  }
}

void GameManager::OnPointerUp() {
  if (pointerDownCount == 0)
    return;
  pointerDownCount = std::max(0, pointerDownCount - 1);
  if (pointerDownCount == 0) {
    bubbleEffectCounter = 0;
    bubbleEffectStepCounter = 1;
    bubbleEffectActive = true;
    lastToiletPaperRotation = RestRotation();
  }
}

void GameManager::ShowTotalCount() {
  if (!TextTotalToiletPaperCounter)
    return;
  TextTotalToiletPaperCounter->SetText(MyUtils::Format(totalToiletPaperCount, false, false, true));
  if (auto* fit = TextTotalToiletPaperCounter->gameObject().GetComponent<ShrinkToFit>())
    fit->Fit();
}

void GameManager::OnToiletPaperCollected(bool updateText) {
  if (updateText)
    ShowTotalCount();
  // The faster the production, the denser the falling background rolls.
  const float a = paperPerSecondAbove100000 ? 100000.0f : currentPaperPerSecond.ToFloat();
  const float t = std::clamp(a / 100000.0f, 0.0f, 1.0f);
  const int poolStartSize = TheToiletPaperPoolBackground ? TheToiletPaperPoolBackground->StartSize : 1;
  const float interval = (30.0f + (5.0f - 30.0f) * t) / static_cast<float>(std::max(1, poolStartSize));
  if (lastTimeCalled < interval)
    return;
  ToiletPaper* roll = NextBackgroundRoll();
  if (!roll)
    return;
  roll->SetColor(engine().random().Value() < goldenPaperChance ? GoldenTPColor : Color::white);
  roll->gameObject().SetActive(true);
  lastTimeCalled = 0.0f;
}

void GameManager::UpdateBubbleEffect() {
  if (!bubbleEffectActive || !ToiletPaperTransform)
    return;
  const glm::vec3 S = initialeToiletPaperScale;
  glm::vec3& scale = ToiletPaperTransform->transform.localScale;
  auto lerp = [](glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
  const float c = static_cast<float>(bubbleEffectCounter);
  int stepEnd = 0;
  switch (bubbleEffectStepCounter) {
    case 1:
      scale = lerp(scale, 1.05f * S, c / 10.0f);
      stepEnd = 10;
      break;
    case 2:
      scale = lerp(1.05f * S, 0.97f * S, c / 8.0f);
      stepEnd = 8;
      break;
    case 3:
      scale = lerp(0.97f * S, S, c / 6.0f);
      stepEnd = 6;
      break;
    default:
      bubbleEffectActive = false;
      bubbleEffectCounter = 0;
      bubbleEffectStepCounter = 0;
      return;
  }
  if (bubbleEffectCounter >= stepEnd) {
    ++bubbleEffectStepCounter;
    bubbleEffectCounter = 0;
  }
  ++bubbleEffectCounter;
}

Color GameManager::RewardTextColor() const {
  if (boosters_.adMultiplicator() >= BigRational(3))
    return BoosterMultiplicatorColors[1];
  if (boosters_.adMultiplicator() >= BigRational(2))
    return BoosterMultiplicatorColors[0];
  return Color::white;
}

// The floating text, the feather and the background roll of a tap come from pools; with no pooled object
// free the effect is skipped.
void GameManager::ShowTapScoreText() {
  IncreaseScoreText* text = TheIncreaseScoretextPool ? TheIncreaseScoretextPool->GetNextObject() : nullptr;
  if (!text)
    return;
  text->SetText(increaseTextString, RewardTextColor(), false, true, true);
  text->SetPosition(engine().random().InsideUnitCircle() * 150.0f);
}

void GameManager::PopFeatherAtPointer() {
  PopFeatherAt(engine().input().mousePosition());
}

void GameManager::PopFeatherAt(glm::vec2 screenPoint) {
  if (!MainCamera || !ThePopoutEffectPool)
    return;
  PopOutEffect* feather = ThePopoutEffectPool->GetNextObject();
  if (!feather)
    return;
  // The camera sees in perspective: the point is unprojected at the depth of the feathers' plane, so the
  // feather starts under the finger whatever that depth is.
  const float depth = MainCamera->WorldToScreenPoint(ThePopoutEffectPool->gameObject().WorldPosition()).z;
  feather->Init(MainCamera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, depth}));
  feather->gameObject().SetActive(true);
}

ToiletPaper* GameManager::NextBackgroundRoll() {
  return TheToiletPaperPoolBackground ? TheToiletPaperPoolBackground->GetNextObject() : nullptr;
}

}  // namespace quenvale
