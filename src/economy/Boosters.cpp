// What adds paper without a tap: the production of the bought items, the helper hands around the roll, the
// earnings multiplier of a booster with its countdown and button, and the drops that fall now and then.

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "core/VectorMath.h"
#include "economy/HandBooster.h"
#include "economy/X3Drop.h"
#include "effects/PopOutEffectPool.h"
#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

constexpr int kHandsPerRing = GameManager::HANDS_PER_RING;
constexpr int kHandsWithEffects = 36;
constexpr float kHandPhaseSeconds = 0.1f;
constexpr float kHandCycleSeconds = 1.0f;
constexpr float kHandReactionPause = 0.3f;
constexpr float kFeatherDistance = 1.15f;
constexpr float kFeatherDepth = 1000.0f;

bool ObjectShown(const GameObject* object) {
  return object && object->activeSelf();
}

void Show(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown)
    object->SetActive(shown);
}

}  // namespace

void GameManager::UpdateBoosters() {
  if (ObjectShown(RequireUpdatePopup))
    return;
  boosterPaperRollsToAdd +=
      additionalBoostersPerSecond * BigRational(engine().time().deltaTime) * adMultiplicator;
  const BigRational whole = boosterPaperRollsToAdd.Truncate();
  if (whole.Sign() <= 0)
    return;
  boosterPaperRollsToAdd -= whole;
  totalToiletPaperCount += whole;
  overallToiletPaperCount += whole;
  OnToiletPaperCollected(true);
}

void GameManager::UpdateHandBoosterAnimation() {
  const float dt = engine().time().deltaTime;
  handClickerTimer += dt;
  lastHandClickerBubbleForceTime += dt;

  int taps = 0;
  for (std::size_t k = 0; k < handBoosters.size(); ++k) {
    if (alreadyClickedAnimators[k] || static_cast<float>(k % 10) * kHandPhaseSeconds >= handClickerTimer)
      continue;
    alreadyClickedAnimators[k] = true;
    HandBooster* hand = handBoosters[k];
    hand->StartAnimation();
    if (k < kHandsWithEffects && MainCamera && HandBoosterPivotTransform) {
      const glm::vec3 pivot = HandBoosterPivotTransform->WorldPosition();
      const glm::vec3 toHand = hand->gameObject().WorldPosition() - pivot;
      const float length = glm::length(toHand);
      const glm::vec3 direction = length > 1e-6f ? toHand / length * kFeatherDistance : glm::vec3(0.0f);
      const glm::vec3 screen = MainCamera->WorldToScreenPoint(pivot + direction);
      PopFeatherAt({screen.x, screen.y});
      if (!handClickerBubble && lastHandClickerBubbleForceTime > kHandReactionPause) {
        handClickerBubble = true;
        releaseHandClickerBubble = false;
        handClickerPosition = {screen.x, screen.y, kFeatherDepth};
        lastHandClickerBubbleTime = 0.0f;
        lastHandClickerBubbleForceTime = 0.0f;
        handClickerPositionCalculated = false;
      }
    }
    OnToiletPaperCollected(false);
    ++taps;
  }
  handTaps += taps;

  if (taps > 0 && !ObjectShown(RequireUpdatePopup)) {
    const BigRational gained = currentHandClickerIncrease * BigRational(taps) * adMultiplicator;
    totalToiletPaperCount += gained;
    overallToiletPaperCount += gained;
  }
  if (taps > 0)
    ShowTotalCount();

  if (handClickerTimer > kHandCycleSeconds) {
    handClickerTimer = 0.0f;
    std::fill(alreadyClickedAnimators.begin(), alreadyClickedAnimators.end(), false);
  }
}

void GameManager::AddBoosterHand() {
  const BigRational ring(kHandsPerRing);
  if (handClickerCount.Sign() != 0 && (handClickerCount % ring).Sign() == 0) {
    lastHandBoosterSpawnAngle = -4.0f * static_cast<float>(lastHandBoosterLayer);
    ++lastHandBoosterLayer;
  }
  handClickerCount += 1;
  if (handClickerCount > BigRational(MAX_HAND_OBJECTS) || !HandBoosterTemplate || !HandBoosterPivotTransform)
    return;

  GameObject& hand = GameObject::Instantiate(*HandBoosterTemplate, *HandBoosterPivotTransform);
  const int n = lastHandBoosterLayer;
  Transform& t = hand.transform;
  if (n >= 2) {
    const float shrink = 1.0f - 0.05f * static_cast<float>(std::min(n, 15) - 1);
    t.localScale = {t.localScale.x * shrink, t.localScale.y * shrink, 0.0f};
  }
  const float nf = static_cast<float>(n);
  const float radius = 60.0f + 8.0f * nf - 0.25f * nf * nf;
  const float a = glm::radians(lastHandBoosterSpawnAngle);
  t.localPosition = {std::sin(a) * radius, std::cos(a) * radius, 0.0f};
  t.localRotation =
      LookRotation(HandBoosterPivotTransform->WorldPosition() - t.localPosition, {0.0f, 0.0f, 1.0f}) *
      EulerDegrees({90.0f, -270.0f, 90.0f});

  lastHandBoosterSpawnAngle += 10.0f;
  handBoosters.push_back(hand.GetComponent<HandBooster>());
  alreadyClickedAnimators.push_back(false);
}

