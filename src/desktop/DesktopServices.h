#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/services/Services.h"

// Desktop stand-ins for the phone SDKs. They keep the game's calls and their order observable, and send
// nothing off the device.
namespace quenvale {

// Rewarded videos on a desktop: none are offered, so every video button shows as unavailable.
class DesktopAds : public IAds {
 public:
  void Init(std::string_view appKey, bool consent) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool IsRewardedVideoAvailable() const override { return false; }
  // Nothing to show: a failed show is reported, so the game releases its press guard.
  void ShowRewardedVideo(std::string_view placement) override;
  Subscription Subscribe(RewardedVideoEvents events) override;
  void Unsubscribe(Subscription subscription) override { subscribers_.erase(subscription); }

  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }
  bool paused() const { return paused_; }
  int initCount() const { return initCount_; }

 private:
  bool initialized_ = false;
  bool consent_ = false;
  bool paused_ = false;
  int initCount_ = 0;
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
