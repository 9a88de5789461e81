// The save as a text that travels: export to a file and the clipboard, import with a preview and a
// confirmation, the replaced save kept as a dated copy; and saves kept aside at an earlier start, offered
// back in the settings when this machine opens them again.

#include <fstream>
#include <system_error>

#include "core/GameManager.h"
#include "core/SaveTransfer.h"
#include "core/StoreKeys.h"
#include "numbers/MyUtils.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/storage/StoreSnapshot.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

constexpr const char* kExportHoldsKeyNote = "\nIt holds your player key: share it with no one.";

// stem + extension in folder, or stem-2, stem-3 ... when taken: an earlier file is never overwritten.
std::filesystem::path FreeFileName(const std::filesystem::path& folder, const std::string& stem,
                                   const std::string& extension) {
  std::error_code ignored;
  std::filesystem::path candidate = folder / (stem + extension);
  for (int n = 2; std::filesystem::exists(candidate, ignored); ++n)
    candidate = folder / (stem + "-" + std::to_string(n) + extension);
  return candidate;
}

std::string PreviewText(const SaveSummary& summary) {
  std::string text = "Paper: <b>" + MyUtils::Format(summary.paper, false, false, true) + "</b>\n" +
                     "All paper ever made: <b>" + MyUtils::Format(summary.lifetimePaper, false, false, true) +
                     "</b>\n" + "Items bought: <b>" + std::to_string(summary.itemsBought) + "</b>";
  const std::string& when = summary.exported;
  const std::string made = summary.keptAside ? "\nKept aside: " : "\nExported: ";
  if (when.size() == 20 && when[10] == 'T' && when.back() == 'Z')  // "2026-12-23T16:50:27Z"
    text += made + when.substr(0, 10) + " " + when.substr(11, 5) + " UTC";
  else if (!when.empty())
    text += made + when;
  return text;
}

}  // namespace

void GameManager::ShowSaveTransferMessage(const std::string& message) {
  if (SaveTransferMessage)
    SaveTransferMessage->SetText(message);
}

std::optional<std::filesystem::path> GameManager::ExportSave(const std::filesystem::path& file) {
  if (!secureStore || !plainStore)
    return std::nullopt;
  SaveGameState();  // the progress of this moment, not that of the last save
  const double now = engine().time().wallClock;
  const std::string text = MakeSaveText(TakeSnapshot(*secureStore), UtcIsoTime(now));
  const std::filesystem::path target =
      file.empty()
          ? FreeFileName(plainStore->path().parent_path(), "quenvale-save-" + UtcFileStamp(now), ".txt")
          : file;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text << '\n';
  out.close();
  if (!out) {
    ShowSaveTransferMessage("Export failed: " + target.filename().string() + " could not be written.");
    return std::nullopt;
  }
  IClipboard* clipboard = engine().GetService<IClipboard>();
  const bool copied = clipboard && clipboard->SetText(text);
  lastExportFile = target;
  // A save with the player's key lets whoever holds the text upload as this player.
  const bool holdsKey = !secureStore->GetString(keys::Player_Key, "").empty();
  ShowSaveTransferMessage("Saved to " + target.filename().string() +
                          (copied ? " and copied to the clipboard." : ".") +
                          (holdsKey ? kExportHoldsKeyNote : ""));
  return target;
}

void GameManager::ImportSaveFromClipboard() {
  const IClipboard* clipboard = engine().GetService<IClipboard>();
  const std::optional<std::string> text = clipboard ? clipboard->GetText() : std::nullopt;
  if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
    ShowSaveTransferMessage("Not imported: copy a save text first. Nothing was changed.");
    return;
  }
  OfferSaveImport(*text);
}

bool GameManager::OfferSaveImport(std::string_view text) {
  return OfferReadSave(ReadSaveText(text));
}

bool GameManager::ImportSaveFromFile(const std::filesystem::path& file) {
  SaveReading reading = ReadSaveFile(file);
  if (!reading.save && !buttonPressed) {
    // As if SETTINGS were pressed, so that the refusal under the import button can be read.
    buttonPressed = true;
    ShowSettingsScreen();
  }
  return OfferReadSave(std::move(reading));
}

bool GameManager::OfferReadSave(SaveReading reading) {
  if (!reading.save) {
    ShowSaveTransferMessage(RefusalMessage(reading.refusal, reading.detail));
    return false;
  }
  if (ImportPreviewText)
    ImportPreviewText->SetText(PreviewText(reading.save->summary));
  if (!pendingImport)
    guardBeforeImport = buttonPressed;
  pendingImport = std::make_shared<const ReadSave>(std::move(*reading.save));
  // While the popup asks, no other screen opens behind it.
  buttonPressed = true;
  OnPointerUp();
  if (ImportPopup)
    ImportPopup->SetActive(true);
  ShowSaveTransferMessage("");
  return true;
}

void GameManager::CancelSaveImport() {
  if (!pendingImport)
    return;
  pendingImport.reset();
  buttonPressed = guardBeforeImport;
  if (ImportPopup)
    ImportPopup->SetActive(false);
}

void GameManager::ConfirmSaveImport() {
  // Taken at once: a second press while the scene reloads finds nothing to confirm.
  const std::shared_ptr<const ReadSave> save = std::move(pendingImport);
  pendingImport.reset();
  if (!save || !secureStore || !plainStore)
    return;
  if (ImportPopup)
    ImportPopup->SetActive(false);
  buttonPressed = guardBeforeImport;

  // The save being replaced is kept whole, with its latest progress, beside the store.
  SaveGameState();
  const std::filesystem::path copy =
      FreeFileName(plainStore->path().parent_path(),
                   plainStore->path().stem().string() + "-" + UtcFileStamp(engine().time().wallClock), ".db");
  if (!plainStore->CopyTo(copy)) {
    ShowSaveTransferMessage(
        "Not imported: your current save could not be copied aside. Nothing was changed.");
    return;
  }
  lastSaveCopy = copy;
  if (!ReplaceWithSnapshot(*secureStore, save->values)) {
    ShowSaveTransferMessage("Not imported: the save could not be written. Nothing was changed.");
    return;
  }
  // This scene's amounts are the replaced save's: it must never save them again. The new scene reads
  // everything afresh and runs Init once.
  initialized = false;
  if (Scene* scene = gameObject().scene())
    engine().sceneManager().LoadSceneAsync(scene->buildIndex());
}

void GameManager::ListKeptSaves() {
  keptSaves_.Clear();
  const Device* device = engine().GetService<Device>();
  if (device && plainStore)
    keptSaves_.Find(plainStore->path().parent_path(), device->UniqueDeviceId());
  if (KeptSaveText && !keptSaves_.empty())
    KeptSaveText->SetText(keptSaves_.Caption());
  if (KeptSaveButton)
    KeptSaveButton->SetActive(!keptSaves_.empty());
}

void GameManager::OfferNextKeptSave() {
  if (keptSaves_.empty())
    return;
  SaveReading reading;
  reading.save = keptSaves_.TakeNext();
  if (KeptSaveText)
    KeptSaveText->SetText(keptSaves_.Caption());
  OfferReadSave(std::move(reading));
}

}  // namespace quenvale
