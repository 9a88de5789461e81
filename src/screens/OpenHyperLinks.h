#pragma once

#include "platform/runtime/Component.h"
#include "platform/ui/UiEvents.h"

namespace quenvale {

class GameManager;

class Text;

// Sits on a consent text: a tap on a link in it opens the link's address in the system browser, and tells
// the controller that the coming trip to the background was the player's own choice. Clicks come from the
// UI event system, so a drag of the scrolling text or a popup on top never opens a link.
class OpenHyperLinks : public ComponentBase<OpenHyperLinks>, public IPointerClickHandler {
 public:
  Text* theText = nullptr;
  // The controller whose consent the links belong to (set by the scene): its answered consent takes no
  // taps, and a link opened from it is remembered as the reason of the trip out of the app.
  GameManager* TheGame = nullptr;

  void Start() override;
  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace quenvale
