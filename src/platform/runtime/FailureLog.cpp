/*
 * Keeps one open streak per origin: Report starts, extends or replaces it, EndFrame closes those
 * that missed the frame, and each path that drops a streak first writes its pending repeats
 * through WriteCount.
 */
#include "platform/runtime/FailureLog.h"

namespace quenvale {

void FailureLog::Report(const std::string& origin, const std::string& what, std::uint64_t frame) {
  auto it = streaks_.find(origin);
  if (it != streaks_.end() && it->second.what == what) {
    Streak& streak = it->second;
    streak.lastFrame = frame;
    ++streak.uncounted;
    // The distance runs from the last written line, not the last failure: with a first line in
    // frame 100 and one failure a frame, the next comes in frame 700 and counts 600.
    if (frame - streak.lineFrame >= kSummaryFrames)
      WriteCount(origin, streak, frame);
    return;
  }
  // A different failure of the same origin ends the old streak first, so the lines stay in order.
  if (it != streaks_.end()) {
    WriteCount(origin, it->second, frame);
    streaks_.erase(it);
  }
  log_.Error(origin + " failed: " + what);
  Streak streak;
  streak.what = what;
  streak.lastFrame = frame;
  streak.lineFrame = frame;
  streaks_.emplace(origin, std::move(streak));
}

void FailureLog::EndFrame(std::uint64_t frame) {
  for (auto it = streaks_.begin(); it != streaks_.end();) {
    if (it->second.lastFrame < frame) {
      WriteCount(it->first, it->second, frame);
      it = streaks_.erase(it);
    } else {
      ++it;
    }
  }
}

void FailureLog::Flush() {
  for (auto& [origin, streak] : streaks_)
    WriteCount(origin, streak, streak.lastFrame);
  streaks_.clear();
}

void FailureLog::WriteCount(const std::string& origin, Streak& streak, std::uint64_t frame) {
  // A failure that never repeated has nothing to add to its full line.
  if (streak.uncounted == 0)
    return;
  const char* times = streak.uncounted == 1 ? " more time: " : " more times: ";
  log_.Error(origin + " failed again " + std::to_string(streak.uncounted) + times + streak.what);
  streak.uncounted = 0;
  streak.lineFrame = frame;
}

}  // namespace quenvale
