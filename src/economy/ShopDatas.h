#pragma once

#include <array>
#include <string_view>

namespace quenvale {

// The names of the shop's 41 items (0 double tap, 1 tap helper, 2 to 40 production) and 14 skins, as
// their rows show them.
class ShopDatas {
 public:
  ShopDatas() = delete;

  static const std::array<std::string_view, 41> ITEM_NAMES;
  static const std::array<std::string_view, 14> SKIN_ITEM_NAMES;
};

}  // namespace quenvale
