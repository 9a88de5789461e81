#pragma once

#include <cstdint>

namespace quenvale {

// What a video that ended with its reward grants.
enum class VideoReward { None, DoubledOfflineEarnings, BonusDrop, X3Booster, X2Booster };

// Which rewarded video runs and what it is for: the booster button that started it, the claim of doubled
// offline earnings, and when it started. The controller starts the videos and applies their rewards.
class RewardedVideos {
 public:
  // A video started at wall-clock milliseconds: for booster 1 (x2), 2 (x3 drop) or 3 (bonus drop), or 0
  // for the doubled offline earnings.
  void Started(int booster, std::int64_t nowMilliseconds);
  // The reward of the video that ended with one; the claim it was for is then taken.
  VideoReward TakeReward();

  // Which booster button started the last booster video: 1 x2 booster, 2 x3 drop, 3 bonus drop.
  std::uint8_t lastVideoAdButtonTypeIndex() const { return lastVideoAdButtonTypeIndex_; }
  // Wall-clock milliseconds since the Unix epoch at the last video start.
  std::int64_t timeAtRewardedVideoStarted() const { return timeAtRewardedVideoStarted_; }

 private:
  std::uint8_t lastVideoAdButtonTypeIndex_ = 0;
  bool offlineEarningsClaimX2Pressed_ = false;
  std::int64_t timeAtRewardedVideoStarted_ = 0;
};

}  // namespace quenvale
