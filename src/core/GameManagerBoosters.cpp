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

// At 10 degrees a hand, 36 hands close one full circle.
constexpr int kHandsPerRing = 36;
// Hands from index 36 on still tap and earn, but pop no feather and start no bubble.
constexpr int kHandsWithEffects = 36;
constexpr float kHandPhaseSeconds = Boosters::HAND_PHASE_SECONDS;
constexpr float kHandCycleSeconds = Boosters::HAND_CYCLE_SECONDS;
constexpr float kHandReactionPause = 0.3f;
constexpr float kFeatherDistance = 1.15f;
constexpr float kFeatherDepth = 1000.0f;

bool ObjectShown(const GameObject* object) {
  return object && object->activeSelf();
}

// Calls SetActive only on a real change of state; null objects are skipped.
void Show(GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown)
    object->SetActive(shown);
}

}  // namespace

void GameManager::UpdateBoosters() {
  if (ObjectShown(RequireUpdatePopup))
    return;
  // Small frame amounts gather here as fractions: 2.5 a second over frames of 0.02 s adds 0.05
  // each time, so a roll is paid about every 20 frames.
  boosterPaperRollsToAdd +=
      additionalBoostersPerSecond * BigRational(engine().time().deltaTime) * boosters_.adMultiplicator();
  const BigRational whole = boosterPaperRollsToAdd.Truncate();
  if (whole.Sign() <= 0)
    return;
  // Only the whole part is paid and removed; from 3.7 the remaining 0.7 carries into the next
  // frame.
  boosterPaperRollsToAdd -= whole;
  totalToiletPaperCount += whole;
  overallToiletPaperCount += whole;
  OnToiletPaperCollected(true);
}

