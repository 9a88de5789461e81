#pragma once

#include <optional>
#include <string_view>

// The names the scene's buttons send to the controller, resolved once to an action. The scene builder
// checks every button it wires against these tables, so a misspelt name fails when the scene is built
// instead of being silently ignored at a press.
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

// The action of an exact (case-sensitive) name, or nothing for a name that only does the common steps.
std::optional<MainButton> FindMainButton(std::string_view name);
std::optional<SettingsButton> FindSettingsButton(std::string_view name);

// A set press guard lets a name through when it contains one of these (plain, case-sensitive substrings).
bool PassesPressGuard(std::string_view name);

// Throws std::invalid_argument for a name no table knows; the scene builder calls it for every button.
void RequireMainButton(std::string_view name);
void RequireSettingsButton(std::string_view name);

}  // namespace quenvale
