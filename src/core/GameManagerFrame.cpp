// The frame loop: one ordered list of named steps, run every frame once Init has finished.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "core/VectorMath.h"
#include "numbers/MyUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Random.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"

namespace quenvale {

// The order of the steps carries data within one frame. ForgetOldClicks drops stale taps before
// ComputePaperPerSecond counts them, the text step then shows that rate, and UpdateRollTiltTarget
// picks the rotation that TurnRoll moves toward. ConfirmSaveImport clears initialized, which stops
// every step here, the periodic save included.
void GameManager::Update() {
  if (!initialized)
    return;
  const float dt = engine().time().deltaTime;

  AdvanceTimers(dt);
  PostPeriodicServerRequest();
  HandleInput();
  ForgetOldClicks();
  UpdateBoosters();
  UpdateHandBoosterAnimation();
  UpdateBubbleEffect();
  UpdateBlurEffect();
  UpdateBoosterCountdown(dt);
  UpdateDropTimer(dt);
  ShowVideoAvailability(dt);
  ComputePaperPerSecond();
  UpdatePaperPerSecondText(dt);
  UpdateShopHints(dt);
  UpdateShopMarker();
  UpdateRollTiltTarget(dt);
  TurnRoll();
  SquashRoll(dt);
}

void GameManager::AdvanceTimers(float dt) {
  timeSinceLastGameStateResponse += BigRational(dt);
  lastTimeCalled += dt;
  lastHapticTimer += dt;
  // A long frame (a stall, a pause) adds at most PLAY_TIME_FRAME_CAP of play time; the minimum is taken in
  // double so the cap adds exactly 0.16 s, not its nearest float.
  const double played = std::min(static_cast<double>(dt), PLAY_TIME_FRAME_CAP);
  overallPlayTime += played;
  // Counts the same capped time in milliseconds, but only once the server has answered: a 2 s
  // stall adds 0.16 to overallPlayTime and 160 here.
  if (gotFirstServerResponse)
    overallPlaytime2 += played * 1000.0;
  liveRankSameTimer += dt;
  clicksPerSecondLockTimer += dt;
  gameStateUpdateTimer += dt;
}

void GameManager::PostPeriodicServerRequest() {
  // While paused the timer keeps running and the post waits for the return.
  if (gameStateUpdateTimer <= SERVER_POST_INTERVALL || applicationPaused)
    return;
  // Saved on every tick, whatever is posted: a game that reaches no server, or waits for its offline
  // check, still keeps its progress when it is killed. The save itself keeps the stored ad state while
  // the offline check is pending. Building an upload's packet saves this very moment already, so a
  // second save would write the same values again.
  if (CheckOfflineEarnings || firstBalanceResponse) {
    PostBalanceRequest();
    SaveGameState();
  } else {
    PostGameStateUpload();
  }
  // Back to zero rather than down by one interval, so a long pause is followed by one post, not a
  // burst of them.
  gameStateUpdateTimer = 0.0f;
}

// Needs the tap times in ascending order, since it cuts everything before the first one young
// enough. At now = 10, times 6.5, 7.0 and 9.2 lose only 6.5; with none young enough the list
// empties.
void GameManager::ForgetOldClicks() {
  const float now = static_cast<float>(engine().time().time);
  const auto firstKept = std::find_if(userClicksTimes.begin(), userClicksTimes.end(),
                                      [now](float t) { return now - t <= 3.0f; });
  userClicksTimes.erase(userClicksTimes.begin(), firstKept);
}

// One timer drives both directions, so whatever opens or closes a blurred screen sets
// blurLerpTimer to 0 first; otherwise the blur would jump straight to its end state. At 5 per
// second a fade takes 0.2 s, and lerp01 holds the size steady as the timer runs on past 1.
void GameManager::UpdateBlurEffect() {
  auto lerp01 = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
  const float dt = engine().time().deltaTime;
  if (IsBlurScreenOpen()) {
    if (BlurImage && !BlurImage->activeSelf())
      BlurImage->SetActive(true);
    if (BlurMaterial)
      BlurMaterial->SetColor(Color::Lerp(Color::white, BlurColor, blurLerpTimer));
    blurLerpTimer += 5.0f * dt;
    if (BlurMaterial)
      BlurMaterial->SetFloat("_Size", lerp01(0.0f, 15.0f, blurLerpTimer));
  } else {
    if (BlurMaterial)
      BlurMaterial->SetColor(Color::Lerp(BlurColor, Color::white, blurLerpTimer));
    blurLerpTimer += 5.0f * dt;
    if (BlurMaterial)
      BlurMaterial->SetFloat("_Size", lerp01(15.0f, 0.0f, blurLerpTimer));
    // The image stays active until the fade out has finished, or the blur would vanish at once.
    if (blurLerpTimer > 1.0f && BlurImage && BlurImage->activeSelf())
      BlurImage->SetActive(false);
  }
}

// The player's share is the average over the 3 s that ForgetOldClicks keeps: 12 taps of 5 paper
// with a multiplier of 2 give 5 * 2 * 12 / 3 = 40 per second. The multiplier applies to all three
// sources.
void GameManager::ComputePaperPerSecond() {
  const BigRational taps(static_cast<int>(userClicksTimes.size()));
  playerPaperPerSecond = paperPerPlayerClick * boosters_.adMultiplicator() * taps / BigRational(3);
  currentPaperPerSecond = playerPaperPerSecond + additionalBoostersPerSecond * boosters_.adMultiplicator() +
                          handClickerCount * boosters_.adMultiplicator() * currentHandClickerIncrease;
  paperPerSecondAbove100000 = currentPaperPerSecond > BigRational(100000);
}

void GameManager::UpdatePaperPerSecondText(float dt) {
  paperPerSecondIntervallTimer += dt;
  // An unchanged rate leaves the timer running, so a change after a quiet spell shows in the next
  // frame instead of waiting a full interval.
  if (paperPerSecondIntervallTimer <= PAPER_PER_SECOND_UPDATE_INTERVALL ||
      currentPaperPerSecond == lastFramePaperPerSecond) {
    return;
  }
  const BigRational& rate = currentPaperPerSecond;
  std::string text = rate > BigRational(999999) ? MyUtils::Format(rate, false, false, true)
                                                : UsGroupedText(rate.ToDouble(), 1);
  text += "/s";
  if (TextToiletPaperPerSecond)
    TextToiletPaperPerSecond->SetText(std::move(text));
  paperPerSecondIntervallTimer = 0.0f;
  lastFramePaperPerSecond = rate;

  if (TPParticleSystem) {
    const BigRational cap(50000);
    // Capped while still a BigRational, so a huge rate never has to fit in a float.
    const float capped = (rate < cap ? rate : cap).ToFloat();
    // Emission runs from 5 to 100: a rate of 25000 gives 5 + 95 * 0.5 = 52.5.
    TPParticleSystem->SetEmissionRate(5.0f + (100.0f - 5.0f) * (capped / 50000.0f));
  }
}

glm::quat GameManager::RestRotation() {
  return EulerDegrees({25.6f, -200.1f, -9.02f});
}

// Only chooses the target rotation. A finger takes precedence and holds up the clock of a hand's
// tap; without one, the roll aims at the hand once between 0.1 and 0.2 s, then gets its rest
// rotation back.
void GameManager::UpdateRollTiltTarget(float dt) {
  if (!ToiletPaperModel)
    return;
  const glm::vec3 rollPosition = ToiletPaperModel->WorldPosition();
  if (pointerDownCount > 0) {
    if (!MainCamera)
      return;
    const glm::vec2 pointer = engine().input().mousePosition();
    const glm::vec3 w = MainCamera->ScreenToWorldPoint({pointer.x, pointer.y, 5.0f});
    const glm::vec3 from = rollPosition + glm::vec3(0.0f, 2.0f, 0.0f);
    lastToiletPaperRotation = LookRotation(glm::vec3(1.5f * w.x, 1.5f * w.y, -4.0f) - from);
    return;
  }
  if (!handClickerBubble && !releaseHandClickerBubble)
    return;
  lastHandClickerBubbleTime += dt;
  if (lastHandClickerBubbleTime < 0.2f) {
    if (lastHandClickerBubbleTime > 0.1f && !handClickerPositionCalculated && MainCamera) {
      // The roll turns toward the hand that tapped it (its screen point, kept by the hands' step).
      const glm::vec3 w =
          MainCamera->ScreenToWorldPoint({handClickerPosition.x, handClickerPosition.y, 5.0f});
      // The screen point is overwritten by a world point, so handClickerPositionCalculated must
      // keep this from running twice on the same tap.
      handClickerPosition = {1.75f * w.x, 1.75f * w.y, -5.0f};
      lastToiletPaperRotation =
          LookRotation(handClickerPosition - (rollPosition + glm::vec3(0.0f, 2.5f, 0.0f)));
      handClickerPositionCalculated = true;
    }
  } else if (handClickerBubble) {
    // UpdateBubbleEffect has already run this frame, so it meets these values in the next one.
    bubbleEffectCounter = 0;
    bubbleEffectStepCounter = 1;
    bubbleEffectActive = true;
    handClickerBubble = false;
    releaseHandClickerBubble = false;
    lastToiletPaperRotation = RestRotation();
  }
}

// Covers a fraction of the remaining turn each frame, so the roll eases in: at 0.2, 80% is left
// after one frame and 64% after two.
void GameManager::TurnRoll() {
  if (!ToiletPaperModel)
    return;
  float factor = 0.075f;
  if (pointerDownCount > 0) {
    factor = 0.2f;
  } else if (handClickerBubble || releaseHandClickerBubble) {
    factor = 0.06f;
  }
  glm::quat& rotation = ToiletPaperModel->transform.localRotation;
  rotation = glm::slerp(rotation, lastToiletPaperRotation, factor);
}

// Only shrinks, toward 90% of the initial scale, and 13 times faster under a finger than under a
// hand.
void GameManager::SquashRoll(float dt) {
  if (!ToiletPaperTransform)
    return;
  const bool fingerDown = pointerDownCount > 0;
  if (!fingerDown && !(handClickerBubble && lastHandClickerBubbleTime > 0.075f))
    return;
  glm::vec3& scale = ToiletPaperTransform->transform.localScale;
  scale = SlerpVector(scale, 0.9f * initialeToiletPaperScale, fingerDown ? dt * 13.0f : dt);
}

void GameManager::AddIngameTime() {
  if (!initialized || !secureStore)
    return;
  const std::string stored = secureStore->GetString(keys::LastTimeOpen, "0");
  // "0" stands for no stored time, so there is nothing to move forward and the elapsed time is
  // kept.
  if (stored == "0")
    return;
  // Whole seconds, rounded up: 1000 stored and 12.3 elapsed give 1013.
  const double seconds = ParseDoubleText(stored) + timeSinceLastGameStateResponse.Ceiling().ToDouble();
  secureStore->SetString(keys::LastTimeOpen, DoubleText(seconds));
  // Cleared because these seconds are now in the store; a second call would add them again.
  timeSinceLastGameStateResponse = BigRational();
}

bool GameManager::IsBlurScreenOpen() const {
  for (const GameObject* screen : {TheShop, Settings, TheLeaderboard, OfflineEarning}) {
    if (screen && screen->activeSelf())
      return true;
  }
  return false;
}

// The update popup blocks taps without blurring, as UpdateBlurEffect asks only IsBlurScreenOpen.
bool GameManager::IsTapBlockingScreenOpen() const {
  if (IsBlurScreenOpen())
    return true;
  return RequireUpdatePopup && RequireUpdatePopup->activeSelf();
}

}  // namespace quenvale
