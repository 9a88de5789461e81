#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Component.h"

namespace quenvale {

class Text;

// A one-line text entry. While focused it takes the text typed each frame and Backspace (which removes one
// whole code point); Enter, Escape or losing focus (a touch elsewhere, Unfocus, the object going inactive)
// ends the edit. The UI event system focuses a field that is tapped.
class InputField : public ComponentBase<InputField> {
 public:
  // Shows the text; when unset (or not below this object, as in a copy) Awake takes the Text on the child
  // named "Text". Its rich text is switched off so typed '<' shows as typed.
  Text* textComponent = nullptr;
  // Shown instead while the text is empty and the field not focused; Awake takes a child "Placeholder".
  Text* placeholder = nullptr;
  // Most code points the text may hold; 0 = no limit.
  int characterLimit = 0;
  bool interactable = true;
  float caretBlinkRate = 0.85f;  // blinks per second

  // After every change made by typing or Backspace, with the new text.
  std::function<void(const std::string&)> onValueChanged;
  // Once when an edit ends, with the text.
  std::function<void(const std::string&)> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit) without calling the listeners.
  void SetText(std::string text);

  // Starts an edit (nothing when not interactable or inactive). Only one field is focused at a time.
  void Focus();
  // Ends the edit: onEndEdit once, if the field was focused.
  void Unfocus();
  bool IsFocused() const { return focused_; }
  // The caret is drawn now (focused, in the visible half of a blink).
  bool caretVisible() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ShowText();
  // Applies this frame's typing and keys; true when the text changed.
  bool ApplyTyping();

  std::string text_;
  bool focused_ = false;
  float blinkTime_ = 0.0f;
};

}  // namespace quenvale
