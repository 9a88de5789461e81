#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "frontend/sdl/SdlHandles.h"

namespace quenvale {

class SdlFonts;

// Rendered pieces of text, white on transparent (drawing tints them), keyed by text, pixel size and style,
// and kept up to a bound: the least recently used piece goes first.
class SdlTextCache {
 public:
  struct Piece {
    SDL_Texture* texture = nullptr;  // owned by the cache; nullptr for text that renders to nothing
    glm::ivec2 size{0};
    // The part of the piece its letters cover; copying only that draws the same for fewer pixels.
    SDL_Rect used{0, 0, 0, 0};
  };

  SdlTextCache(SDL_Renderer* renderer, const SdlFonts& fonts, std::size_t capacity = 512)
      : renderer_(renderer), fonts_(fonts), capacity_(capacity) {}
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Valid until the next call.
  Piece Get(const std::string& utf8, int pixelSize, bool bold, bool italic);

  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string key;
    TexturePtr texture;
    glm::ivec2 size{0};
    SDL_Rect used{0, 0, 0, 0};
  };
  static std::string Key(const std::string& utf8, int pixelSize, bool bold, bool italic);

  SDL_Renderer* renderer_;
  const SdlFonts& fonts_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace quenvale
