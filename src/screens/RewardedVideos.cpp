#include "screens/RewardedVideos.h"

namespace quenvale {

void RewardedVideos::Started(int booster, std::int64_t nowMilliseconds) {
  if (booster == 0) {
    offlineEarningsClaimX2Pressed_ = true;
  } else {
    lastVideoAdButtonTypeIndex_ = static_cast<std::uint8_t>(booster);
    // A booster video is never taken for the claim of a popup closed before its video ended.
    offlineEarningsClaimX2Pressed_ = false;
  }
  timeAtRewardedVideoStarted_ = nowMilliseconds;
}

VideoReward RewardedVideos::TakeReward() {
  if (offlineEarningsClaimX2Pressed_) {
    offlineEarningsClaimX2Pressed_ = false;
    return VideoReward::DoubledOfflineEarnings;
  }
  switch (lastVideoAdButtonTypeIndex_) {
    case 3:
      return VideoReward::BonusDrop;
    case 2:
      return VideoReward::X3Booster;
    case 1:
      return VideoReward::X2Booster;
    default:
      return VideoReward::None;
  }
}

}  // namespace quenvale
