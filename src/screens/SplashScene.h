#pragma once

#include <memory>

#include "core/GameProcess.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

struct AsyncOperation;
class GameObject;
class SecureStore;
class VideoPlayer;

// The opening scene: it plays the intro with the studio's logo over it, loads the game scene in the
// background, hands over to it once the load is ready and the intro has run long enough (at once after a
// touch), fades its sound and unloads itself. It is also where a partner-event reset is carried out, before
// the game scene reads the store again.
class SplashScene : public ComponentBase<SplashScene> {
 public:
  static constexpr int kSplashSceneBuildIndex = 0;
  static constexpr int kGameSceneBuildIndex = 1;
  // The intro turns white here: a later touch, or loading without one, hands over to a white cover.
  static constexpr double kWhiteTime = 3.25;
  // Without a touch the game scene takes over only once the intro has run this long.
  static constexpr double kHandOverTime = 3.5;
  static constexpr float kSoundFadeStep = 0.01f;  // per frame from the one loading began in
  static constexpr float kCanvasDelay = 0.1f;
  static constexpr float kLogoDelay = 0.25f;
  static constexpr float kHideLogoDelay = 0.2f;

  bool skipped = false;       // loading of the game scene has begun
  bool sceneChanged = false;  // the game scene may activate
  bool selfSkipped = false;   // the player touched to skip
  bool canvasActive = false;  // the logo's canvas is scheduled
  bool noSound = false;       // sounds are off: the intro plays muted
  std::shared_ptr<AsyncOperation> asyncLoad;

  VideoPlayer* TheVideoPlayer = nullptr;
  WeakRef<GameObject> Vostrel;    // the studio's logo
  WeakRef<GameObject> TheCanvas;  // the canvas holding it

  // The partner-event reset: every shop level, both paper counts and the upload floor back to zero, and the
  // round stored with the reset's mark as the one played now. One store transaction, which also removes
  // that round, so an app killed halfway keeps either the whole old progress or the whole reset, and a
  // start after the reset does not reset again.
  void ResetStellixEvent();

  void EnableCanvas();
  void EnableVostrel();
  void DisableImage();

  void Start() override;
  void Update() override;

 private:
  // The process values, where the intro tells the game scene whether it had reached its white end when
  // the game scene took over ("UntilWhite").
  GameProcess& Process() { return ProcessOf(engine(), ownProcess_); }
  GameProcess ownProcess_;

  // The frame step's parts, in their order.
  void ShowLogoOnceThePictureRuns();
  // False while the intro still plays on its own (nothing else happens in that frame).
  bool StartLoadingOnTouchOrTime();
  void FadeSound();
  void UnloadWhenSilent();
  void ActivateWhenReady();

  void StartLoadingGameScene();
  bool PrimaryPointerDown() const;
  void PlayMediumHaptic();
  double VideoTime() const;

  SecureStore* store_ = nullptr;
  bool hideLogoScheduled_ = false;
};

}  // namespace quenvale
