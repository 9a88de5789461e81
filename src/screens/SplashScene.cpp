#include "screens/SplashScene.h"

#include "core/StoreKeys.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/storage/SecureStore.h"

namespace quenvale {

void SplashScene::Start() {
  // Each start of the intro tells the game scene about this hand-over, not an earlier one's.
  Process().UntilWhite = false;

  // The game scene's controller, which usually opens the store, is not loaded yet.
  store_ = engine().GetService<SecureStore>();
  if (store_ && !store_->IsInitialized())
    store_->Init();

  if (store_ && store_->GetInt(keys::SOUNDS_ENABLED, 1) == 0) {
    noSound = true;
    if (TheVideoPlayer && TheVideoPlayer->audioTrackCount() > 0)
      TheVideoPlayer->SetDirectAudioVolume(0, 0.0f);
  }

  if (store_ && store_->GetInt(keys::RESET, 0) == 1)
    ResetStellixEvent();
}

void SplashScene::ResetStellixEvent() {
  // Without the round joined the reset was done already: the app ended before the game scene cleared the
  // mark, and a second reset would only lose the round.
  if (!store_ || !store_->HasKey(keys::Pending_Stellix_Event_Counter))
    return;
  SecureStore& store = *store_;
  // A round that does not open leaves the player in the round they had, which the event tab offers again.
  const int round =
      store.GetInt(keys::Pending_Stellix_Event_Counter, store.GetInt(keys::Last_Stellix_Event_Counter, -1));
  store.Transaction([&store, round] {
    for (int item = 0; item <= keys::kLastItemIndex; ++item)
      store.SetInt(keys::ItemLevel(item), 0);
    store.SetString(keys::TotalPaperCount, "0");
    store.SetString(keys::OverallPaperCount, "0");
    store.SetString(keys::OLD, "0");
    store.SetInt(keys::Last_Stellix_Event_Counter, round);
    store.plain().DeleteKey(keys::Pending_Stellix_Event_Counter);
  });
}

void SplashScene::Update() {
  ShowLogoOnceThePictureRuns();
  if (!StartLoadingOnTouchOrTime())
    return;
  FadeSound();
  UnloadWhenSilent();
  ActivateWhenReady();
}

void SplashScene::ShowLogoOnceThePictureRuns() {
  const GameObject* logo = Vostrel.get();
  if (TheVideoPlayer && TheVideoPlayer->isPlaying() && TheVideoPlayer->isPrepared() && !canvasActive &&
      !(logo && logo->activeSelf())) {
    canvasActive = true;
    Invoke(&SplashScene::EnableCanvas, kCanvasDelay);
  }
}

bool SplashScene::StartLoadingOnTouchOrTime() {
  if (!skipped) {
    if (PrimaryPointerDown()) {
      if (VideoTime() > kWhiteTime)
        Process().UntilWhite = true;
      skipped = true;
      selfSkipped = true;
      StartLoadingGameScene();
      if (store_ && store_->GetInt(keys::HAPTIC_ENABLED, 1) == 1)
        PlayMediumHaptic();
    } else if (VideoTime() >= kWhiteTime) {
      if (GameObject* logo = Vostrel.get())
        logo->SetActive(false);
      Process().UntilWhite = true;
      skipped = true;
      StartLoadingGameScene();
    }
  }
  return skipped;
}

void SplashScene::FadeSound() {
  if (noSound || !TheVideoPlayer || TheVideoPlayer->audioTrackCount() == 0)
    return;
  TheVideoPlayer->SetDirectAudioVolume(0, TheVideoPlayer->GetDirectAudioVolume(0) - kSoundFadeStep);
}

void SplashScene::UnloadWhenSilent() {
  if (!sceneChanged)
    return;
  const bool silent = !TheVideoPlayer || TheVideoPlayer->audioTrackCount() == 0 ||
                      TheVideoPlayer->GetDirectAudioVolume(0) <= 0.0f;
  if (silent || noSound)
    engine().sceneManager().UnloadSceneAsync(kSplashSceneBuildIndex);
}

void SplashScene::ActivateWhenReady() {
  if (!asyncLoad || asyncLoad->progress < 0.9f || !(VideoTime() > kHandOverTime || selfSkipped))
    return;
  if (VideoTime() > kHandOverTime)
    Process().UntilWhite = true;
  sceneChanged = true;
  asyncLoad->allowSceneActivation = true;
  // Once is enough: the later frames of this step would only hide the same logo again.
  if (!hideLogoScheduled_) {
    hideLogoScheduled_ = true;
    Invoke(&SplashScene::DisableImage, kHideLogoDelay);
  }
}

void SplashScene::EnableCanvas() {
  if (GameObject* canvas = TheCanvas.get())
    canvas->SetActive(true);
  Invoke(&SplashScene::EnableVostrel, kLogoDelay);
}

void SplashScene::EnableVostrel() {
  if (GameObject* logo = Vostrel.get())
    logo->SetActive(true);
}

void SplashScene::DisableImage() {
  if (GameObject* logo = Vostrel.get())
    logo->SetActive(false);
}

void SplashScene::StartLoadingGameScene() {
  asyncLoad = engine().sceneManager().LoadSceneAsync(kGameSceneBuildIndex, /*additive=*/true);
  asyncLoad->allowSceneActivation = false;
}

bool SplashScene::PrimaryPointerDown() const {
  // The first finger down (the mouse's left button is finger 0) went down in this frame.
  const Input& input = engine().input();
  return input.touchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began;
}

void SplashScene::PlayMediumHaptic() {
  if (IHaptics* haptics = engine().GetService<IHaptics>(); haptics && haptics->IsSupported())
    haptics->Play(HapticType::Medium);
}

double SplashScene::VideoTime() const {
  return TheVideoPlayer ? TheVideoPlayer->time() : 0.0;
}

}  // namespace quenvale
