#pragma once

#include <string>

namespace quenvale {

// What the player is told once at the start of the game scene, "" for nothing: a save that could not be
// used was kept aside and a new game starts. The game scene shows it on one line at the top of the screen,
// above the counter, so each text must fit the width of the screen there.
struct StartupNotice {
  std::string text;
  std::string keptAt;  // where the unusable save was kept (for the log and the scenario dump)
};

inline constexpr const char* kUnreadableSaveNotice =
    "A save from another computer was kept aside. A new game starts.";
inline constexpr const char* kDamagedSaveNotice = "Your damaged save was kept aside. A new game starts.";

}  // namespace quenvale
