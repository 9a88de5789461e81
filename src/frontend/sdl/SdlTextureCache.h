#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "art/ProceduralArt.h"
#include "frontend/sdl/SdlHandles.h"

namespace quenvale {

class Log;

// A texture made for a sprite, with what drawing needs to know about its pixels.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // owned by the cache
  glm::ivec2 size{0};
  glm::vec3 averageColor{1.0f};  // of the opaque pixels, 0..1
  bool placeholder = false;      // the sprite did not resolve: the checkerboard stands in
  bool opaque = false;           // every pixel
};

// Textures by sprite name, each made once for the renderer and kept while the cache lives. A sprite's
// name says where its pixels come from:
//   "file:PATH"  a picture file (PNG and the other formats SDL_image reads)
//   "icon:NAME"  an icon of the icon set (SVG paths in one JSON file), drawn white so tints colour it
//   "art:NAME"   a picture ProceduralArt draws
// A name that does not resolve gets a visible placeholder, and the failure is logged once per name.
class SdlTextureCache {
 public:
  SdlTextureCache(SDL_Renderer* renderer, Log* log, std::filesystem::path iconSetFile);
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // Pixels an icon is drawn at (the icons are squares).
  static constexpr int kIconPixels = 256;

  const CachedTexture& Get(std::string_view spriteName);
  // A texture from pixels drawn in code, kept under key (e.g. the roll's end made for its hole's size);
  // draw runs only when the key is not cached yet.
  const CachedTexture& Generated(const std::string& key, const std::function<Pixels()>& draw);
  // A sprite's pixels as its texture is made of them, or nullptr where the name does not resolve; made
  // anew on every call, for the few pictures whose pixels are worked on (the roll's, lit).
  SurfacePtr Surface(std::string_view spriteName);
  // The window icon and other surfaces that need pixels rather than a texture.
  static SurfacePtr SurfaceFromPixels(const Pixels& pixels);

  std::size_t size() const { return textures_.size(); }

 private:
  struct Owned {
    TexturePtr texture;
    CachedTexture info;
  };
  SurfacePtr Load(std::string_view spriteName, std::string& problem);
  SurfacePtr LoadIcon(std::string_view iconName, std::string& problem);
  const CachedTexture& Store(const std::string& key, SurfacePtr surface, bool placeholder);
  const CachedTexture& Placeholder(const std::string& key);

  SDL_Renderer* renderer_;
  Log* log_;
  std::filesystem::path iconSetFile_;
  struct IconSet;
  std::unique_ptr<IconSet> icons_;  // read on the first icon
  std::unordered_map<std::string, Owned> textures_;
};

}  // namespace quenvale
