/*
 * Turns sprite names, and pixels drawn in code, into textures that one map holds by key. Get looks
 * in the map, then has Load pick the source by the name's prefix, and Store converts the surface,
 * measures its pixels and files the texture. A name that fails to load gets a checkerboard filed
 * under the same key, so later calls find that instead of trying again. Surface takes the same
 * loading path but leaves the map alone. The icon set is parsed once, when the first icon is asked
 * for.
 */
#include "frontend/sdl/SdlTextureCache.h"

#include <fstream>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "art/SpriteNames.h"
#include "platform/runtime/Log.h"

namespace quenvale {

// The icon set: each icon's SVG body and its view box.
struct SdlTextureCache::IconSet {
  bool loaded = false;
  nlohmann::json data;

  // The icon's SVG document, or "" when the set has no such icon. Aliases lead to their parent.
  std::string Document(std::string_view name) const {
    if (!data.is_object() || !data.contains("icons") || !data["icons"].is_object())
      return {};
    const nlohmann::json& icons = data["icons"];
    const nlohmann::json* aliases = data.contains("aliases") ? &data["aliases"] : nullptr;
    std::string key(name);
    // An alias may lead to another alias. Four hops at most, so aliases that point at one another
    // still end the loop; a missing parent leaves an empty key.
    for (int hops = 0; hops < 4 && !icons.contains(key) && aliases && aliases->contains(key); ++hops)
      key = (*aliases)[key].value("parent", std::string());
    if (!icons.contains(key) || !icons[key].contains("body") || !icons[key]["body"].is_string())
      return {};
    const nlohmann::json& icon = icons[key];
    // The icon's own size wins, then the size given for the whole set, then 16.
    const int width = icon.value("width", data.value("width", 16));
    const int height = icon.value("height", data.value("height", 16));
    std::string body = icon["body"].get<std::string>();
    // Drawn white, so that an image's tint gives the icon its colour.
    for (std::size_t at = 0; (at = body.find("currentColor", at)) != std::string::npos;)
      body.replace(at, 12, "#FFFFFF");
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "\">" + body + "</svg>";
  }
};

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, Log* log, std::filesystem::path iconSetFile)
    : renderer_(renderer),
      log_(log),
      iconSetFile_(std::move(iconSetFile)),
      icons_(std::make_unique<IconSet>()) {}

// Defined here, where IconSet is a complete type: the unique_ptr needs that to delete it, and the
// header just declares it.
SdlTextureCache::~SdlTextureCache() = default;

SurfacePtr SdlTextureCache::SurfaceFromPixels(const Pixels& pixels) {
  SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_RGBA8888));
  if (!surface)
    throw SdlError("cannot make a surface");
  // Copied row by row, since a surface's pitch may be larger than its width times four bytes.
  for (int y = 0; y < pixels.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    std::copy_n(pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y) * pixels.width, pixels.width, row);
  }
  return surface;
}

const CachedTexture& SdlTextureCache::Get(std::string_view spriteName) {
  const std::string key(spriteName);
  if (auto it = textures_.find(key); it != textures_.end())
    return it->second.info;
  std::string problem;
  SurfacePtr surface = Load(spriteName, problem);
  if (!surface) {
    // Reached once per name: the placeholder is stored under the key, and the next call returns it
    // from the map.
    if (log_)
      log_->Warn("sprite '" + key + "' shows a placeholder: " + problem);
    return Placeholder(key);
  }
  return Store(key, std::move(surface), false);
}

// The reason for a failure is dropped here; the caller just sees nullptr.
SurfacePtr SdlTextureCache::Surface(std::string_view spriteName) {
  std::string problem;
  return Load(spriteName, problem);
}

// Keys share the map with the sprite names of Get, so a key equal to a sprite name would return
// that sprite's texture.
const CachedTexture& SdlTextureCache::Generated(const std::string& key, const std::function<Pixels()>& draw) {
  if (auto it = textures_.find(key); it != textures_.end())
    return it->second.info;
  return Store(key, SurfaceFromPixels(draw()), false);
}

