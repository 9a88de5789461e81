#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace quenvale::backend {

// A file the rankings' web page loads, held in memory with its validator.
struct WebAsset {
  std::string contentType;
  std::string body;
  std::string etag;  // quoted, as the header carries it
  std::string cacheControl;
};

// The style sheet, the countdown's script and one flag picture per code of the country table. Flags are
// read once at start from the flags package, picked for each code as the game picks them; a request names
// an asset by its path, which is only ever a key here, never a file name.
class LeaderboardAssets {
 public:
  explicit LeaderboardAssets(const std::filesystem::path& flagFolder);

  // The asset at path ("/leaderboard/style.css", "/leaderboard/flags/DE.png"), or null.
  const WebAsset* Find(std::string_view path) const;

  // Where the flags are: beside the executable's data when installed there, else the package's folder.
  static std::filesystem::path DefaultFlagFolder();
  // The path of the flag of code; a code outside the table gets the unknown country's.
  static std::string FlagPath(std::string_view code);

  static constexpr std::string_view kStylePath = "/leaderboard/style.css";
  static constexpr std::string_view kScriptPath = "/leaderboard/countdown.js";

 private:
  std::map<std::string, WebAsset, std::less<>> assets_;
};

}  // namespace quenvale::backend
