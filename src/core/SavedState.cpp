// Saving the running state, and what a trip to the background does.

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/ValueText.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/SecureStore.h"

namespace quenvale {

void GameManager::SaveGameState() {
  // A half-started game never overwrites the saved progress.
  if (!initialized || !secureStore)
    return;
  SecureStore& store = *secureStore;
  // One transaction: the amounts, play times and ad state of one moment never come apart.
  store.Transaction([this, &store] {
    store.SetString(keys::TotalPaperCount, totalToiletPaperCount.ToString());
    store.SetString(keys::OverallPaperCount, overallToiletPaperCount.ToString());
    store.SetString(keys::Overall_Playtime, DoubleText(overallPlayTime));
    store.SetString(keys::Overall_Playtime_2, DoubleText(overallPlaytime2));
    // While an offline check is pending, its answer reads the ad state stored before the pause.
    if (!CheckOfflineEarnings) {
      store.SetString(keys::Ad_Timer, FloatText(boosters_.adTimer()));
      store.SetString(keys::Ad_Multiplicator, boosters_.adMultiplicator().ToString());
    }
  });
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
