// What the server's answer to an upload changes: the required update, the paper made while the game was
// closed with its popup and single claim, and the live rank with its arrows and background.

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "effects/IncreaseScoreText.h"
#include "effects/IncreaseScoreTextPool.h"
#include "numbers/MyUtils.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Device.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

// Compared with liveRankSameTimer, which MoveLiveRankArrow sets back to zero on a rise or fall, so
// the wait counts from the latest move.
constexpr float kLiveRankSameSeconds = 29.0f;
// Counted in frames, not seconds: the resize takes half a second at 60 frames a second and a full
// second at 30.
constexpr int kLiveRankResizeFrames = 30;
constexpr float kLiveRankBackgroundMin = 22.0f;
constexpr float kLiveRankBackgroundMax = 210.0f;
constexpr float kLiveRankTextWidthMax = 922.0f;

bool Shown(const GameObject* object) {
  return object && object->activeSelf();
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

void GameManager::OnGameStateResponse(const std::string& response) {
  if (response == "server_error")
    return;
  const std::optional<GameStateResponse> answer = ReadGameStateResponse(response);
  if (!answer)
    return;

  const Device* device = engine().GetService<Device>();
  if (secureStore) {
    // Handled before the earnings, because SettleOfflineEarnings looks at whether
    // RequireUpdatePopup is showing to choose between paying at once and opening its own popup.
    if (answer->RequiredUpdate) {
      secureStore->SetString(keys::Old_APK_Version, device ? device->AppVersion() : std::string());
      if (RequireUpdatePopup)
        RequireUpdatePopup->SetActive(true);
    } else {
      secureStore->SetString(keys::Old_APK_Version, "");
    }
  }

  // Both clocks as milliseconds: the server's, and the stored one in seconds of the last full answer.
  const double now = static_cast<double>(answer->CurrentTimeMillis);
  // Zero stands for "no earlier full answer", be it for a missing store or a missing key; the
  // checks on last below then skip all closed time.
  const double last =
      secureStore ? ParseDoubleText(secureStore->GetString(keys::LastTimeOpen, "0")) * 1000.0 : 0.0;

  // This branch settles playtime at most: it returns before the offline paper, the rank and the
  // new LastTimeOpen, so the stored time stays that of the last full answer.
  if (answer->IsInLoveWithUs) {
    if (last > 0.0) {
      if (const double closed = now - last; closed > 0.0 && gotFirstServerResponse)
        AddClosedTimeToPlaytime2(closed);
      if (!gotFirstServerResponse) {
        gotFirstServerResponse = true;
        if (secureStore)
          secureStore->SetInt(keys::Got_First_Server_Response, 1);
      }
    }
    CheckOfflineEarnings = false;
    return;
  }

  // A server clock at or behind the stored time gives no positive span, and nothing is settled.
  if (CheckOfflineEarnings && last > 0.0) {
    if (const double off = now - last; off > 0.0)
      SettleOfflineEarnings(off);
  }

  // Set only after the settling above, which reads the flag: the very first answer therefore adds
  // no closed time to overallPlaytime2.
  if (!gotFirstServerResponse) {
    gotFirstServerResponse = true;
    if (secureStore)
      secureStore->SetInt(keys::Got_First_Server_Response, 1);
  }

  // Must come before lastPlayerRank is overwritten, since the arrow is chosen by comparing the new
  // rank with the old one.
  if (!firstLiveRankUse)
    MoveLiveRankArrow(answer->PlayerRank);
  lastPlayerRank = answer->PlayerRank;
  if (LiveRankText)
    LiveRankText->SetText(answer->LiveRankText);
  if (secureStore)
    secureStore->SetInt(keys::Last_Player_Rank, answer->PlayerRank);

  UpdateLiveRankBackgroundSize();

  // ApplyBalance hands this flag to ScheduleDropsAfterBalance, so a balance applied after a full
  // answer no longer counts as a first start.
  firstGameStart = false;
  CheckOfflineEarnings = false;
  if (secureStore)
    secureStore->SetString(keys::LastTimeOpen, DoubleText(now / 1000.0));
  timeSinceLastGameStateResponse = BigRational();
}

// The span up to the answer also holds the time the game has already been running since
// timeSinceAppFocus, which is taken off. With 60000 ms closed, focus at 10 s and a clock of 12 s,
// 58000 ms are added.
void GameManager::AddClosedTimeToPlaytime2(double closedMillis) {
  overallPlaytime2 += closedMillis - (engine().time().time - timeSinceAppFocus) * 1000.0;
}

void GameManager::SettleOfflineEarnings(double offMillis) {
  if (gotFirstServerResponse)
    AddClosedTimeToPlaytime2(offMillis);

  // The stored booster runs on through the closed time; what is left of that time earns plainly.
  const double offSeconds = offMillis / 1000.0;
  // Has to run before adTimer() is read below, because it brings the stored booster back and
  // reports how many of the seconds away it covered.
  const float boosted = RestoreStoredBooster(static_cast<float>(offSeconds));
  // A booster still running afterwards leaves no plain time. Otherwise 3600 s away with 600 s
  // boosted leaves 3000 s; the lower bound of zero absorbs a boosted value that float rounding
  // pushed past the total.
  const double plain =
      boosters_.adTimer() > 0.0f ? 0.0 : std::max(0.0, offSeconds - static_cast<double>(boosted));

  const BigRational hands = currentHandClickerIncrease * handClickerCount;
  // Example: 10 a second from items, 5 from hands, 600 s all boosted at 2 and a
  // percentage_not_in_game() of 0.5 give (20 + 10) * 600 * 0.5 = 9000.
  offlineEarnings =
      (((additionalBoostersPerSecond + hands) * BigRational(plain) +
        (additionalBoostersPerSecond * boosters_.adMultiplicator() + hands * boosters_.adMultiplicator()) *
            BigRational(static_cast<double>(boosted))) *
       boosters_.percentage_not_in_game())
          .Round();
  if (offlineEarnings.Sign() <= 0)
    return;

  if (Shown(RequireUpdatePopup)) {
    // An outdated game shows no popup over the update request: the paper is simply there.
    totalToiletPaperCount += offlineEarnings;
    overallToiletPaperCount += offlineEarnings;
    if (TextTotalToiletPaperCounter)
      TextTotalToiletPaperCounter->SetText(MyUtils::Format(totalToiletPaperCount, false, false, true));
    // The paper is already in both totals, so the popup must stay closed: claiming it would add
    // the same amount again.
    return;
  }
  if (CollectedText) {
    CollectedText->SetText("In the meantime you collected " +
                           MyUtils::Format(offlineEarnings, false, true, true) + "\nToilet Paper Rolls!");
  }
  // Nothing is paid yet; the amount waits in offlineEarnings until ClaimOfflineEarnings adds it.
  if (OfflineEarning)
    OfflineEarning->SetActive(true);
}

// A negative arrow turns into a huge index through the cast and so also answers false.
bool GameManager::LiveRankArrowShowing(int arrow) const {
  if (!LiveRankArrowTransform || static_cast<std::size_t>(arrow) >= LiveRankArrowTransform->childCount())
    return false;
  return LiveRankArrowTransform->child(static_cast<std::size_t>(arrow)).activeSelf();
}

// The child index and the animator's "State" share one numbering: 0 for a climb, 1 for a drop, 2
// for an unchanged rank. The order of the children must match it.
void GameManager::ShowLiveRankArrow(int arrow) {
  if (LiveRankArrowTransform) {
    for (std::size_t i = 0; i < LiveRankArrowTransform->childCount(); ++i)
      LiveRankArrowTransform->child(i).SetActive(static_cast<int>(i) == arrow);
  }
  if (LiveRankArrowAnimator)
    LiveRankArrowAnimator->SetInteger("State", arrow);
}

// A smaller number is a better rank, so going from 12 to 9 shows arrow 0. While firstLiveRankSame
// is set, even a changed rank goes to the last branch.
void GameManager::MoveLiveRankArrow(int rank) {
  if (rank < lastPlayerRank && !firstLiveRankSame) {
    liveRankSameTimer = 0.0f;
    if (!LiveRankArrowShowing(0))
      ShowLiveRankArrow(0);
  } else if (rank > lastPlayerRank && !firstLiveRankSame) {
    liveRankSameTimer = 0.0f;
    if (!LiveRankArrowShowing(1))
      ShowLiveRankArrow(1);
  } else if (!LiveRankArrowShowing(2)) {
    // An unchanged position shows as such only once it has held for a while.
    if (liveRankSameTimer > kLiveRankSameSeconds)
      ShowLiveRankArrow(2);
    // Cleared even if the timer was too short for arrow 2, so the next change of rank can show its
    // arrow.
    firstLiveRankSame = false;
  }
  if (!Shown(Settings) && !Shown(TheShop) && !Shown(TheLeaderboard) && LiveRankAnimator)
    LiveRankAnimator->SetBool("Visible", true);
}

void GameManager::UpdateLiveRankBackgroundSize() {
  // Two running resizes would both write the size each frame, so the old one ends first; the new
  // one starts from whatever size it had reached.
  StopCoroutine(liveRankBackgroundTask);
  liveRankBackgroundTask = StartCoroutine(LiveRankBackgroundSizeTask());
}

Task GameManager::LiveRankBackgroundSizeTask() {
  // The new rank text is laid out by the end of this frame.
  co_await WaitForEndOfFrame{};
  if (!LiveRankBackgroundRectTransform || !LiveRankRectTransform)
    co_return;
  glm::vec2& size = LiveRankBackgroundRectTransform->rect.size;
  // Copied because size is a reference to the value the loop overwrites.
  const float before = size.x;
  // A text 461 wide gives 0.5 and a target side of 22 + 188 * 0.5 = 116; wider than 922 stays at
  // 210.
  const float t = std::clamp(LiveRankRectTransform->rect.size.x / kLiveRankTextWidthMax, 0.0f, 1.0f);
  const float target = Lerp(kLiveRankBackgroundMin, kLiveRankBackgroundMax, t);
  for (int i = 0; i < kLiveRankResizeFrames; ++i) {
    const float side =
        Lerp(before, target, static_cast<float>(i) / static_cast<float>(kLiveRankResizeFrames));
    LiveRankBackgroundRectTransform->rect.size = {side, side};
    co_await WaitForEndOfFrame{};
  }
  // The loop ends at 29/30 of the way, so the exact target is set here.
  LiveRankBackgroundRectTransform->rect.size = {target, target};
}

void GameManager::ClaimOfflineEarnings() {
  // Without a pool or a free text only the floating number is left out; the paper is still paid.
  if (IncreaseScoreText* text =
          TheIncreaseScoretextPool ? TheIncreaseScoretextPool->GetNextObject() : nullptr) {
    text->SetText(MyUtils::Format(offlineEarnings, false, true, true), RewardTextColor(), true, false, false);
    text->SetPosition(engine().random().InsideUnitCircle() * 150.0f);
  }
  DoHaptic(HapticType::Medium);
  PopFeatherAtPointer();
  totalToiletPaperCount += offlineEarnings;
  overallToiletPaperCount += offlineEarnings;
  if (TextTotalToiletPaperCounter)
    TextTotalToiletPaperCounter->SetText(MyUtils::Format(totalToiletPaperCount, false, false, true));
  if (OfflineEarning)
    OfflineEarning->SetActive(false);
  buttonPressed = false;
}

}  // namespace quenvale
