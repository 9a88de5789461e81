#include "screens/OpenHyperLinks.h"

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace quenvale {

void OpenHyperLinks::Start() {
  if (!theText)
    theText = gameObject().GetComponent<Text>();
}

void OpenHyperLinks::OnPointerClick(const PointerEvent& event) {
  // The answered popup takes no taps while it hides.
  if (!theText || (GameManager::Instance && GameManager::Instance->ConsentAnswered()))
    return;
  const std::optional<std::string> link = theText->FindLinkAt(event.canvasPosition);
  if (!link || link->empty())
    return;
  if (GameManager* game = GameManager::Instance) {
    game->pausedThroughGDPR = true;
    game->DoHaptic(HapticType::Light);
  }
  if (IUrlOpener* opener = engine().GetService<IUrlOpener>())
    opener->OpenUrl(*link);
}

}  // namespace quenvale
