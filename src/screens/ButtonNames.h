#pragma once

#include <optional>
#include <string_view>

// The names the scene's buttons carry, resolved once, when the scene is built, to the action each button is
// bound to: a misspelt name fails at build instead of being silently ignored at a press, and what a press
// does to the press guard is a property of the action, so renaming a button cannot change it.
namespace quenvale {

enum class MainButton {
  Shop,
  ShopExit,
  Upgrades,
  Skins,
  Settings,
  SettingsExit,
  GdprAgree,
  GdprDisagree,
  GdprExit,
  OrderOfNumber,
  ExitOrderOfNumber,
  Stellix,
  Leaderboard,
  LeaderboardExit,
  Reset,
  ExitReset,
  ResetSuccessfully,
  ClaimX1,
  ClaimX2,
  Booster1,
  Booster2,
  Booster3,
  Quit,
  QuitExit,
};

enum class SettingsButton {
  Sounds,
  Haptic,
  SkipLeft,
  SkipRight,
  Gdpr,
  ExportSave,
  ImportSave,
  ImportReplace,
  ImportCancel,
  KeptSave,
  Credits,
  CreditsExit
};

// How a press of a main-screen action meets the press guard: whether it is acted on while the guard is set,
// and whether it releases the guard at once instead of leaving it set for its action to clear.
struct PressGuard {
  bool passesSetGuard = false;
  bool releasesAtOnce = false;
  bool operator==(const PressGuard&) const = default;
};

// The guard of an action, from the routing table.
PressGuard GuardOf(MainButton button);

// The action of an exact (case-sensitive) name, or nothing for a name that only does the common steps.
std::optional<MainButton> FindMainButton(std::string_view name);
std::optional<SettingsButton> FindSettingsButton(std::string_view name);

// The guard of a name that no button carries (code sends "BOOSTER_EXIT" only to release the guard): a set
// guard lets it through when it contains one of "EXIT", "CLAIM", "UPGRADES", "SKINS" and "OrderOfNumber",
// and it releases the guard when it contains "EXIT" (plain, case-sensitive substrings).
bool PassesPressGuard(std::string_view name);
PressGuard GuardOfName(std::string_view name);

// The action of a name; throws std::invalid_argument for a name no table knows. The scene builder calls
// it for every button it binds.
MainButton RequireMainButton(std::string_view name);
SettingsButton RequireSettingsButton(std::string_view name);

}  // namespace quenvale
