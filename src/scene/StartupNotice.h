#pragma once

#include <string>

namespace quenvale {

// What the player is told once at the start of the game scene, "" for nothing: a save that could not be
// used was kept aside and a new game starts. The game scene shows it in one line under the counter.
struct StartupNotice {
  std::string text;
  std::string keptAt;  // where the unusable save was kept (for the log and the scenario dump)
};

inline constexpr const char* kUnreadableSaveNotice =
    "This save was made on another computer and was kept aside. A new game starts.";
inline constexpr const char* kDamagedSaveNotice =
    "Your save was damaged and was kept aside. A new game starts.";

}  // namespace quenvale
