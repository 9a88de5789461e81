// Whether a video button can be used now, and why not: a line under the booster button and each drop, and
// a notice when a press is refused, so no press goes unanswered.

#include "core/GameManager.h"
#include "economy/X3Drop.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

constexpr float kRefusalNoticeSeconds = 2.5f;

void ShowReason(Text* label, std::optional<std::string_view> reason) {
  if (!label)
    return;
  label->gameObject().SetActive(reason.has_value());
  if (reason)
    label->SetText(std::string(*reason));
}

}  // namespace

std::optional<std::string_view> GameManager::VideoUnavailableReason(int booster) {
  // The booster waits for the server's first answer, which settles the offline earnings.
  if (booster == 1 && CheckOfflineEarnings)
    return kOfflineReason;
  const IAds* ads = engine().GetService<IAds>();
  if (!ads || !ads->IsRewardedVideoAvailable())
    return kNoVideoReason;
  return std::nullopt;
}

void GameManager::SayVideoRefused(std::string_view reason) {
  if (!VideoRefusedText)
    return;
  const std::string why = reason == kOfflineReason ? "Offline: the booster needs the game server"
                                                   : "No video right now: try again in a moment";
  VideoRefusedText->SetText(why);
  if (VideoRefusedNotice)
    VideoRefusedNotice->SetActive(true);
  videoRefusedTimer = kRefusalNoticeSeconds;
}

void GameManager::ShowVideoAvailability(float dt) {
  const bool boosterRunning = boosters_.adTimer() > 0.0f;
  const std::optional<std::string_view> booster = boosterRunning ? std::nullopt : VideoUnavailableReason(1);
  ShowReason(BoosterUnavailableText, booster);
  // Offline, the sign greys as it does without a video; once the server answers it takes the colour of
  // the availability again.
  const bool offline = booster == kOfflineReason;
  if (offline != boosterSignOffline && BoosterAdImage) {
    const IAds* ads = engine().GetService<IAds>();
    const bool available = !offline && ads && ads->IsRewardedVideoAvailable();
    BoosterAdImage->color = available ? BoosterMultiplicatorColors[0] : AdButtonColors[0];
  }
  boosterSignOffline = offline;

  ShowReason(DropUnavailableTexts[0], TheX3Drop ? VideoUnavailableReason(2) : std::nullopt);
  ShowReason(DropUnavailableTexts[1], TheSnackDrop ? VideoUnavailableReason(3) : std::nullopt);

  if (videoRefusedTimer > 0.0f) {
    videoRefusedTimer -= dt;
    if (videoRefusedTimer <= 0.0f && VideoRefusedNotice)
      VideoRefusedNotice->SetActive(false);
  }
}

}  // namespace quenvale
