/*
 * Builds the widgets of the screens in layers: a plain box is a named child with its rect set, a
 * panel or label is such a box with an Image or Text added, and a button is a rounded panel with
 * its content as a child. The Button component goes on the same object as the face, so the name
 * passed in is the name of the object that is pressed. Nothing is remembered between calls except
 * the shared rounded sprite.
 */
#include "scene/UiFactory.h"

#include "art/SpriteNames.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CloseOnEscape.h"
#include "platform/ui/Image.h"

namespace quenvale::ui {

// Read these at run time and not from another file's static initialiser, as the order of
// initialisation between files is not fixed.
const Color Palette::kBackground = Color::FromHex("#FFF4E0");
const Color Palette::kInk = Color::FromHex("#3A2E39");
const Color Palette::kSoftInk = Color::FromHex("#7A6A78");
const Color Palette::kPanel = Color::FromHex("#FFFDF8");
const Color Palette::kPanelEdge = Color::FromHex("#E8DCCB");
const Color Palette::kAccent = Color::FromHex("#3FA7D6");
const Color Palette::kAccentInk = Color::FromHex("#FFFFFF");
const Color Palette::kQuiet = Color::FromHex("#EFE6DA");
const Color Palette::kDim = Color::FromHex("#2A1F2DB0");
const Color Palette::kLink = Color::FromHex("#1F7FB8");

GameObject& Box(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject& box = parent.CreateChild(std::move(name));
  box.rect.anchor = anchor;
  box.rect.anchoredPosition = position;
  box.rect.size = size;
  return box;
}

GameObject& FullBox(GameObject& parent, std::string name) {
  // The parent's size is copied at this moment, so set it before the call; a later resize of the
  // parent is not followed.
  return Box(parent, std::move(name), {0.5f, 0.5f}, {0.0f, 0.0f}, parent.rect.size);
}

Image& Panel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
             Color color, SpriteRef sprite) {
  GameObject& box = Box(parent, std::move(name), anchor, position, size);
  return box.AddComponent<Image>(std::move(sprite), color);
}

Text& Label(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
            std::string text, float fontSize, Color color, TextAnchor alignment, bool bold) {
  GameObject& box = Box(parent, std::move(name), anchor, position, size);
  Text& label = box.AddComponent<Text>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.bold = bold;
  return label;
}

SpriteRef RoundedSprite() {
  // Made on the first call and then shared by every panel and button that asks for it, whereas
  // IconSprite makes a sprite on each call.
  static const SpriteRef sprite = MakeSprite(sprite_names::Art("rounded-rect"), {96.0f, 96.0f});
  return sprite;
}

SpriteRef IconSprite(const std::string& icon) {
  return MakeSprite(sprite_names::Icon(icon), {512.0f, 512.0f});
}

Button& TextButton(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   std::string caption, Color face, Color ink) {
  Image& image = Panel(parent, name, anchor, position, size, face, RoundedSprite());
  GameObject& box = image.gameObject();
  // The caption's box is as large as the face and its font follows the height: a button 100 units
  // high gets a 42 unit caption.
  Label(box, "Caption", {0.5f, 0.5f}, {0.0f, 0.0f}, size, std::move(caption), size.y * 0.42f, ink,
        TextAnchor::MiddleCenter, true);
  return box.AddComponent<Button>();
}

Button& IconButton(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, float size,
                   std::string icon, Color face, Color ink) {
  Image& image = Panel(parent, name, anchor, position, {size, size}, face, RoundedSprite());
  GameObject& box = image.gameObject();
  // The glyph takes 62% of the face, so a 100 unit button has a 62 unit icon with 19 units free on
  // each side.
  Image& glyph =
      Panel(box, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.62f, size * 0.62f}, ink, IconSprite(icon));
  // Lets a press on the icon reach the face beneath, whose object carries the Button.
  glyph.raycastTarget = false;
  return box.AddComponent<Button>();
}

void CloseOnEscapeWith(GameObject& popup, Button& close) {
  // Only the address of the button is kept, so close has to live as long as the popup can still be
  // closed by it.
  popup.AddComponent<CloseOnEscape>().closeButton = &close;
}

}  // namespace quenvale::ui
