#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"

namespace quenvale {

// Tint multipliers for a button's states, applied to the Image of the same object when drawn.
struct ButtonColors {
  Color normal = Color::white;
  Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

// A button: its box takes touches; a touch that begins and ends on it clicks it (see UiEvents). A click
// calls the listeners with the button's name, which is how the scene's buttons reach the game's one
// dispatcher.
class Button : public ComponentBase<Button> {
 public:
  using Listener = std::function<void(const std::string& name)>;

  bool interactable = true;
  ButtonColors colors;
  // Called in order on every click; listeners may add or remove listeners (that takes effect next click).
  std::vector<Listener> onClick;

  void AddListener(Listener listener) { onClick.push_back(std::move(listener)); }
  void RemoveAllListeners() { onClick.clear(); }

  // Its object's name unless another name was set.
  const std::string& name() const;
  void SetName(std::string name) { name_ = std::move(name); }

  // What a click does: calls the listeners, if the button is interactable and its object active in the
  // hierarchy. Returns whether it did.
  bool Press();

  // --- visual state (set by the UI event system) --------------------------------------------------
  ButtonState state() const;
  // The multiplier for the current state.
  Color CurrentTint() const;
  void SetPressed(bool pressed) { pressed_ = pressed; }
  void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }

  void OnDisable() override;

 private:
  std::string name_;
  bool pressed_ = false;
  bool highlighted_ = false;
};

}  // namespace quenvale
