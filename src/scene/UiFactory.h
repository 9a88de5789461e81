#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

// Small helpers the scene builders lay the screens out with. Positions and sizes are canvas units
// (1080 x 1920, y up); every helper returns the object it made so the builder can wire it.
namespace quenvale {

class Button;
class GameObject;
class Image;

namespace ui {

// The game's palette, in one place so the screens look of a piece.
struct Palette {
  static const Color kBackground;
  static const Color kInk;        // dark text
  static const Color kSoftInk;    // secondary text
  static const Color kPanel;      // popup panels
  static const Color kPanelEdge;  // frames and separators
  static const Color kAccent;     // primary buttons
  static const Color kAccentInk;  // text on the accent colour
  static const Color kQuiet;      // secondary buttons
  static const Color kDim;        // the veil behind popups
  static const Color kLink;
};

// An empty box at anchor + position with a size.
GameObject& Box(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A box that fills its parent.
GameObject& FullBox(GameObject& parent, std::string name);

Image& Panel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
             Color color, SpriteRef sprite = nullptr);

Text& Label(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
            std::string text, float fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = false);

// A button with a rounded face, optionally an icon and a caption; its name is what it sends.
Button& TextButton(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   std::string caption, Color face, Color ink);
Button& IconButton(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, float size,
                   std::string icon, Color face, Color ink);

// Escape closes popup (while it shows and nothing over it does) as a press of close would.
void CloseOnEscapeWith(GameObject& popup, Button& close);

// The rounded-rectangle picture panels and buttons use.
SpriteRef RoundedSprite();
SpriteRef IconSprite(const std::string& icon);

}  // namespace ui
}  // namespace quenvale
