/*
 * Finds the link under a tap on the text, marks the pause as caused by it, and passes the address
 * to the URL opener.
 */
#include "screens/OpenHyperLinks.h"

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace quenvale {

void OpenHyperLinks::Start() {
  // A text wired beforehand is kept; otherwise the one on the same object is used.
  if (!theText)
    theText = gameObject().GetComponent<Text>();
}

void OpenHyperLinks::OnPointerClick(const PointerEvent& event) {
  // The answered popup takes no taps while it hides.
  if (!theText || (TheGame && TheGame->ConsentAnswered()))
    return;
  const std::optional<std::string> link = theText->FindLinkAt(event.canvasPosition);
  if (!link || link->empty())
    return;
  if (TheGame) {
    // Set before the address is opened, so the mark is in place when the app goes to the
    // background.
    TheGame->pausedThroughGDPR = true;
    TheGame->DoHaptic(HapticType::Light);
  }
  if (IUrlOpener* opener = engine().GetService<IUrlOpener>())
    opener->OpenUrl(*link);
}

}  // namespace quenvale
