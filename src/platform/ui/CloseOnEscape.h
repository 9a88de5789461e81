#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class Button;
class Engine;

// Marks a popup or screen that the desktop's Escape key closes as its close button would. Of the marked
// objects active at a press, the one drawn last (the topmost) is closed; an unmarked screen is not one
// Escape closes.
class CloseOnEscape : public ComponentBase<CloseOnEscape> {
 public:
  // The button that closes this popup; while it is hidden or not interactable, Escape leaves the popup
  // open (the first start's consent popup, which must be answered).
  Button* closeButton = nullptr;

  // The topmost active marked object of the loaded scenes, or null when none is showing.
  static CloseOnEscape* Topmost(const Engine& engine);
};

}  // namespace quenvale
