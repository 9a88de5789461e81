#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Button;

// Keyboard play over the buttons: Tab and Shift+Tab step through the reachable buttons in reading order
// (top to bottom, then left to right), the arrow keys move to the nearest reachable button in their
// direction, and Enter presses the focused one as a click would. A button is reachable when it is active
// and interactable and a touch at its centre would reach it (not under a popup); a button in a scroll
// view is reachable while the scroll view is, and focusing it scrolls it into view. `ring`, an object
// drawn over everything, is laid over the focused button and hidden while there is none. A touch, or a
// text field that takes the keyboard, drops the focus; while a field has it, no key moves or presses.
class KeyboardFocus : public ComponentBase<KeyboardFocus> {
 public:
  // Drawn over the focused button: its box is set to the button's box grown by `ringMargin` on each side
  // (its parent unscaled, as the canvas is).
  GameObject* ring = nullptr;
  float ringMargin = 8.0f;

  // The focused button, or nullptr.
  Button* focused() const { return focused_.get(); }
  // The buttons that can take the focus now, in reading order.
  std::vector<Button*> Reachable() const;

  void Update() override;

 private:
  void Step(int by);
  void MoveToward(glm::vec2 direction);
  void Focus(Button* button);
  void ShowRing();

  WeakRef<Button> focused_;
};

}  // namespace quenvale