void GameManager::UpdateBoosterCountdown(float dt) {
  if (!(adMultiplicator > BigRational(1)) && !(adTimer > 0.0f))
    return;
  // A multiplier no video grants (a damaged store) ends the booster.
  if (adMultiplicator > BigRational(31) / BigRational(10)) {
    adMultiplicator = BigRational(1);
    adTimer = 0.0f;
  }
  adTimer -= dt;
  if (adTimer < 0.0f) {
    adTimer = 0.0f;
    if (secureStore)
      secureStore->SetString(keys::Ad_Timer, "0");
    adMultiplicator = BigRational(1);
    InitBoosterButton();
    InitShop();
  }
  boosterAdIntervallTimer += dt;
  if (boosterAdIntervallTimer > BOOSTER_TIMER_UPDATE_INTERVALL) {
    boosterAdIntervallTimer = 0.0f;
    const int t = static_cast<int>(adTimer);
    const int minutes = t / 60;
    const int seconds = t % 60;
    if (BoosterTimerText) {
      BoosterTimerText->SetText("0" + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
                                std::to_string(seconds));
    }
  }
}

void GameManager::InitBoosterButton() {
  const bool running = adTimer > 0.0f;
  Show(BoosterAdImage ? &BoosterAdImage->gameObject() : nullptr, !running);
  Show(BoosterTimerText ? &BoosterTimerText->gameObject() : nullptr, running);
  Show(BoosterMultiplicatorText ? &BoosterMultiplicatorText->gameObject() : nullptr, !running);
  Show(BoosterFinalMultiplicatorText ? &BoosterFinalMultiplicatorText->gameObject() : nullptr, running);
  if (running) {
    boosterAdIntervallTimer = 1.0f;
    if (BoosterFinalMultiplicatorText) {
      const bool x3 = adMultiplicator >= BigRational(3);
      BoosterFinalMultiplicatorText->SetText(x3 ? "x3" : "x2");
      BoosterFinalMultiplicatorText->color = BoosterMultiplicatorColors[x3 ? 1 : 0];
    }
  } else if (BoosterMultiplicatorText) {
    BoosterMultiplicatorText->SetText("x2");
  }
}

float GameManager::RestoreStoredBooster(float secondsAway) {
  if (!secureStore)
    return 0.0f;
  adTimer = std::max(0.0f, ParseFloatText(secureStore->GetString(keys::Ad_Timer, "0"), 0.0f));
  try {
    adMultiplicator = BigRational::Parse(secureStore->GetString(keys::Ad_Multiplicator, "1"));
  } catch (const std::exception&) {
    // A damaged multiplier grants nothing; the countdown ends what is left of its time.
    adMultiplicator = BigRational(1);
  }
  adMultiplicator = std::min(adMultiplicator, BigRational(3));
  float boosted = 0.0f;
  const float away = std::max(0.0f, secondsAway);
  if (away < adTimer) {
    boosted = away;
    adTimer = std::max(0.0f, adTimer - away);
  } else {
    boosted = adTimer;
    adTimer = 0.0f;
  }
  InitBoosterButton();
  InitShop();
  return boosted;
}

BigRational GameManager::SnackDropAmount() const {
  const BigRational perSecond = additionalBoostersPerSecond + handClickerCount * currentHandClickerIncrease;
  const std::size_t next = static_cast<std::size_t>(lastItemBuyed + 1);
  const BigRational& factor = next < toilet_paper_package_bonus_factor_array.size()
                                  ? toilet_paper_package_bonus_factor_array[next]
                                  : toilet_paper_package_bonus_factor;
  return (BigRational(60) * perSecond + package_paper_click_factor * paperPerPlayerClick) * factor;
}

void GameManager::UpdateDropTimer(float dt) {
  nextDropTimer -= dt;
  if (nextDropTimer > 0.0f)
    return;
  ++dropEvents;
  Random& random = engine().random();
  if (dropSpecialItem) {
    const bool x3 = adTimer > 5.0f && adMultiplicator < BigRational(3) && random.Value() > 0.15f;
    LetDropFall(x3);
    dropSpecialItem = random.Value() < chance_item_drop;
  } else {
    dropSpecialItem = true;
  }
  nextDropTimer = static_cast<float>(time_difference_between_bonus_min_in_seconds + random.Range(0, 10));
}

void GameManager::LetDropFall(bool x3) {
  X3Drop* drop = x3 ? TheX3Drop : TheSnackDrop;
  if (!x3 && TheSnackDrop)
    TheSnackDrop->SetAmount(SnackDropAmount());
  if (drop)
    drop->gameObject().SetActive(true);
  ++(x3 ? x3DropsShown : snackDropsShown);
}

}  // namespace quenvale
