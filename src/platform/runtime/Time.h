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

}  // namespace quenvale
