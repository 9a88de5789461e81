// The settings screen: sound, vibration, the flag (and with it the country), the name, consent again, and
// the credits.

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/SwitchController.h"
#include "numbers/MyUtils.h"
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
  ShowToggle(refs_.settings.SoundImage, refs_.settings.SettingsButtonSprites, process_->SOUNDS_ENABLED);
  ShowToggle(refs_.settings.HapticImage, refs_.settings.SettingsButtonSprites, process_->HAPTIC_ENABLED);
  if (refs_.settings.NotationText)
    refs_.settings.NotationText->SetText(std::string(NotationName(process_->Notation)));
  if (refs_.settings.NameInputField && plainStore)
    refs_.settings.NameInputField->SetText(plainStore->GetString(keys::PlayerName, "Player"));
  if (refs_.settings.NameRefusalText)
    refs_.settings.NameRefusalText->SetText("");

  if (!refs_.settings.FlagsSprites.empty() && secureStore) {
    // The flag of the stored country, or the unknown-country flag (always the last picture).
    const int index = Country::GetFlagIndex(secureStore->GetString(keys::Country_Code, "UNKNOWN"),
                                            refs_.settings.FlagsNamesList);
    const int shown = index >= 0 && index < static_cast<int>(refs_.settings.FlagsSprites.size())
                          ? index
                          : static_cast<int>(refs_.settings.FlagsSprites.size()) - 1;
    ShowFlag(shown, false);
    secureStore->SetInt(keys::Flag_Index, shown);
  }
  ShowSaveTransferMessage("");
  ListKeptSaves();
  if (refs_.screens.Settings)
    refs_.screens.Settings->SetActive(true);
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
      ShowToggle(refs_.settings.SoundImage, refs_.settings.SettingsButtonSprites, process_->SOUNDS_ENABLED);
      if (secureStore)
        secureStore->SetInt(keys::SOUNDS_ENABLED, process_->SOUNDS_ENABLED ? 1 : 0);
      break;
    case SettingsButton::Haptic:
      process_->HAPTIC_ENABLED = !process_->HAPTIC_ENABLED;
      if (process_->HAPTIC_ENABLED)
        DoHaptic(HapticType::Light);  // the confirmation is the vibration itself
      ShowToggle(refs_.settings.HapticImage, refs_.settings.SettingsButtonSprites, process_->HAPTIC_ENABLED);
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
      if (refs_.settings.CreditsPopup)
        refs_.settings.CreditsPopup->SetActive(true);
      break;
    case SettingsButton::CreditsExit:
      if (refs_.settings.CreditsPopup)
        refs_.settings.CreditsPopup->SetActive(false);
      break;
    case SettingsButton::Notation: {
      const auto next = NotationFromIndex((static_cast<int>(process_->Notation) + 1) % 3);
      ApplyNotation(next.value_or(NumberNotation::Game));
      if (secureStore)
        secureStore->SetInt(keys::NUMBER_NOTATION, static_cast<int>(process_->Notation));
      break;
    }
  }
}

std::string GameManager::ShownAmount(const BigRational& amount, bool smallUnit, bool killZeros) const {
  return MyUtils::Format(amount, smallUnit, killZeros, true, process_->Notation);
}

void GameManager::ApplyNotation(NumberNotation notation) {
  process_->Notation = notation;
  shop_.SetNotation(notation);
  if (refs_.settings.NotationText)
    refs_.settings.NotationText->SetText(std::string(NotationName(notation)));
  ShowTotalCount();
  // The rate is written anew at its next interval.
  lastFramePaperPerSecond = BigRational(-1);
  InitShop();
}

void GameManager::StepFlag(bool left) {
  const int n = static_cast<int>(refs_.settings.FlagsSprites.size());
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
  if (const std::optional<std::string> code =
          Country::CountryCodeForFlag(refs_.settings.FlagsNamesList.at(i))) {
    secureStore->SetString(keys::Country_Code, *code);
  }
}

void GameManager::ShowFlag(int index, bool nativeSize) {
  if (refs_.settings.FlagImage) {
    refs_.settings.FlagImage->sprite = refs_.settings.FlagsSprites.at(index);
    if (nativeSize)
      refs_.settings.FlagImage->SetNativeSize();
  }
  if (refs_.settings.FlagNameText && index < static_cast<int>(refs_.settings.FlagsNamesList.size())) {
    const std::string& name = refs_.settings.FlagsNamesList[index];
    refs_.settings.FlagNameText->SetText(name == "UNKNOWN" ? "Unknown country" : name);
  }
}

void GameManager::OnPlayerNameChanged() {
  if (!refs_.settings.NameInputField || !plainStore)
    return;
  const std::string name = refs_.settings.NameInputField->text();
  // Only an edit is checked: ending an edit that changed nothing keeps the stored name as it is, even one
  // the rules would no longer accept.
  if (plainStore->HasKey(keys::PlayerName) && name == plainStore->GetString(keys::PlayerName, "")) {
    if (refs_.settings.NameRefusalText)
      refs_.settings.NameRefusalText->SetText("");
    return;
  }
  const std::optional<NameRefusal> refusal = RefusePlayerName(name, engine().GetService<IProfanityFilter>());
  // The field shows the stored name again; the line under it says why the typed one was refused.
  if (refs_.settings.NameRefusalText)
    refs_.settings.NameRefusalText->SetText(refusal ? std::string(RefusalText(*refusal)) : std::string());
  if (!refusal) {
    plainStore->SetString(keys::PlayerName, name);
    if (secureStore)
      secureStore->SetInt(keys::Name_Set, 1);
  } else {
    refs_.settings.NameInputField->SetText(plainStore->GetString(keys::PlayerName, "Player"));
  }
}

}  // namespace quenvale
