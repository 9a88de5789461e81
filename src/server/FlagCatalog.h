#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quenvale {

// One flag picture: the name the country lookups match against, and the image file.
struct FlagPicture {
  std::string name;
  std::filesystem::path file;
};

// The flag pictures the settings screen and the rankings show, from a folder of "<code>.png" files named
// by lower-case country code.
class FlagCatalog {
 public:
  FlagCatalog() = delete;

  static constexpr const char* kDefaultFolder = "/usr/share/iso-flags-png-320x240";
  static constexpr const char* kUnknownFlagFile = "_generic.png";
  static constexpr const char* kUnknownFlagName = "UNKNOWN";

  // One picture per country of the table, in table order, named as the table spells the country, for
  // each country whose file exists; then the unknown-country flag, always last (even when its file is
  // missing, so the last index keeps its meaning; the image loader shows its placeholder then).
  static std::vector<FlagPicture> Build(const std::filesystem::path& folder = kDefaultFolder);

  // The names of pictures, in the same order.
  static std::vector<std::string> Names(const std::vector<FlagPicture>& pictures);
};

}  // namespace quenvale
