#pragma once

#include <array>
#include <string_view>

namespace quenvale {

// The names of the shop's 41 items (0 double tap, 1 tap helper, 2 to 40 production) and 14 skins, as
// their rows show them, and where the background skins sit among the background colours.
class ShopDatas {
 public:
  ShopDatas() = delete;

  static const std::array<std::string_view, 41> ITEM_NAMES;
  static const std::array<std::string_view, 14> SKIN_ITEM_NAMES;

  // Skin index to background number (inArrayIndex true: 0 -> 0, 3 -> 1, j -> j - 4) and back
  // (false: 0 -> 0, 1 -> 3, n -> n + 4).
  static int GetBackgroundIndex(int index, bool inArrayIndex);
};

}  // namespace quenvale
