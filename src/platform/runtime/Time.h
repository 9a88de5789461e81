#pragma once

#include <cstdint>

namespace quenvale {

// The engine's clock, read through Engine::time(). Frame time is what the game counts with; the wall clock
// is only for "how long was the app away" questions and can be moved by a driver to simulate that.
struct Time {
  float deltaTime = 0.0f;        // seconds of this frame
  double time = 0.0;             // sum of all frame times since the engine started
  std::uint64_t frameCount = 0;  // frames run so far; the first frame is 1
  double wallClock = 0.0;        // unix seconds; advanced by each frame's dt, settable by front ends
};

// Frame times are floats summed in doubles; waits and delayed calls treat a time this close to their due
// time as reached, so that 9 frames of 1/60 s do count as 0.15 s.
inline constexpr double kFrameTimeTolerance = 1e-6;

// The one rule for waiting an amount of frame time, shared by delayed calls and tasks' WaitForSeconds: the
// wait is over in the first frame after the one it began in whose time reaches its due time. A negative
// wait counts as none.
class FrameWait {
 public:
  FrameWait() = default;
  FrameWait(const Time& now, float seconds)
      : due_(now.time + (seconds > 0.0f ? seconds : 0.0f)), frame_(now.frameCount) {}

  bool Over(const Time& now) const {
    return frame_ < now.frameCount && now.time + kFrameTimeTolerance >= due_;
  }
  // Frame time at which the wait ends, for running several waits that end in one frame in order.
  double due() const { return due_; }
  // The frame the wait began in.
  std::uint64_t frame() const { return frame_; }

 private:
  double due_ = 0.0;
  std::uint64_t frame_ = 0;
};

}  // namespace quenvale
