#pragma once

#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

namespace quenvale {

// A picture as the scene refers to it: a name the front end resolves to pixels, and its native size. Sprites
// are immutable and shared; a null SpriteRef means "no picture" (images then draw their plain colour).
struct Sprite {
  std::string name;
  glm::vec2 size{0.0f};  // native size in pixels
  // Pixels per world unit, for sprites drawn in the world (SpriteRenderer).
  float pixelsPerUnit = 100.0f;
  // Where the pixels come from when the name alone does not say (a flag named after its country lives in
  // a file named by its code); empty: the name says it.
  std::string source;
  const std::string& pixelSource() const { return source.empty() ? name : source; }

  glm::vec2 worldSize() const { return pixelsPerUnit > 0.0f ? size / pixelsPerUnit : glm::vec2(0.0f); }
};

using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, glm::vec2 size, float pixelsPerUnit = 100.0f,
                            std::string source = {}) {
  return std::make_shared<const Sprite>(Sprite{std::move(name), size, pixelsPerUnit, std::move(source)});
}

}  // namespace quenvale
