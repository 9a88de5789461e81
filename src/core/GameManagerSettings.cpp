// The settings screen: sound, vibration, the flag (and with it the country), the name, consent again, and
// the credits.

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/SwitchController.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "screens/ButtonNames.h"
#include "server/PlayerName.h"
#include "wire/Country.h"

namespace quenvale {
namespace {

// The track shows the state; a toggle the scene gave a switch also slides its knob there, so the knob
// always follows the stored setting, on a press as on opening the screen.
void ShowToggle(Image* image, const std::array<SpriteRef, 2>& sprites, bool on) {
  if (!image)
    return;
  image->sprite = sprites[on ? 1 : 0];
  if (auto* knob = image->gameObject().GetComponent<SwitchController>(); knob && knob->isOn != on)
    knob->Switch();
}

}  // namespace

void GameManager::ShowSettingsScreen() {
  blurLerpTimer = 0.0f;
  ShowToggle(SoundImage, SettingsButtonSprites, process_->SOUNDS_ENABLED);
  ShowToggle(HapticImage, SettingsButtonSprites, process_->HAPTIC_ENABLED);
  if (NameInputField && plainStore)
    NameInputField->SetText(plainStore->GetString(keys::PlayerName, "Player"));
  if (NameRefusalText)
    NameRefusalText->SetText("");

  if (!FlagsSprites.empty() && secureStore) {
    // The flag of the stored country, or the unknown-country flag (always the last picture).
    const int index =
        Country::GetFlagIndex(secureStore->GetString(keys::Country_Code, "UNKNOWN"), FlagsNamesList);
    const int shown = index >= 0 && index < static_cast<int>(FlagsSprites.size())
                          ? index
                          : static_cast<int>(FlagsSprites.size()) - 1;
    ShowFlag(shown, false);
    secureStore->SetInt(keys::Flag_Index, shown);
  }
  ShowSaveTransferMessage("");
  ListKeptSaves();
  if (Settings)
    Settings->SetActive(true);
  OnPointerUp();
}

void GameManager::OnSettingsButtonPressed(const std::string& name) {
  if (const std::optional<SettingsButton> button = FindSettingsButton(name))
    OnSettingsButtonPressed(*button);
  else if (name.find("HAPTIC") == std::string::npos)
    DoHaptic(HapticType::Light);
}

void GameManager::OnSettingsButtonPressed(SettingsButton button) {
  if (button != SettingsButton::Haptic)
    DoHaptic(HapticType::Light);
  switch (button) {
    case SettingsButton::Sounds:
      process_->SOUNDS_ENABLED = !process_->SOUNDS_ENABLED;
      ShowToggle(SoundImage, SettingsButtonSprites, process_->SOUNDS_ENABLED);
      if (secureStore)
        secureStore->SetInt(keys::SOUNDS_ENABLED, process_->SOUNDS_ENABLED ? 1 : 0);
      break;
    case SettingsButton::Haptic:
      process_->HAPTIC_ENABLED = !process_->HAPTIC_ENABLED;
      if (process_->HAPTIC_ENABLED)
        DoHaptic(HapticType::Light);  // the confirmation is the vibration itself
      ShowToggle(HapticImage, SettingsButtonSprites, process_->HAPTIC_ENABLED);
      if (secureStore)
        secureStore->SetInt(keys::HAPTIC_ENABLED, process_->HAPTIC_ENABLED ? 1 : 0);
      break;
    case SettingsButton::SkipLeft:
      StepFlag(true);
      break;
    case SettingsButton::SkipRight:
      StepFlag(false);
      break;
    case SettingsButton::Gdpr:
      ReopenConsent();
      break;
    case SettingsButton::ExportSave:
      ExportSave();
      break;
    case SettingsButton::ImportSave:
      ImportSaveFromClipboard();
      break;
    case SettingsButton::ImportReplace:
      ConfirmSaveImport();
      break;
    case SettingsButton::ImportCancel:
      CancelSaveImport();
      break;
    case SettingsButton::KeptSave:
      OfferNextKeptSave();
      break;
    case SettingsButton::Credits:
      if (CreditsPopup)
        CreditsPopup->SetActive(true);
      break;
    case SettingsButton::CreditsExit:
      if (CreditsPopup)
        CreditsPopup->SetActive(false);
      break;
  }
}

void GameManager::StepFlag(bool left) {
  const int n = static_cast<int>(FlagsSprites.size());
  if (n < 2 || !secureStore)
    return;
  // The unknown-country flag (the last one) is never stepped onto.
  int i = secureStore->GetInt(keys::Flag_Index, 0);
  if (left) {
    i = i <= 0 || i > n - 1 ? n - 2 : i - 1;
  } else {
    i = i >= 0 && i < n - 2 ? i + 1 : 0;
  }
  ShowFlag(i, true);
  secureStore->SetInt(keys::Flag_Index, i);
  if (const std::optional<std::string> code = Country::CountryCodeForFlag(FlagsNamesList.at(i))) {
    secureStore->SetString(keys::Country_Code, *code);
  }
}

void GameManager::ShowFlag(int index, bool nativeSize) {
  if (FlagImage) {
    FlagImage->sprite = FlagsSprites.at(index);
    if (nativeSize)
      FlagImage->SetNativeSize();
  }
  if (FlagNameText && index < static_cast<int>(FlagsNamesList.size())) {
    const std::string& name = FlagsNamesList[index];
    FlagNameText->SetText(name == "UNKNOWN" ? "Unknown country" : name);
  }
}

void GameManager::OnPlayerNameChanged() {
  if (!NameInputField || !plainStore)
    return;
  const std::string name = NameInputField->text();
  // Only an edit is checked: ending an edit that changed nothing keeps the stored name as it is, even one
  // the rules would no longer accept.
  if (plainStore->HasKey(keys::PlayerName) && name == plainStore->GetString(keys::PlayerName, "")) {
    if (NameRefusalText)
      NameRefusalText->SetText("");
    return;
  }
  const std::optional<NameRefusal> refusal = RefusePlayerName(name, engine().GetService<IProfanityFilter>());
  // The field shows the stored name again; the line under it says why the typed one was refused.
  if (NameRefusalText)
    NameRefusalText->SetText(refusal ? std::string(RefusalText(*refusal)) : std::string());
  if (!refusal) {
    plainStore->SetString(keys::PlayerName, name);
    if (secureStore)
      secureStore->SetInt(keys::Name_Set, 1);
  } else {
    NameInputField->SetText(plainStore->GetString(keys::PlayerName, "Player"));
  }
}

}  // namespace quenvale
