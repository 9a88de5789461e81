// Every button of the main screen and its screens comes here: bound to its action when the scene was built,
// or by name from code.

#include "Config.h"
#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CloseOnEscape.h"
#include "platform/ui/UiEvents.h"
#include "screens/ButtonNames.h"

namespace quenvale {

void GameManager::OnButtonPressed(const std::string& name) {
  if (const std::optional<MainButton> button = FindMainButton(name)) {
    OnButtonPressed(*button);
    return;
  }
  // A name no button carries does the common steps only, with the guard its name gives.
  const PressGuard guard = GuardOfName(name);
  if (buttonPressed && !guard.passesSetGuard)
    return;
  buttonPressed = !guard.releasesAtOnce;
  DoHaptic(HapticType::Light);
}

void GameManager::OnButtonPressed(MainButton button) {
  // While a screen or a video holds the guard, only closing and in-screen actions pass; not even the
  // haptic plays for the others.
  const PressGuard guard = GuardOf(button);
  if (buttonPressed && !guard.passesSetGuard)
    return;

  // The consent buttons take one answer per page: a press while the answered popup hides does nothing.
  const bool consentButton =
      button == MainButton::GdprAgree || button == MainButton::GdprDisagree || button == MainButton::GdprExit;
  if (consentButton && ConsentAnswered())
    return;

  // Common steps.
  buttonPressed = !guard.releasesAtOnce;
  DoHaptic(HapticType::Light);

  switch (button) {
    case MainButton::Shop:
      OpenShop();
      break;
    case MainButton::ShopExit:
      CloseShop();
      break;
    case MainButton::Upgrades:
      SwitchShopTab(true);
      break;
    case MainButton::Skins:
      SwitchShopTab(false);
      break;
    case MainButton::Settings:
      ShowSettingsScreen();
      break;
    case MainButton::SettingsExit:
      blurLerpTimer = 0.0f;
      if (Settings)
        Settings->SetActive(false);
      break;
    case MainButton::GdprAgree:
      AnswerConsent(true);
      break;
    case MainButton::GdprDisagree:
      AnswerConsent(false);
      break;
    case MainButton::GdprExit:
      CloseConsent();
      break;
    case MainButton::OrderOfNumber:
      if (OrderOfNumberPopup)
        OrderOfNumberPopup->SetActive(true);
      break;
    case MainButton::ExitOrderOfNumber:
      if (OrderOfNumberPopup)
        OrderOfNumberPopup->SetActive(false);
      buttonPressed = false;
      break;
    case MainButton::Stellix:
      OpenPartnerLink();
      break;
    case MainButton::Leaderboard:
      OpenLeaderboard();
      break;
    case MainButton::LeaderboardExit:
      CloseLeaderboard();
      break;
    case MainButton::Reset:
      StartPartnerEventReset();
      break;
    case MainButton::ExitReset:
      HideResetPopup();
      break;
    case MainButton::ResetSuccessfully:
      HideResetSuccessPopup();
      break;
    case MainButton::ClaimX1:
      ClaimOfflineEarnings();
      break;
    case MainButton::ClaimX2:
      ClaimOfflineEarningsWithVideo();
      break;
    case MainButton::Booster1:
      StartBoosterVideo(1);
      break;
    case MainButton::Booster2:
      StartBoosterVideo(2);
      break;
    case MainButton::Booster3:
      StartBoosterVideo(3);
      break;
    case MainButton::Quit:
      SaveGameState();
      engine().RequestQuit();
      break;
    case MainButton::QuitExit:
      if (QuitPopup)
        QuitPopup->SetActive(false);
      break;
  }
}

bool GameManager::IsTextFieldFocused() const {
  const UiEvents* ui = UiEvents::Current(engine());
  return ui && ui->focusedField();
}

void GameManager::OnEscapeKey() {
  if (CloseOnEscape* topmost = CloseOnEscape::Topmost(engine())) {
    if (topmost->closeButton)
      topmost->closeButton->Press();
    return;
  }
  // The main screen: the game is saved first, so whatever the answer nothing is lost.
  SaveGameState();
  if (!QuitPopup)
    return;
  OnPointerUp();
  buttonPressed = true;
  QuitPopup->SetActive(true);
}

void GameManager::OpenPartnerLink() {
  OnPointerUp();
  buttonPressed = false;
  OpenUrl(config::kPartnerLinkUrl);
}

void GameManager::OpenUrl(const std::string& url) {
  if (url.empty())
    return;
  if (IUrlOpener* opener = engine().GetService<IUrlOpener>())
    opener->OpenUrl(url);
}

void GameManager::OnUpdateNowButtonPressed() {
  OpenUrl(config::kDownloadPageUrl);
}

}  // namespace quenvale
