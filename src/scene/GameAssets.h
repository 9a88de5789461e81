#pragma once

#include <filesystem>

namespace quenvale {

// Where the game's data is on this machine: the npm data (word lists, icon set) installed with the game
// under <prefix>/share/quenvale, and the Debian packages' flags and fonts, which an installed copy may
// also carry in its own share folder. Found at run time, so the game runs from its build tree and from any
// install prefix alike.
struct GameAssets {
  std::filesystem::path wordLists;  // naughty-words: one JSON list per language
  std::filesystem::path iconSet;    // game-icons: one icons.json
  std::filesystem::path flags;      // iso-flags-png-320x240
  std::filesystem::path regularFont;
  std::filesystem::path boldFont;

  // Looks beside the running executable first, then in the Debian packages' folders.
  static GameAssets Find();
};

}  // namespace quenvale
