#pragma once

#include <optional>
#include <string>

namespace quenvale {

inline constexpr const char* kDiskFullNotice = "Your progress cannot be saved: the disk is full";
inline constexpr const char* kUnwritableNotice = "Your progress cannot be saved: the disk cannot be written";

// Whether the game's saves reach the disk. When they stop, the player is told once, in one line, and play
// goes on from memory; the line goes when a save reaches the disk again.
class SaveHealth {
 public:
  // After each save: the line to show now (kDiskFullNotice or kUnwritableNotice) when saving has just
  // stopped, "" when it has just come back, nothing when nothing changed.
  std::optional<std::string> AfterSave(bool committed, bool diskFull) {
    if (committed == !failing_)
      return std::nullopt;
    failing_ = !committed;
    return committed ? "" : diskFull ? kDiskFullNotice : kUnwritableNotice;
  }
  bool failing() const { return failing_; }

 private:
  bool failing_ = false;
};

}  // namespace quenvale
