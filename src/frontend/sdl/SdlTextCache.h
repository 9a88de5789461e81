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
// and kept up to a bound: the least recently used piece goes first. Tinted copies, for the software
// renderer (it copies an untinted picture several times faster than it tints one), are kept the same way.
class SdlTextCache {
 public:
  struct Piece {
    SDL_Texture* texture = nullptr;  // owned by the cache; nullptr for text that renders to nothing
    glm::ivec2 size{0};
    // The part of the piece its letters cover; copying only that draws the same for fewer pixels.
    SDL_Rect used{0, 0, 0, 0};
    SDL_Rect source{0, 0, 0, 0};  // where that part lies in texture
  };

  SdlTextCache(SDL_Renderer* renderer, const SdlFonts& fonts, std::size_t capacity = 512)
      : renderer_(renderer), fonts_(fonts), capacity_(capacity) {}
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;

  // Valid until the next call.
  Piece Get(const std::string& utf8, int pixelSize, bool bold, bool italic);
  // The piece with tint (colour and alpha) in its pixels, as a tinted copy of the white one would blend:
  // drawn untinted. Valid until the next call.
  Piece Tinted(const std::string& utf8, int pixelSize, bool bold, bool italic, SDL_Color tint);

  std::size_t size() const { return entries_.size(); }
  std::size_t tintedSize() const { return tinted_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string key;
    TexturePtr texture;
    glm::ivec2 size{0};
    SDL_Rect used{0, 0, 0, 0};
    SDL_Rect source{0, 0, 0, 0};
    SurfacePtr pixels;  // of a white piece, for its tinted copies
  };
  using Entries = std::list<Entry>;
  static Piece PieceOf(const Entry& entry);
  static std::string Key(const std::string& utf8, int pixelSize, bool bold, bool italic);
  // Moves the entry of key to the front; nullptr when there is none.
  static Entry* Use(Entries& entries, std::unordered_map<std::string, Entries::iterator>& index,
                    const std::string& key);
  static Piece Add(Entries& entries, std::unordered_map<std::string, Entries::iterator>& index,
                   std::size_t capacity, Entry entry);

  SDL_Renderer* renderer_;
  const SdlFonts& fonts_;
  std::size_t capacity_;
  Entries entries_;  // most recently used first
  std::unordered_map<std::string, Entries::iterator> index_;
  Entries tinted_;
  std::unordered_map<std::string, Entries::iterator> tintedIndex_;
};

}  // namespace quenvale
