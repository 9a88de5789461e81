// The line that tells the player their progress cannot be saved.

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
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

}  // namespace quenvale
