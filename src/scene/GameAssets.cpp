/*
 * Works out the game's data paths in one call: the word lists and the icon set come only from the
 * installed share folder, while the flags and both fonts go through candidate lists that name the
 * share folder first.
 */
#include "scene/GameAssets.h"

#include "platform/services/DataFolders.h"

namespace quenvale {

GameAssets GameAssets::Find() {
  const std::filesystem::path share = DataFolders::InstalledData("quenvale");
  const std::filesystem::path noto = "/usr/share/fonts/truetype/noto";
  GameAssets assets;
  assets.wordLists = share / "naughty-words";
  assets.iconSet = share / "game-icons" / "icons.json";
  assets.flags = DataFolders::FirstExisting({share / "flags", "/usr/share/iso-flags-png-320x240"});
  assets.regularFont =
      DataFolders::FirstExisting({share / "fonts" / "NotoSans-Regular.ttf", noto / "NotoSans-Regular.ttf"});
  assets.boldFont =
      DataFolders::FirstExisting({share / "fonts" / "NotoSans-Bold.ttf", noto / "NotoSans-Bold.ttf"});
  return assets;
}

}  // namespace quenvale
