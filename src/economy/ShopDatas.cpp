/*
 * Holds the shop's item and skin names as fixed tables indexed by row, and converts between a
 * skin's row and its background number.
 */
#include "economy/ShopDatas.h"

namespace quenvale {

const std::array<std::string_view, 41> ShopDatas::ITEM_NAMES = {
    "Double Tap Power",
    "Tap Helper",
    "Stellix",
    "Prepper",
    "Paper Farm",
    "TP Factory",
    "Super Factory",
    "Mega Factory",
    "TP Reproducer",
    "Super Reproducer",
    "Mega Reproducer",
    "TP Mystery Box",
    "Silver Mystery Box",
    "Gold Mystery Box",
    "Time Machine",
    "Time Machine Mk2",
    "Time Machine Mk3",
    "TP Power Bomb",
    "TP Mega Bomb",
    "TP Ultra Bomb",
    "Saya TP",
    "Super Saya TP",
    "Super Saya TP Blue",
    "Ultra Instinctive TP",
    "TP Prince",
    "TP Queen",
    "TP King",
    "TP World King",
    "TP Galaxy King",
    "TP Universe King",
    "Toilet Paper God",
    "TP Super God",
    "TP Mega God",
    "TP Ultra God",
    "Multiverse TP God",
    "MV TP Super God",
    "MV TP Mega God",
    "MV TP Ultra God",
    "King of all TP Gods",
    "God of all TP Gods",
    "Game Hack",
};

// The order is tied to GetBackgroundIndex: backgrounds sit at 0, 3 and 6 to 12, so moving an entry
// changes which number it maps to.
const std::array<std::string_view, 14> ShopDatas::SKIN_ITEM_NAMES = {
    "Sky Blue",        "Toilet Paper Roll",   "Background TP Rolls", "Sapphire Blue",
    "Stellix TP Roll", "Background Feathers", "Bright Red",          "Garden Green",
    "Ruby Red",        "Emerald Green",       "Elegant Pink",        "Noble Purple",
    "VIP Black",       "Golden TP Roll",
};

// The index is not checked, so callers pass background skins only: 6 gives 2 and 12 gives 8, but 4
// would give 0, the same as skin 0.
int ShopDatas::GetBackgroundIndex(int index, bool inArrayIndex) {
  if (inArrayIndex) {
    if (index == 0)
      return 0;
    return index == 3 ? 1 : index - 4;
  }
  if (index == 0)
    return 0;
  return index == 1 ? 3 : index + 4;
}

}  // namespace quenvale
