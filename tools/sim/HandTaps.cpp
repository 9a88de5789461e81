// When the helper hands tap, frame by frame.

#include "sim/HandTaps.h"

#include <algorithm>

#include "economy/Boosters.h"

namespace quenvale::sim {

namespace {

long FloorDiv(long a, long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

HandTaps::HandTaps(float frameTime, long clockFrames) : clockFrames_(clockFrames) {
  // The clock of one cycle summed as the frame loop sums it: the frame each phase passes, and the frame
  // whose clock passes the cycle's end.
  float clock = 0.0f;
  int frames = 0;
  phaseFrame_.fill(0);
  while (!(clock > Boosters::HAND_CYCLE_SECONDS)) {
    clock += frameTime;
    ++frames;
    for (int group = 0; group < kGroups; ++group) {
      if (phaseFrame_[group] == 0 && static_cast<float>(group) * Boosters::HAND_PHASE_SECONDS < clock)
        phaseFrame_[group] = frames;
    }
  }
  cycle_ = frames;
}

long long HandTaps::OnPhase(int group, long from, long to) const {
  if (to <= from)
    return 0;
  // Clock frame m (from 1) sits at place (m - 1) mod cycle + 1 of its cycle.
  const long place = phaseFrame_[group];
  return FloorDiv(to - place, cycle_) - FloorDiv(from - place, cycle_);
}

void HandTaps::Add(long frame) {
  const int group = count_ % kGroups;
  ++count_;
  const long next = frame + 1 + clockFrames_;
  const long place = (next - 1) % cycle_ + 1;
  const long first = place >= phaseFrame_[group] ? next : next + (phaseFrame_[group] - place);
  pending_.push_back({group, first});
}

long long HandTaps::Between(long from, long to) const {
  if (to <= from)
    return 0;
  const long a = from + clockFrames_;
  const long b = to + clockFrames_;
  long long taps = 0;
  for (int group = 0; group < kGroups; ++group) {
    if (settled_[group] > 0)
      taps += settled_[group] * OnPhase(group, a, b);
  }
  for (const Pending& hand : pending_) {
    if (hand.first > b)
      continue;
    if (hand.first > a)
      taps += 1 + OnPhase(hand.group, hand.first, b);
    else
      taps += OnPhase(hand.group, a, b);
  }
  return taps;
}

void HandTaps::Settle(long frame) {
  const long m = frame + clockFrames_;
  std::erase_if(pending_, [&](const Pending& hand) {
    if (hand.first > m)
      return false;
    ++settled_[hand.group];
    return true;
  });
}

}  // namespace quenvale::sim
