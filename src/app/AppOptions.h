#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenvale {

// The desktop game's command line.
struct AppOptions {
  std::filesystem::path dataDir;      // empty: the per-user folder SDL names
  std::optional<std::uint64_t> seed;  // none: a fresh seed every run
  glm::ivec2 windowSize{540, 960};    // portrait 9:16
  std::string scene;                  // a name from the scene registry; empty: its default
  std::filesystem::path scenario;     // drive the window with a scenario instead of the player
  std::filesystem::path screenshot;   // saved after the scenario or the frames
  int frames = -1;                    // run this many frames, then end (-1: until the player quits)
  std::string server;                 // the game server's base URL; empty: the build setting
  std::filesystem::path caFile;       // the CAs to trust for it; empty: the build setting
  bool help = false;
};

extern const char* const kAppUsage;

// nullopt with error set for an unknown option or a value that does not read.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace quenvale
