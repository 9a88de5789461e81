/*
 * Turns the country table into a list of flag pictures by looking for one image per country code
 * in a folder. Build reads codes and names by the same index, so both tables must keep the same
 * order and length. Names then reduces that list to its labels, index for index.
 */
#include "server/FlagCatalog.h"

#include <cctype>
#include <system_error>

#include "wire/Country.h"

namespace quenvale {

namespace {

std::string ToLowerAscii(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

std::vector<FlagPicture> FlagCatalog::Build(const std::filesystem::path& folder) {
  const std::vector<std::string>& codes = Country::CountryCodes();
  const std::vector<std::string>& names = Country::CountryNames();
  std::vector<FlagPicture> pictures;
  pictures.reserve(codes.size());
  // The last table entry is the unknown country; it gets the generic flag below.
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    std::filesystem::path file = folder / (ToLowerAscii(codes[i]) + ".png");
    // With the error code, a missing or unreadable folder skips the country instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      pictures.push_back({names[i], std::move(file)});
    }
  }
  pictures.push_back({kUnknownFlagName, folder / kUnknownFlagFile});
  return pictures;
}

std::vector<std::string> FlagCatalog::Names(const std::vector<FlagPicture>& pictures) {
  std::vector<std::string> names;
  names.reserve(pictures.size());
  for (const FlagPicture& picture : pictures) {
    names.push_back(picture.name);
  }
  return names;
}

}  // namespace quenvale