// Each hand taps once per cycle, at a delay set by its index. The frame's taps are gathered and
// paid together after the loop.
void GameManager::UpdateHandBoosterAnimation() {
  const float dt = engine().time().deltaTime;
  handClickerTimer += dt;
  lastHandClickerBubbleForceTime += dt;

  int taps = 0;
  for (std::size_t k = 0; k < handBoosters.size(); ++k) {
    // Hands whose indices share a last digit tap together: 3, 13 and 23 all wait three phases. The
    // flag keeps a hand from tapping again on later frames of the same cycle.
    if (alreadyClickedAnimators[k] || static_cast<float>(k % 10) * kHandPhaseSeconds >= handClickerTimer)
      continue;
    alreadyClickedAnimators[k] = true;
    HandBooster* hand = handBoosters[k];
    hand->StartAnimation();
    if (k < kHandsWithEffects && MainCamera && HandBoosterPivotTransform) {
      const glm::vec3 pivot = HandBoosterPivotTransform->WorldPosition();
      const glm::vec3 toHand = hand->gameObject().WorldPosition() - pivot;
      const float length = glm::length(toHand);
      // A hand sitting on the pivot has no direction; dividing by its length would give invalid
      // coordinates, so the feather then pops at the pivot itself.
      const glm::vec3 direction = length > 1e-6f ? toHand / length * kFeatherDistance : glm::vec3(0.0f);
      const glm::vec3 screen = MainCamera->WorldToScreenPoint(pivot + direction);
      PopFeatherAt({screen.x, screen.y});
      // One bubble at a time: a new one needs the last to be over and more than 0.3 s since the
      // last one a hand started.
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
  // Taps count even while the required update is showing; only the paper below is withheld.
  handTaps += taps;

  if (taps > 0 && !ObjectShown(RequireUpdatePopup)) {
    // Three taps in one frame at 5 each with a multiplier of 2 give 30.
    const BigRational gained = currentHandClickerIncrease * BigRational(taps) * boosters_.adMultiplicator();
    totalToiletPaperCount += gained;
    overallToiletPaperCount += gained;
  }
  if (taps > 0)
    ShowTotalCount();

  // Runs after the loop, so in a long frame the hands whose phase has passed still tap before
  // their flags are cleared.
  if (handClickerTimer > kHandCycleSeconds) {
    handClickerTimer = 0.0f;
    std::fill(alreadyClickedAnimators.begin(), alreadyClickedAnimators.end(), false);
  }
}

void GameManager::AddBoosterHand() {
  const BigRational ring(kHandsPerRing);
  // Tested before the count goes up, so hand 37 opens the second ring. With the layer at 1, its
  // start angle becomes -4 degrees and the layer 2, which turns each ring a little against the one
  // before.
  if (handClickerCount.Sign() != 0 && (handClickerCount % ring).Sign() == 0) {
    lastHandBoosterSpawnAngle = -4.0f * static_cast<float>(lastHandBoosterLayer);
    ++lastHandBoosterLayer;
  }
  // Counted before the limit is checked: hands beyond MAX_HAND_OBJECTS get no object, yet still
  // belong to the count that offline earnings and snack drops use.
  handClickerCount += 1;
  if (handClickerCount > BigRational(MAX_HAND_OBJECTS) || !HandBoosterTemplate || !HandBoosterPivotTransform)
    return;

  GameObject& hand = GameObject::Instantiate(*HandBoosterTemplate, *HandBoosterPivotTransform);
  const int n = lastHandBoosterLayer;
  Transform& t = hand.transform;
  if (n >= 2) {
    // Layer 2 draws hands at 0.95 of the template's size; from layer 15 on the factor stays at
    // 0.3.
    const float shrink = 1.0f - 0.05f * static_cast<float>(std::min(n, 15) - 1);
    t.localScale = {t.localScale.x * shrink, t.localScale.y * shrink, 0.0f};
  }
  const float nf = static_cast<float>(n);
  // Rings move closer together outwards: layer 1 lies at 67.75, layer 2 at 75 and layer 12 at 120.
  const float radius = 60.0f + 8.0f * nf - 0.25f * nf * nf;
  const float a = glm::radians(lastHandBoosterSpawnAngle);
  // Sine for x and cosine for y put angle 0 straight above the pivot, with growing angles running
  // clockwise.
  t.localPosition = {std::sin(a) * radius, std::cos(a) * radius, 0.0f};
  t.localRotation =
      LookRotation(HandBoosterPivotTransform->WorldPosition() - t.localPosition, {0.0f, 0.0f, 1.0f}) *
      EulerDegrees({90.0f, -270.0f, 90.0f});

  lastHandBoosterSpawnAngle += 10.0f;
  // Both lists must grow together, because UpdateHandBoosterAnimation uses one index for the two.
  handBoosters.push_back(hand.GetComponent<HandBooster>());
  alreadyClickedAnimators.push_back(false);
}

void GameManager::AddBoosterHands(const BigRational& count) {
  BigRational left = count;
  // With a limit of 432, adding 10 to 430 hands creates two here and leaves 8 for the jump below.
  for (; left > 0 && handClickerCount < BigRational(MAX_HAND_OBJECTS); left -= 1)
    AddBoosterHand();
  if (!(left > 0))
    return;
  // Past the drawn hands a hand is only a number: the count jumps, and the ring and spawn angle move on as
  // AddBoosterHand would have moved them one hand at a time, so the work never grows with the count.
  const mpz_class before = handClickerCount.Numerator();
  // Whole-number division drops any fraction of a hand.
  const mpz_class after = before + left.Numerator() / left.Denominator();
  // Going from 432 to 470 starts rings at 432 and 468: 469 / 36 - 431 / 36 = 13 - 11 = 2.
  const mpz_class ring(kHandsPerRing);
  // Rings start at each multiple of the ring size m with before <= m < after (m > 0, as before >= 432).
  const mpz_class ringsStarted = (after - 1) / ring - (before - 1) / ring;
  if (ringsStarted > 0) {
    // In that example the last start is 13 * 36 = 468, which leaves two hands, or 20 degrees, in
    // the newest ring.
    const mpz_class lastStart = (after - 1) / ring * ring;
    lastHandBoosterLayer += static_cast<int>(ringsStarted.get_si());
    lastHandBoosterSpawnAngle = -4.0f * static_cast<float>(lastHandBoosterLayer - 1) +
                                10.0f * static_cast<float>(mpz_class(after - lastStart).get_si());
  } else {
    lastHandBoosterSpawnAngle += 10.0f * static_cast<float>(mpz_class(after - before).get_si());
  }
  handClickerCount = BigRational(after);
}

void GameManager::UpdateBoosterCountdown(float dt) {
  const Boosters::CountdownStep step = boosters_.UpdateBoosterCountdown(dt);
  if (step.ended) {
    // Otherwise RestoreStoredBooster would read the old remaining time at its next call and revive
    // a finished booster.
    if (secureStore)
      secureStore->SetString(keys::Ad_Timer, "0");
    InitBoosterButton();
    InitShop();
  }
  if (step.timerText && BoosterTimerText)
    BoosterTimerText->SetText(*step.timerText);
}

// Swaps two pairs: the image and the offered multiplier while no booster runs, the countdown and
// the active multiplier while one does. Call it whenever adTimer() starts or reaches zero.
void GameManager::InitBoosterButton() {
  const bool running = boosters_.adTimer() > 0.0f;
  Show(BoosterAdImage ? &BoosterAdImage->gameObject() : nullptr, !running);
  Show(BoosterTimerText ? &BoosterTimerText->gameObject() : nullptr, running);
  Show(BoosterMultiplicatorText ? &BoosterMultiplicatorText->gameObject() : nullptr, !running);
  Show(BoosterFinalMultiplicatorText ? &BoosterFinalMultiplicatorText->gameObject() : nullptr, running);
  if (running) {
    boosters_.ShowTimerTextNow();
    if (BoosterFinalMultiplicatorText) {
      // Anything below 3 is labelled x2 with colour 0, so BoosterMultiplicatorColors needs two
      // entries.
      const bool x3 = boosters_.adMultiplicator() >= BigRational(3);
      BoosterFinalMultiplicatorText->SetText(x3 ? "x3" : "x2");
      BoosterFinalMultiplicatorText->color = BoosterMultiplicatorColors[x3 ? 1 : 0];
    }
  } else if (BoosterMultiplicatorText) {
    BoosterMultiplicatorText->SetText("x2");
  }
}

// Returns the seconds away that were boosted, which SettleOfflineEarnings subtracts from the plain
// time. The defaults "0" and "1" stand for no stored booster.
float GameManager::RestoreStoredBooster(float secondsAway) {
  if (!secureStore)
    return 0.0f;
  const float boosted =
      boosters_.RestoreStoredBooster(secondsAway, secureStore->GetString(keys::Ad_Timer, "0"),
                                     secureStore->GetString(keys::Ad_Multiplicator, "1"));
  InitBoosterButton();
  InitShop();
  return boosted;
}

BigRational GameManager::SnackDropAmount() const {
  // The production passed on leaves out the running booster's multiplier.
  return boosters_.SnackDropAmount(
      additionalBoostersPerSecond + handClickerCount * currentHandClickerIncrease, paperPerPlayerClick,
      shop_.lastItemBuyed());
}

void GameManager::UpdateDropTimer(float dt) {
  Random& random = engine().random();
  const Boosters::DropEvent event = boosters_.UpdateDropTimer(dt, random);
  if (!event.due)
    return;
  // falls is an optional: this tests whether a drop falls at all, and the value inside says
  // whether it is the x3 one. A due event without a drop still goes on to EndDropEvent.
  if (event.falls)
    LetDropFall(*event.falls);
  boosters_.EndDropEvent(random);
}

void GameManager::LetDropFall(bool x3) {
  X3Drop* drop = x3 ? TheX3Drop : TheSnackDrop;
  // The amount is set before the drop becomes active, so it reflects production at the moment of
  // falling.
  if (!x3 && TheSnackDrop)
    TheSnackDrop->SetAmount(SnackDropAmount());
  if (drop)
    drop->gameObject().SetActive(true);
  boosters_.CountDropShown(x3);
}

}  // namespace quenvale
