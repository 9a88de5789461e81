/*
 * Relays the ad service's rewarded-video events to the registered listeners. Start subscribes
 * once, and the destructor ends that subscription. Between the two, the closed and rewarded
 * handlers each record their own event and pass on whether the other has come.
 */
#include "screens/RewardVideoAdapter.h"

#include "platform/runtime/Engine.h"

namespace quenvale {

RewardVideoAdapter::~RewardVideoAdapter() {
  // The handlers capture this, so a subscription that was made must not outlive the adapter.
  if (!initialized)
    return;
  if (ads_)
    ads_->Unsubscribe(subscription_);
  rewardListeners.clear();
}

void RewardVideoAdapter::Start() {
  // A second subscription would deliver each event twice.
  if (initialized)
    return;
  ads_ = engine().GetService<IAds>();
  if (!ads_)
    return;
  RewardedVideoEvents events;
  events.onClosed = [this] { RewardedVideoAdClosedEvent(); };
  events.onRewarded = [this](const std::string& placement) { RewardedVideoAdRewardedEvent(placement); };
  events.onAvailabilityChanged = [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); };
  events.onShowFailed = [this](const std::string& error) { RewardedVideoAdShowFailedEvent(error); };
  subscription_ = ads_->Subscribe(std::move(events));
  initialized = true;
}

// A reward followed by a close leaves videoClosed true. Carried into the next video, it would make
// an early reward call grant, and the close after it grant again.
void RewardVideoAdapter::ResetState() {
  videoClosed = false;
  shouldRewarded = false;
}

// Listeners are walked over a copy: a listener may register or leave while it is told.

void RewardVideoAdapter::RewardedVideoAdClosedEvent() {
  videoClosed = true;
  const std::vector<MyVideoRewardListener*> listeners = rewardListeners;
  for (MyVideoRewardListener* listener : listeners)
    listener->OnVideoClosed(shouldRewarded);
  shouldRewarded = false;
}

void RewardVideoAdapter::RewardedVideoAdRewardedEvent(const std::string& /*placement*/) {
  shouldRewarded = true;
  const std::vector<MyVideoRewardListener*> listeners = rewardListeners;
  for (MyVideoRewardListener* listener : listeners)
    listener->OnVideoAdRewarded(videoClosed);
  // Close first gives OnVideoClosed(false), then OnVideoAdRewarded(true); clearing the flag here
  // uses up that close.
  videoClosed = false;
}

void RewardVideoAdapter::RewardedVideoAvailabilityChangedEvent(bool available) {
  const std::vector<MyVideoRewardListener*> listeners = rewardListeners;
  for (MyVideoRewardListener* listener : listeners)
    listener->OnAvailabilityChanged(available);
}

void RewardVideoAdapter::RewardedVideoAdShowFailedEvent(const std::string& /*error*/) {
  const std::vector<MyVideoRewardListener*> listeners = rewardListeners;
  for (MyVideoRewardListener* listener : listeners)
    listener->OnVideoAdFailed();
}

}  // namespace quenvale
