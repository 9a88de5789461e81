#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/runtime/Log.h"

namespace quenvale {

// Writes the engine's contained failures to the log without a line per frame for a callback that fails
// every frame. A failure is written in full ("<origin> failed: <what>"); when the same origin fails the
// same way again in that frame or the next, the repeat is only counted. The count is written as one line
// ("<origin> failed again N more times: <what>") once a frame passes without that failure, and every
// kSummaryFrames frames while it goes on.
class FailureLog {
 public:
  static constexpr std::uint64_t kSummaryFrames = 600;

  explicit FailureLog(Log& log) : log_(log) {}
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  // The callback named origin failed with what during (or after) frame.
  void Report(const std::string& origin, const std::string& what, std::uint64_t frame);
  // End of frame: the failures that did not happen in it stopped repeating; their counts are written.
  void EndFrame(std::uint64_t frame);
  // Writes every count still open (engine shutdown).
  void Flush();

 private:
  struct Streak {
    std::string what;
    std::uint64_t lastFrame = 0;  // frame of the latest failure
    std::uint64_t lineFrame = 0;  // frame of the latest line written for it
    std::size_t uncounted = 0;    // repeats since the latest line
  };
  void WriteCount(const std::string& origin, Streak& streak, std::uint64_t frame);

  Log& log_;
  std::map<std::string, Streak> streaks_;  // by origin
};

}  // namespace quenvale
