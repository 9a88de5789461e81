/*
 * Resolves button names to actions by a linear, exact search of two compile-time tables, and tells
 * how a press meets the press guard. For a main-screen action the guard comes from its table row;
 * for a bare name it is worked out from substrings, and the two ways are independent of each
 * other. The Require functions wrap the Find functions and turn an unknown name into an exception,
 * while the Find functions leave that case to the caller.
 */
#include "screens/ButtonNames.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace quenvale {
namespace {

// Name, action and guard share one row, so an action cannot be bound to a name without its guard
// being chosen too.
struct MainButtonEntry {
  std::string_view name;
  MainButton button;
  PressGuard guard;
};

constexpr PressGuard kHeld{false, false};     // ignored under a set guard; leaves it set for its action
constexpr PressGuard kInScreen{true, false};  // acted on under a set guard; leaves it set for its action
constexpr PressGuard kClosing{true, true};    // acted on under a set guard; releases it at once

// One row for each MainButton value. Change the size along with the rows: too many rows fail to
// compile, but too few leave a row with an empty name that resolves to Shop. The guards agree with
// what GuardOfName would derive, except for QUIT, which contains none of the exception words and
// yet passes a set guard.
constexpr std::array<MainButtonEntry, 24> kMainButtons{{
    {"SHOP", MainButton::Shop, kHeld},
    {"SHOP_EXIT", MainButton::ShopExit, kClosing},
    {"UPGRADES", MainButton::Upgrades, kInScreen},
    {"SKINS", MainButton::Skins, kInScreen},
    {"SETTINGS", MainButton::Settings, kHeld},
    {"SETTINGS_EXIT", MainButton::SettingsExit, kClosing},
    {"GDPR_AGREE", MainButton::GdprAgree, kHeld},
    {"GDPR_DISAGREE", MainButton::GdprDisagree, kHeld},
    {"GDPR_EXIT", MainButton::GdprExit, kClosing},
    {"OrderOfNumber", MainButton::OrderOfNumber, kInScreen},
    {"Exit_OrderOfNumber", MainButton::ExitOrderOfNumber, kInScreen},  // its action releases the guard
    {"Stellix", MainButton::Stellix, kHeld},
    {"LEADERBOARD", MainButton::Leaderboard, kHeld},
    {"LEADERBOARD_EXIT", MainButton::LeaderboardExit, kClosing},
    {"RESET", MainButton::Reset, kHeld},
    {"EXIT_RESET", MainButton::ExitReset, kClosing},
    {"RESET_SUCCESSFULLY", MainButton::ResetSuccessfully, kHeld},
    {"CLAIM_X1", MainButton::ClaimX1, kInScreen},
    {"CLAIM_X2", MainButton::ClaimX2, kInScreen},
    {"BOOSTER_1", MainButton::Booster1, kHeld},
    {"BOOSTER_2", MainButton::Booster2, kHeld},
    {"BOOSTER_3", MainButton::Booster3, kHeld},
    {"QUIT", MainButton::Quit, kInScreen},
    {"QUIT_EXIT", MainButton::QuitExit, kClosing},
}};

// These actions carry no guard, and GuardOf does not cover them.
constexpr std::array<std::pair<std::string_view, SettingsButton>, 12> kSettingsButtons{{
    {"SOUNDS", SettingsButton::Sounds},
    {"HAPTIC", SettingsButton::Haptic},
    {"SKIP_LEFT", SettingsButton::SkipLeft},
    {"SKIP_RIGHT", SettingsButton::SkipRight},
    {"GDPR", SettingsButton::Gdpr},
    {"EXPORT_SAVE", SettingsButton::ExportSave},
    {"IMPORT_SAVE", SettingsButton::ImportSave},
    {"IMPORT_REPLACE", SettingsButton::ImportReplace},
    {"IMPORT_CANCEL", SettingsButton::ImportCancel},
    {"KEPT_SAVE", SettingsButton::KeptSave},
    {"CREDITS", SettingsButton::Credits},
    {"CREDITS_EXIT", SettingsButton::CreditsExit},
}};

// Matched anywhere in a name and with case: "EXIT" covers both SHOP_EXIT and EXIT_RESET, while
// Exit_OrderOfNumber passes only through "OrderOfNumber".
constexpr std::array<std::string_view, 5> kGuardExceptions{"EXIT", "CLAIM", "UPGRADES", "SKINS",
                                                           "OrderOfNumber"};

}  // namespace

PressGuard GuardOf(MainButton button) {
  for (const MainButtonEntry& entry : kMainButtons) {
    if (entry.button == button)
      return entry.guard;
  }
  // Reached when a value was added to the enum but not to the table.
  throw std::logic_error("a main-screen action without a routing entry");
}

std::optional<MainButton> FindMainButton(std::string_view name) {
  for (const MainButtonEntry& entry : kMainButtons) {
    if (entry.name == name)
      return entry.button;
  }
  return std::nullopt;
}

std::optional<SettingsButton> FindSettingsButton(std::string_view name) {
  for (const auto& [entry, action] : kSettingsButtons) {
    if (entry == name)
      return action;
  }
  return std::nullopt;
}

bool PassesPressGuard(std::string_view name) {
  for (std::string_view part : kGuardExceptions) {
    if (name.find(part) != std::string_view::npos)
      return true;
  }
  return false;
}

PressGuard GuardOfName(std::string_view name) {
  // "BOOSTER_EXIT" gives {true, true}, "CLAIM_X1" {true, false} and "SHOP" {false, false}. Since
  // "EXIT" is also an exception word, a name that releases the guard always passes it as well.
  return {PassesPressGuard(name), name.find("EXIT") != std::string_view::npos};
}

MainButton RequireMainButton(std::string_view name) {
  if (const std::optional<MainButton> button = FindMainButton(name))
    return *button;
  // std::invalid_argument derives from the std::logic_error that GuardOf throws, so a handler for
  // the latter catches both.
  throw std::invalid_argument("unknown button name \"" + std::string(name) + "\"");
}

// Searches the settings table alone; a main-screen name such as "SHOP" throws here.
SettingsButton RequireSettingsButton(std::string_view name) {
  if (const std::optional<SettingsButton> button = FindSettingsButton(name))
    return *button;
  throw std::invalid_argument("unknown settings button name \"" + std::string(name) + "\"");
}

}  // namespace quenvale
