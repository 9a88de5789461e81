/*
 * Renders text through SDL_ttf into white textures and keeps them, along with copies that have a
 * colour worked in, in two lists ordered by last use. A request builds a key, looks it up with
 * Use, and on a miss makes the entry and hands it to Add, which drops the oldest beyond the bound.
 * Each list has an index from key to list position, and the two must change together. Tinted
 * builds on Get: it reads the surface that the white entry keeps beside its texture.
 */
#include "frontend/sdl/SdlTextCache.h"

#include <vector>

#include "frontend/sdl/SdlDrawContext.h"
#include "frontend/sdl/SdlFonts.h"

namespace quenvale {

// Bold "Hi" at 24 pixels gives "24b-|Hi". The text comes last, so nothing in it can be taken for
// the size or the style.
std::string SdlTextCache::Key(const std::string& utf8, int pixelSize, bool bold, bool italic) {
  std::string key = std::to_string(pixelSize);
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  key += '|';
  key += utf8;
  return key;
}

SdlTextCache::Piece SdlTextCache::PieceOf(const Entry& entry) {
  return {entry.texture.get(), entry.size, entry.used, entry.source};
}

SdlTextCache::Entry* SdlTextCache::Use(Entries& entries,
                                       std::unordered_map<std::string, Entries::iterator>& index,
                                       const std::string& key) {
  const auto it = index.find(key);
  if (it == index.end())
    return nullptr;
  // Splicing relinks the node without copying it, so the iterators held in the index stay valid.
  entries.splice(entries.begin(), entries, it->second);
  return &entries.front();
}

SdlTextCache::Piece SdlTextCache::Add(Entries& entries,
                                      std::unordered_map<std::string, Entries::iterator>& index,
                                      std::size_t capacity, Entry entry) {
  // Copied first, because entry is moved from on the next line.
  const std::string key = entry.key;
  entries.push_front(std::move(entry));
  index[key] = entries.begin();
  while (entries.size() > capacity) {
    // The index goes first: its key is read from the node that pop_back destroys.
    index.erase(entries.back().key);
    entries.pop_back();
  }
  return PieceOf(entries.front());
}

SdlTextCache::Piece SdlTextCache::Get(const std::string& utf8, int pixelSize, bool bold, bool italic) {
  const std::string key = Key(utf8, pixelSize, bold, italic);
  if (const Entry* entry = Use(entries_, index_, key))
    return PieceOf(*entry);
  Entry entry;
  entry.key = key;
  // Empty text, or text that fails to render, is still stored with a null texture, so asking again
  // is a plain lookup.
  if (!utf8.empty()) {
    SurfacePtr surface(TTF_RenderUTF8_Blended(fonts_.Font(pixelSize, bold, italic), utf8.c_str(),
                                              SDL_Color{255, 255, 255, 255}));
    if (surface)
      surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (surface) {
      entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
      entry.size = {surface->w, surface->h};
      entry.used = {0, 0, surface->w, surface->h};
      // If the lock fails, used stays the whole surface: more pixels are copied, but the picture
      // is the same.
      if (SDL_LockSurface(surface.get()) == 0) {
        entry.used =
            CoveredPart(static_cast<const std::uint32_t*>(surface->pixels), surface->pitch / 4, entry.size);
        SDL_UnlockSurface(surface.get());
      }
      // A white texture holds the whole surface, so the covered part lies at the same place in it.
      // A tinted one holds just that part and starts at 0, 0.
      entry.source = entry.used;
      if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
      }
      entry.pixels = std::move(surface);
    }
  }
  return Add(entries_, index_, capacity_, std::move(entry));
}

SdlTextCache::Piece SdlTextCache::Tinted(const std::string& utf8, int pixelSize, bool bold, bool italic,
                                         SDL_Color tint) {
  // The tint is appended as one number: opaque white adds "#4294967295".
  const std::string key = Key(utf8, pixelSize, bold, italic) + '#' +
                          std::to_string((tint.r << 24 | tint.g << 16 | tint.b << 8 | tint.a) & 0xFFFFFFFFu);
  if (const Entry* entry = Use(tinted_, tintedIndex_, key))
    return PieceOf(*entry);
  // Found or newly made, the white entry is now at the front of entries_, which is where the next
  // line picks it up.
  Get(utf8, pixelSize, bold, italic);
  const Entry& white = entries_.front();
  Entry entry;
  entry.key = key;
  entry.size = white.size;
  entry.used = white.used;
  if (white.pixels && white.used.w > 0 && white.used.h > 0) {
    // As SDL tints a white picture: each channel times the tint's, over 255.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(white.used.w) * white.used.h);
    const SDL_Surface& from = *white.pixels;
    for (int y = 0; y < white.used.h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(from.pixels) +
                                                               (white.used.y + y) * from.pitch) +
                        white.used.x;
      for (int x = 0; x < white.used.w; ++x) {
        const std::uint32_t p = row[x];
        // Whole-number division rounds down: alpha 128 with a tint alpha of 128 gives 16384 / 255
        // = 64.
        const std::uint32_t a = (p >> 24) * tint.a / 255;
        const std::uint32_t r = ((p >> 16) & 0xFF) * tint.r / 255;
        const std::uint32_t g = ((p >> 8) & 0xFF) * tint.g / 255;
        const std::uint32_t b = (p & 0xFF) * tint.b / 255;
        pixels[static_cast<std::size_t>(y) * white.used.w + x] = a << 24 | r << 16 | g << 8 | b;
      }
    }
    entry.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          white.used.w, white.used.h));
    if (entry.texture &&
        SDL_UpdateTexture(entry.texture.get(), nullptr, pixels.data(), white.used.w * 4) == 0) {
      SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
      entry.source = {0, 0, white.used.w, white.used.h};
    } else {
      entry.texture.reset();
    }
  }
  return Add(tinted_, tintedIndex_, capacity_ * 2, std::move(entry));
}

}  // namespace quenvale
