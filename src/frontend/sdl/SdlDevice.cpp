/*
 * Adds a region code to the device facts gathered by the base class, and finds the per-user data
 * folder. The constructor takes the first of SDL's preferred locales and keeps its country only
 * when that is two or three letters; otherwise the region is empty.
 */
#include "frontend/sdl/SdlDevice.h"

#include <cctype>
#include <cstring>

#include <SDL_locale.h>

#include "frontend/sdl/SdlHandles.h"

namespace quenvale {

SdlDevice::SdlDevice(const std::filesystem::path& dataFolder,
                     const std::vector<std::filesystem::path>& machineIdFiles)
    : HeadlessDevice(dataFolder, machineIdFiles) {
  regionCode = PreferredRegion();
}

std::string SdlDevice::NormaliseRegion(const char* country) {
  if (!country)
    return {};
  const std::size_t length = std::strlen(country);
  if (length < 2 || length > 3)
    return {};
  std::string region;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(country[i]);
    // Turns away numeric areas such as "419", which pass the length test.
    if (!std::isalpha(c))
      return {};
    region += static_cast<char>(std::toupper(c));
  }
  return region;
}

std::string SdlDevice::PreferredRegion() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales)
    return {};
  // The list ends with an entry whose language is null, so an empty list gives no region.
  const std::string region = locales[0].language ? NormaliseRegion(locales[0].country) : std::string();
  SDL_free(locales);
  return region;
}

std::filesystem::path SdlPrefPath() {
  char* path = SDL_GetPrefPath("Quenvale", "Quenvale");
  if (!path)
    throw SdlError("no folder for the game's data");
  std::filesystem::path folder(path);
  SDL_free(path);
  return folder;
}

}  // namespace quenvale
