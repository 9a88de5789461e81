#include "frontend/sdl/SdlTextCache.h"

#include "frontend/sdl/SdlDrawContext.h"
#include "frontend/sdl/SdlFonts.h"

namespace quenvale {

std::string SdlTextCache::Key(const std::string& utf8, int pixelSize, bool bold, bool italic) {
  std::string key = std::to_string(pixelSize);
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  key += '|';
  key += utf8;
  return key;
}

SdlTextCache::Piece SdlTextCache::Get(const std::string& utf8, int pixelSize, bool bold, bool italic) {
  const std::string key = Key(utf8, pixelSize, bold, italic);
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return {entries_.front().texture.get(), entries_.front().size, entries_.front().used};
  }
  Entry entry;
  entry.key = key;
  if (!utf8.empty()) {
    SurfacePtr surface(TTF_RenderUTF8_Blended(fonts_.Font(pixelSize, bold, italic), utf8.c_str(),
                                              SDL_Color{255, 255, 255, 255}));
    if (surface) {
      entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
      entry.size = {surface->w, surface->h};
      entry.used = {0, 0, surface->w, surface->h};
      if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surface.get()) == 0) {
        entry.used =
            CoveredPart(static_cast<const std::uint32_t*>(surface->pixels), surface->pitch / 4, entry.size);
        SDL_UnlockSurface(surface.get());
      }
      if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
      }
    }
  }
  entries_.push_front(std::move(entry));
  index_[key] = entries_.begin();
  while (entries_.size() > capacity_) {
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  return {entries_.front().texture.get(), entries_.front().size, entries_.front().used};
}

}  // namespace quenvale