SurfacePtr SdlTextureCache::Load(std::string_view spriteName, std::string& problem) {
  using namespace sprite_names;
  if (spriteName.starts_with(kFile)) {
    const std::string path(spriteName.substr(kFile.size()));
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface)
      problem = IMG_GetError();
    return surface;
  }
  if (spriteName.starts_with(kIcon))
    return LoadIcon(spriteName.substr(kIcon.size()), problem);
  if (spriteName.starts_with(kArt)) {
    const auto pixels = ProceduralArt::Generate(spriteName.substr(kArt.size()));
    if (!pixels) {
      problem = "no such drawn picture";
      return nullptr;
    }
    return SurfaceFromPixels(*pixels);
  }
  problem = "the name says neither file:, icon: nor art:";
  return nullptr;
}

SurfacePtr SdlTextureCache::LoadIcon(std::string_view iconName, std::string& problem) {
  if (!icons_->loaded) {
    // Set before reading, so that a file that cannot be read is tried, and warned about, once.
    icons_->loaded = true;
    std::ifstream in(iconSetFile_);
    // With exceptions off, bad JSON gives a discarded value. That is not an object, so Document
    // then answers "" for any name.
    icons_->data = nlohmann::json::parse(in, nullptr, false);
    if (icons_->data.is_discarded() && log_)
      log_->Warn("cannot read the icon set " + iconSetFile_.string());
  }
  const std::string document = icons_->Document(iconName);
  if (document.empty()) {
    problem = "no such icon in " + iconSetFile_.string();
    return nullptr;
  }
  // The stream reads document's memory without copying it, so document has to outlive the load.
  // The SVG loader leaves the stream open, hence the close after it.
  SDL_RWops* rw = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
  SurfacePtr surface(IMG_LoadSizedSVG_RW(rw, kIconPixels, kIconPixels));
  SDL_RWclose(rw);
  if (!surface)
    problem = IMG_GetError();
  return surface;
}

const CachedTexture& SdlTextureCache::Store(const std::string& key, SurfacePtr surface, bool placeholder) {
  // The layout of the software renderer's own surfaces: SDL copies such pixels onto them with its fast
  // blitters, where any other layout goes through its per-pixel converting ones (several times slower).
  SurfacePtr argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb)
    throw SdlError("cannot convert the picture of '" + key + "'");
  glm::dvec3 sum(0.0);
  double weight = 0.0;
  bool opaque = true;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const std::uint32_t p = row[x];
      const double a = static_cast<double>(p >> 24) / 255.0;
      opaque = opaque && (p >> 24) == 0xFF;
      // Colours are weighted by alpha so that the hidden colour of transparent pixels does not
      // count: an opaque red pixel beside a fully transparent blue one averages to pure red.
      sum += glm::dvec3((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) / 255.0 * a;
      weight += a;
    }
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, argb.get()));
  if (!texture)
    throw SdlError("cannot make the texture of '" + key + "'");
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  // Nearest keeps the squares of the checkerboard sharp when it is stretched.
  SDL_SetTextureScaleMode(texture.get(), placeholder ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  Owned owned;
  owned.info.texture = texture.get();
  owned.info.size = {argb->w, argb->h};
  // A fully transparent picture, or one without pixels, has no weight to divide by and counts as
  // white.
  owned.info.averageColor = weight > 0.0 ? glm::vec3(sum / weight) : glm::vec3(1.0f);
  owned.info.placeholder = placeholder;
  owned.info.opaque = opaque;
  owned.texture = std::move(texture);
  // References to an unordered_map's values survive rehashing, so the one returned stays good
  // while other names are added.
  return textures_.insert_or_assign(key, std::move(owned)).first->second.info;
}

const CachedTexture& SdlTextureCache::Placeholder(const std::string& key) {
  // Magenta and black squares: impossible to mistake for a real picture.
  Pixels checker(16, 16);
  // Squares of four pixels: pixel (5, 2) gives 1 + 0, which is odd, so it is black. The values are
  // red, green, blue, alpha from the high byte down.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      checker.At(x, y) = ((x / 4 + y / 4) % 2 == 0) ? 0xFF00FFFF : 0x000000FF;
  }
  return Store(key, SurfaceFromPixels(checker), true);
}

}  // namespace quenvale
