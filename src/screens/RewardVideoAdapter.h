#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/services/Services.h"
#include "screens/MyVideoRewardListener.h"

namespace quenvale {

// Stands between the ad SDK's four rewarded-video events and the game: each event becomes a call on every
// listener, in registration order. The SDK may report the reward before or after the closed event; the
// two flags tell each call whether the other event has already come, so that the second one grants.
class RewardVideoAdapter : public ComponentBase<RewardVideoAdapter> {
 public:
  RewardVideoAdapter() = default;
  // One subscription to the SDK per adapter: a copy would unsubscribe the original's handlers.
  RewardVideoAdapter(const RewardVideoAdapter&) = delete;
  RewardVideoAdapter& operator=(const RewardVideoAdapter&) = delete;
  ~RewardVideoAdapter() override;

  // Subscribes the four handlers to the ad SDK of the engine (nothing without one).
  void Start() override;

  // Forgets the events of the previous video; every video start calls it first.
  void ResetState();

  // The SDK's events.
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdShowFailedEvent(const std::string& error);

  // Listeners are not owned; each must stay alive while registered (the controller lives as long as the
  // scene that holds both).
  std::vector<MyVideoRewardListener*> rewardListeners;
  bool videoClosed = false;
  bool shouldRewarded = false;
  bool initialized = false;

 private:
  IAds* ads_ = nullptr;
  IAds::Subscription subscription_ = 0;
};

}  // namespace quenvale
