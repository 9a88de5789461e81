#pragma once

#include <array>
#include <vector>

namespace quenvale::sim {

// The helper hands' taps frame by frame, as the game's hand cycle makes them: every hand taps once a cycle
// of whole frames, hand k in the first frame of the cycle whose clock has passed its phase of (k mod 10)
// tenths; a new hand taps at once when its phase has passed in the running cycle.
class HandTaps {
 public:
  // clockFrames: frames the hands' clock has run before frame 0.
  HandTaps(float frameTime, long clockFrames);

  // A hand bought at the end of frame n (frames are counted from 0 at the start).
  void Add(long frame);
  int count() const { return count_; }
  // Taps of every hand in the frames after from up to and including to.
  long long Between(long from, long to) const;
  // Every tap up to and including frame is paid: hands whose first tap came by then tap on their phase.
  void Settle(long frame);

 private:
  static constexpr int kGroups = 10;
  // Frames of the group's phase in (from, to] of the hands' clock.
  long long OnPhase(int group, long from, long to) const;

  int cycle_ = 1;
  std::array<int, kGroups> phaseFrame_{};
  long clockFrames_ = 0;
  int count_ = 0;
  std::array<long long, kGroups> settled_{};
  struct Pending {
    int group;
    // The frame of the hands' clock of its first tap.
    long first;
  };
  std::vector<Pending> pending_;
};

}  // namespace quenvale::sim
