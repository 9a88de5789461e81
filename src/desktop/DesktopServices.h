#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/services/Services.h"

// Desktop stand-ins for the phone SDKs. They keep the game's calls and their order observable, and send
// nothing off the device.
namespace quenvale {

class DesktopVideoBreak;
class Engine;

// How the desktop's rewarded videos end, so that a script can drive every outcome the game must handle.
enum class VideoOutcome {
  RewardFirst,  // watched to the end: the reward event, then the closed event
  CloseFirst,   // watched to the end: the closed event, then the reward event
  CloseEarly,   // closed before its end: only the closed event
  Fail,         // the show fails at once: only the show-failed event
};

// Rewarded videos on a desktop: a short animated break in the window (DesktopVideoBreak) that runs for
// videoSeconds, or until its close button ends it early. Availability and outcome are settings, so the
// headless driver and tests can script each path.
class DesktopAds : public IAds {
 public:
  static constexpr float kDefaultVideoSeconds = 5.0f;
  // When the stand-in closes a CloseEarly video itself, as a player who gives up would.
  static constexpr float kCloseEarlySeconds = 1.5f;

  void Init(std::string_view appKey, bool consent) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool IsRewardedVideoAvailable() const override { return initialized_ && available_; }
  void ShowRewardedVideo(std::string_view placement) override;
  Subscription Subscribe(RewardedVideoEvents events) override;
  void Unsubscribe(Subscription subscription) override { subscribers_.erase(subscription); }

  // The engine whose window shows the breaks; without one every show fails.
  void SetEngine(Engine* engine) { engine_ = engine; }
  // A change is reported to the subscribers as an availability event.
  void SetAvailable(bool available);
  void SetOutcome(VideoOutcome outcome) { outcome_ = outcome; }
  void SetVideoSeconds(float seconds) { videoSeconds_ = seconds; }

  // Called by the break when it ends; watched: it ran to its end. notify false: the break is gone with its
  // scene, and nobody is left to tell.
  void OnVideoBreakEnded(const DesktopVideoBreak& video, bool watched, bool notify);

  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }
  bool paused() const { return paused_; }
  int initCount() const { return initCount_; }
  bool available() const { return available_; }
  VideoOutcome outcome() const { return outcome_; }
  // The break on screen, or nullptr.
  DesktopVideoBreak* showing() const { return showing_; }
  int shows() const { return shows_; }

 private:
  template <class Fn>
  void Notify(Fn&& fn);

  bool initialized_ = false;
  bool consent_ = false;
  bool paused_ = false;
  bool available_ = true;
  VideoOutcome outcome_ = VideoOutcome::RewardFirst;
  float videoSeconds_ = kDefaultVideoSeconds;
  int initCount_ = 0;
  int shows_ = 0;
  Engine* engine_ = nullptr;
  DesktopVideoBreak* showing_ = nullptr;
  std::string placement_;
  Subscription nextSubscription_ = 1;
  std::map<Subscription, RewardedVideoEvents> subscribers_;
};

// Analytics that appends each event as one JSON line to a file in the data folder.
class JsonLinesAnalytics : public IAnalytics {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  void Init(bool consent) override;
  void AddProgressionEvent(ProgressionStatus status, std::string_view name) override;
  void AddBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                        std::string_view itemId, std::string_view cartType) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  void Append(const std::string& line);
  std::filesystem::path file_;
};

// The social SDK's part on a desktop: initialises at once and remembers its two settings.
class DesktopSocial : public ISocial {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitialized) override;
  void ActivateApp() override { ++activations_; }
  void SetAutoLogAppEventsEnabled(bool enabled) override { autoLogAppEvents_ = enabled; }
  void SetAdvertiserIDCollectionEnabled(bool enabled) override { advertiserIdCollection_ = enabled; }

  int activations() const { return activations_; }
  bool autoLogAppEvents() const { return autoLogAppEvents_; }
  bool advertiserIdCollection() const { return advertiserIdCollection_; }

 private:
  bool initialized_ = false;
  int activations_ = 0;
  bool autoLogAppEvents_ = false;
  bool advertiserIdCollection_ = false;
};

}  // namespace quenvale
