#pragma once

#include <string>
#include <string_view>

// Where a sprite's pixels come from (its pixelSource(): the source when set, else the name); front ends
// resolve it, the game only passes it around. Flags are named after their country and keep their file
// as the source.
//   "file:<absolute path>"  a PNG on disk (the flag pictures of the iso-flags package)
//   "icon:<name>"           an icon of the game-icons set (node_modules/@iconify-json/game-icons)
//   "art:<name>"            a picture the game draws in code (ProceduralArt)
namespace quenvale::sprite_names {

inline constexpr std::string_view kFile = "file:";
inline constexpr std::string_view kIcon = "icon:";
inline constexpr std::string_view kArt = "art:";

inline std::string File(std::string_view path) {
  return std::string(kFile) + std::string(path);
}
inline std::string Icon(std::string_view name) {
  return std::string(kIcon) + std::string(name);
}
inline std::string Art(std::string_view name) {
  return std::string(kArt) + std::string(name);
}

}  // namespace quenvale::sprite_names
