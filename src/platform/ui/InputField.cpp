/*
 * Edits one line of text from the frame's typed characters and Backspace presses while the field
 * is focused. Awake settles which labels to use, Focus and Unfocus open and close an edit, and
 * Update passes input through ApplyTyping. Changes to the text or the focus go through ShowText,
 * which brings both labels in line with text_ and focused_ before a listener is called.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/Utf8.h"

namespace quenvale {
namespace {

// Strictly below: the walk starts at the parent, so a component on the ancestor itself does not
// count. Null does not either, which sends Awake to the lookup by name.
bool IsBelow(const Component* component, const GameObject& ancestor) {
  if (!component)
    return false;
  for (const GameObject* o = component->gameObject().parent(); o; o = o->parent()) {
    if (o == &ancestor)
      return true;
  }
  return false;
}

Text* TextOfChild(GameObject& owner, std::string_view name) {
  GameObject* child = owner.Find(name);
  return child ? child->GetComponent<Text>() : nullptr;
}

}  // namespace

void InputField::Awake() {
  if (!IsBelow(textComponent, gameObject()))
    textComponent = TextOfChild(gameObject(), "Text");
  if (!IsBelow(placeholder, gameObject()))
    placeholder = TextOfChild(gameObject(), "Placeholder");
  if (textComponent)
    textComponent->richText = false;
  ShowText();
}

void InputField::SetText(std::string text) {
  if (characterLimit > 0)
    text = std::string(utf8::Truncate(text, static_cast<std::size_t>(characterLimit)));
  text_ = std::move(text);
  ShowText();
}

void InputField::Focus() {
  if (focused_ || !interactable || !gameObject().activeInHierarchy())
    return;
  // Another focused field ends its edit first.
  if (UiEvents* events = UiEvents::Current(engine()))
    events->SetFocus(this);
  focused_ = true;
  blinkTime_ = 0.0f;
  ShowText();
}

void InputField::Unfocus() {
  if (!focused_)
    return;
  // Cleared before the calls below, so an Unfocus made from within them returns at once and
  // onEndEdit runs once per edit.
  focused_ = false;
  if (gameObject().scene()) {
    if (UiEvents* events = UiEvents::Current(engine()))
      events->ClearFocus(this);
  }
  ShowText();
  if (onEndEdit)
    onEndEdit(text_);
}

bool InputField::caretVisible() const {
  if (!focused_)
    return false;
  if (caretBlinkRate <= 0.0f)
    return true;
  const float period = 1.0f / caretBlinkRate;
  // At 0.85 blinks per second the period is about 1.18 s, and the caret shows for the first 0.59 s
  // of it.
  return std::fmod(blinkTime_, period) < period * 0.5f;
}

void InputField::Update() {
  if (!focused_)
    return;
  const Input& input = engine().input();
  blinkTime_ += engine().time().deltaTime;
  if (ApplyTyping()) {
    blinkTime_ = 0.0f;
    ShowText();
    if (onValueChanged)
      onValueChanged(text_);
  }
  // Tested again because onValueChanged may have ended the edit.
  if (focused_ && (input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Escape)))
    Unfocus();
}

bool InputField::ApplyTyping() {
  const Input& input = engine().input();
  const std::string& typed = input.textInput();
  const int backspaces = input.KeyPressCount(Key::Backspace);
  if (typed.empty() && backspaces == 0)
    return false;
  const std::string before = text_;
  // Typed text first, then every Backspace of the frame.
  for (std::size_t pos = 0; pos < typed.size();) {
    const std::size_t length = utf8::CodePointLength(typed, pos);
    const std::string_view codePoint = std::string_view(typed).substr(pos, length);
    pos += length;
    if (length == 1 && static_cast<unsigned char>(codePoint[0]) < 0x20)
      continue;  // one line: control characters (newlines, tabs) are not text
    // Drops the rest of the typing, but Backspace still applies: at limit 3, "abc" with a typed
    // "d" and one Backspace becomes "ab".
    if (characterLimit > 0 && utf8::CodePointCount(text_) >= static_cast<std::size_t>(characterLimit))
      break;
    text_ += codePoint;
  }
  for (int i = 0; i < backspaces && !text_.empty(); ++i)
    text_.erase(utf8::PreviousCodePointStart(text_, text_.size()));
  // A character typed and erased within one frame is no change.
  return text_ != before;
}

void InputField::OnDisable() {
  Unfocus();
}

void InputField::ShowText() {
  if (textComponent)
    textComponent->SetText(text_);
  if (placeholder)
    placeholder->gameObject().SetActive(text_.empty() && !focused_);
}

}  // namespace quenvale
