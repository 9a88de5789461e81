// Saving the running state; whether saves reach the disk (the line that tells the player their progress
// cannot be saved, and the save file written anew when it was deleted during play); and what a trip to
// the background does.

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"

namespace quenvale {

void GameManager::SaveGameState() {
  // A half-started game never overwrites the saved progress.
  if (!initialized || !secureStore)
    return;
  // One transaction: the amounts, play times and ad state of one moment never come apart. Inside a
  // larger one, whoever commits that tells whether the save reached the disk.
  const bool outermost = !secureStore->plain().InBatch();
  if (outermost)
    RestoreSaveFileIfGone();
  const bool committed = secureStore->Transaction([this] { WriteGameState(); });
  if (outermost)
    AfterSave(committed);
}

void GameManager::WriteGameState() {
  SecureStore& store = *secureStore;
  store.SetString(keys::TotalPaperCount, totalToiletPaperCount.ToString());
  store.SetString(keys::OverallPaperCount, overallToiletPaperCount.ToString());
  store.SetString(keys::Overall_Playtime, DoubleText(overallPlayTime));
  store.SetString(keys::Overall_Playtime_2, DoubleText(overallPlaytime2));
  // While an offline check is pending, its answer reads the ad state stored before the pause.
  if (!CheckOfflineEarnings) {
    store.SetString(keys::Ad_Timer, FloatText(boosters_.adTimer()));
    store.SetString(keys::Ad_Multiplicator, boosters_.adMultiplicator().ToString());
  }
}

void GameManager::AfterSave(bool committed) {
  const bool diskFull = secureStore && secureStore->plain().DiskFull();
  const std::optional<std::string> line = saveHealth_.AfterSave(committed, diskFull);
  if (!line)
    return;
  if (SaveFailedText)
    SaveFailedText->SetText(*line);
  if (SaveFailedNotice)
    SaveFailedNotice->SetActive(!line->empty());
  engine().log().Warn(line->empty() ? "saving works again" : *line);
}

void GameManager::RestoreSaveFileIfGone() {
  PlainStore* store = secureStore ? &secureStore->plain() : plainStore;
  if (store && store->RecreateIfGone())
    engine().log().Warn("the save file was gone from its folder; it was written anew");
}

void GameManager::OnApplicationPause(bool paused) {
  IAds* ads = engine().GetService<IAds>();
  if (paused) {
    applicationPaused = true;
    if (ads)
      ads->SetPaused(true);
    SaveGameState();
    AddIngameTime();
    return;
  }
  applicationPaused = false;
  if (ads)
    ads->SetPaused(false);
  const bool backFromVideo = TheRuntimePlatform == "ANDROID" && pausedThroughAdVideo;
  const bool justLaunched = engine().time().time <= 3.0;
  if (!backFromVideo && !justLaunched && !pausedThroughGDPR && initialized)
    ResumeUpload();
  pausedThroughAdVideo = false;
}

void GameManager::ResumeUpload() {
  CheckOfflineEarnings = true;
  timeSinceAppFocus = engine().time().time;
  PostGameStateUpload();
  gameStateUpdateTimer = 0.0f;
}

}  // namespace quenvale
