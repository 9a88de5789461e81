/*
 * Turns the command line into an AppOptions, or into one error message at the first word that
 * cannot be used. A single pass pairs each option with the word after it; only help stands alone.
 * Values go into the result as they are read, so a failure returns nullopt and drops the
 * half-filled struct. An option given twice keeps its last value.
 */
#include "app/AppOptions.h"

#include <string_view>

#include "scenario/ParseNumber.h"

namespace quenvale {

const char* const kAppUsage =
    "usage: quenvale [--data DIR] [--seed N] [--size WxH] [--scene NAME] [--scenario FILE]\n"
    "                [--frames N] [--screenshot PATH] [--server URL] [--ca FILE]\n"
    "  --data DIR         keep the game's data in DIR instead of the per-user folder\n"
    "  --seed N           start the random numbers from N (a fresh seed otherwise)\n"
    "  --size WxH         window size in pixels (default 540x960, at least 270x480)\n"
    "  --scene NAME       start another registered scene (game: straight into the game, without\n"
    "                     the intro)\n"
    "  --scenario FILE    drive the window with a scenario (commands as for the headless driver,\n"
    "                     and 'screenshot PATH', 'dropfile PATH')\n"
    "  --frames N         run N frames, then end\n"
    "  --screenshot PATH  after the scenario or the frames, save the window as a PNG\n"
    "  --server URL       the game server's base URL (ending in /backend/quenvale); plain http:// only\n"
    "                     for a server on this machine\n"
    "  --ca FILE          trust the certificate authorities in FILE for the server (a local server's CA)\n";

namespace {

using scenario::ParseNumber;

// Splits at the first 'x', so "540x960" gives 540 and 960. The npos test has to come first, and
// size may already be changed when this returns false: "200x960" leaves 200 in it.
bool ParseSize(std::string_view text, glm::ivec2& size) {
  const std::size_t x = text.find('x');
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), size.x) &&
         ParseNumber(text.substr(x + 1), size.y) && size.x >= 270 && size.y >= 480 && size.x <= 8192 &&
         size.y <= 8192;
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Parsing goes on after help, so a bad word later in the line still gives an error.
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (!option.starts_with("--")) {
      error = "unknown argument " + option;
      return std::nullopt;
    }
    // Checked before the name is looked up, so an unknown option in last place is reported as
    // needing a value.
    if (i + 1 >= args.size()) {
      error = "option " + option + " needs a value";
      return std::nullopt;
    }
    // Taken whatever it looks like: "--data --seed" makes "--seed" the folder.
    const std::string& value = args[++i];
    bool ok = true;
    if (option == "--data") {
      options.dataDir = value;
    } else if (option == "--server") {
      options.server = value;
      ok = !value.empty();
    } else if (option == "--ca") {
      options.caFile = value;
      ok = !value.empty();
    } else if (option == "--seed") {
      std::uint64_t seed = 0;
      ok = ParseNumber(value, seed);
      options.seed = seed;
    } else if (option == "--size") {
      ok = ParseSize(value, options.windowSize);
    } else if (option == "--scene") {
      options.scene = value;
    } else if (option == "--scenario") {
      options.scenario = value;
    } else if (option == "--frames") {
      // Negatives are refused because -1 in frames stands for no limit; 0 passes.
      ok = ParseNumber(value, options.frames) && options.frames >= 0;
    } else if (option == "--screenshot") {
      options.screenshot = value;
    } else {
      error = "unknown option " + option;
      return std::nullopt;
    }
    // An empty value is refused for every option, since an empty field means the option was not
    // given.
    if (!ok || value.empty()) {
      error = "bad value '" + value + "' for " + option;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace quenvale
