#include "screens/ButtonNames.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace quenvale {
namespace {

constexpr std::array<std::pair<std::string_view, MainButton>, 22> kMainButtons{{
    {"SHOP", MainButton::Shop},
    {"SHOP_EXIT", MainButton::ShopExit},
    {"UPGRADES", MainButton::Upgrades},
    {"SKINS", MainButton::Skins},
    {"SETTINGS", MainButton::Settings},
    {"SETTINGS_EXIT", MainButton::SettingsExit},
    {"GDPR_AGREE", MainButton::GdprAgree},
    {"GDPR_DISAGREE", MainButton::GdprDisagree},
    {"GDPR_EXIT", MainButton::GdprExit},
    {"OrderOfNumber", MainButton::OrderOfNumber},
    {"Exit_OrderOfNumber", MainButton::ExitOrderOfNumber},
    {"Stellix", MainButton::Stellix},
    {"LEADERBOARD", MainButton::Leaderboard},
    {"LEADERBOARD_EXIT", MainButton::LeaderboardExit},
    {"RESET", MainButton::Reset},
    {"EXIT_RESET", MainButton::ExitReset},
    {"RESET_SUCCESSFULLY", MainButton::ResetSuccessfully},
    {"CLAIM_X1", MainButton::ClaimX1},
    {"CLAIM_X2", MainButton::ClaimX2},
    {"BOOSTER_1", MainButton::Booster1},
    {"BOOSTER_2", MainButton::Booster2},
    {"BOOSTER_3", MainButton::Booster3},
}};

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

constexpr std::array<std::string_view, 5> kGuardExceptions{"EXIT", "CLAIM", "UPGRADES", "SKINS",
                                                           "OrderOfNumber"};

template <class Table>
auto Find(const Table& table, std::string_view name)
    -> std::optional<typename Table::value_type::second_type> {
  for (const auto& [entry, action] : table) {
    if (entry == name)
      return action;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MainButton> FindMainButton(std::string_view name) {
  return Find(kMainButtons, name);
}
std::optional<SettingsButton> FindSettingsButton(std::string_view name) {
  return Find(kSettingsButtons, name);
}

bool PassesPressGuard(std::string_view name) {
  for (std::string_view part : kGuardExceptions) {
    if (name.find(part) != std::string_view::npos)
      return true;
  }
  return false;
}

void RequireMainButton(std::string_view name) {
  if (!FindMainButton(name))
    throw std::invalid_argument("unknown button name \"" + std::string(name) + "\"");
}

void RequireSettingsButton(std::string_view name) {
  if (!FindSettingsButton(name)) {
    throw std::invalid_argument("unknown settings button name \"" + std::string(name) + "\"");
  }
}

}  // namespace quenvale
