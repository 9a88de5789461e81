#pragma once

namespace quenvale {

// Who is told about the outcomes of rewarded videos. The adapter passes both facts of the closed and the
// rewarded events along, so a listener grants exactly once: on the call whose argument is true.
class MyVideoRewardListener {
 public:
  virtual ~MyVideoRewardListener() = default;

  // The video was closed; rewarded tells whether its reward event had already come.
  virtual void OnVideoClosed(bool rewarded) = 0;
  // The video earned its reward; adClosed tells whether its closed event had already come.
  virtual void OnVideoAdRewarded(bool adClosed) = 0;
  // A rewarded video became available (true) or unavailable (false).
  virtual void OnAvailabilityChanged(bool available) = 0;
  // Showing the video failed.
  virtual void OnVideoAdFailed() = 0;
};

}  // namespace quenvale
