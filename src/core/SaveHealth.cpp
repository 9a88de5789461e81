// Whether saves reach the disk: the line that tells the player their progress cannot be saved, and the
// save file written anew when it was deleted during play.

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Text.h"

namespace quenvale {

void GameManager::AfterSave(bool committed) {
  const bool diskFull = secureStore && secureStore->plain().DiskFull();
  const std::optional<std::string> line = saveHealth.AfterSave(committed, diskFull);
  if (!line)
    return;
  if (SaveFailedText)
    SaveFailedText->SetText(*line);
  if (SaveFailedNotice)
    SaveFailedNotice->SetActive(!line->empty());
  engine().log().Warn(line->empty() ? "saving works again" : *line);
}

void GameManager::RestoreSaveFileIfGone() {
  PlainStore* store = secureStore ? &secureStore->plain() : plainStore;
  if (store && store->RecreateIfGone())
    engine().log().Warn("the save file was gone from its folder; it was written anew");
}

}  // namespace quenvale
