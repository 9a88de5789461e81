/*
 * Passes a click to the button's listeners and picks its tint from three flags, where not being
 * interactable outranks pressed and pressed outranks highlighted.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/GameObject.h"

namespace quenvale {

const std::string& Button::name() const {
  return name_.empty() ? gameObject().name() : name_;
}

bool Button::Press() {
  if (!interactable || !gameObject().activeInHierarchy())
    return false;
  // A copy, so listeners that change the list do not disturb this click.
  const std::vector<Listener> listeners = onClick;
  // name() returns a reference, so a listener calling SetName could otherwise change the name the
  // later listeners get.
  const std::string pressedName = name();
  for (const Listener& listener : listeners) {
    if (listener)
      listener(pressedName);
  }
  return true;
}

ButtonState Button::state() const {
  if (!interactable)
    return ButtonState::Disabled;
  if (pressed_)
    return ButtonState::Pressed;
  return highlighted_ ? ButtonState::Highlighted : ButtonState::Normal;
}

Color Button::CurrentTint() const {
  switch (state()) {
    case ButtonState::Normal:
      return colors.normal;
    case ButtonState::Highlighted:
      return colors.highlighted;
    case ButtonState::Pressed:
      return colors.pressed;
    case ButtonState::Disabled:
      return colors.disabled;
  }
  return colors.normal;
}

void Button::OnDisable() {
  // Cleared so a button disabled in mid-touch does not come back looking pressed.
  pressed_ = false;
  highlighted_ = false;
}

}  // namespace quenvale
