/*
 * Writes the state of a shop rebuild into row widgets that were collected in parallel lists
 * beforehand. ShowRows takes one snapshot, uncovers newly reached pictures, then recolours and
 * relabels the item and skin rows and ends with the badge. Some lists skip the first rows, so the
 * row index is shifted before each lookup, and a lookup that finds nothing leaves that widget out.
 */
#include "scene/ShopView.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {

namespace {

template <class T>
T* At(const std::vector<T*>& list, int index) {
  // Null covers both a bad index and an entry stored as null, so callers test only the pointer.
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

void SetText(Text* text, std::string_view value) {
  if (text && text->text() != value)
    text->SetText(std::string(value));
}

// An unknown picture still showing gives way to the icon.
void Uncover(Image* unknown, Image* icon) {
  if (unknown && unknown->gameObject().activeSelf()) {
    unknown->gameObject().SetActive(false);
    if (icon)
      icon->gameObject().SetActive(true);
  }
}

}  // namespace

void ShopView::ColorShopRow(const std::vector<Image*>& backgrounds, int row, ShopRowState state) {
  // Three images per row and two colours per state: row 4 uses images 12 to 14, and state value 1
  // uses colours 2 (face) and 3 (both frames).
  const int base = 3 * row;
  const int palette = 2 * static_cast<int>(state);
  for (int k = 0; k < 3; ++k) {
    if (Image* image = At(backgrounds, base + k))
      image->color = ShopItemsColors[palette + (k == 0 ? 0 : 1)];
  }
  if (Image* first = At(backgrounds, base); first && first->gameObject().childCount() > 2)
    first->gameObject().child(2).SetActive(state != ShopRowState::Dim);
}

void ShopView::ShowRows(const ShopRows& rows) {
  if (rows.lastItemBuyed > uncoveredItems_) {
    // Entry k belongs to row k + 2, so lastItemBuyed 5 uncovers rows 2 to 7; 38 is the last entry.
    for (int k = 0; k <= std::min(rows.lastItemBuyed, 38); ++k)
      Uncover(At(ShopUnknownImages, k), At(ShopIcons, k));
    uncoveredItems_ = rows.lastItemBuyed;
  }
  for (int i = 0; i < ShopRows::kItems; ++i) {
    const ShopItemRow& row = rows.items[i];
    ColorShopRow(ShopItemBackgrounds, i, row.state);
    SetText(At(ShopLevelTexts, i), row.level);
    SetText(At(ShopCostsTexts, i), row.price);
    // Row 1's production comes through ShowHandProduction instead.
    if (i >= 2) {
      SetText(At(ShopTpsTexts, i - 1), row.production);
      SetText(At(ShopNamesTexts, i - 2), row.name);
    }
  }

  if (rows.lastUpgradeBuyed >= 3 && rows.lastUpgradeBuyed > uncoveredSkins_) {
    // Entry k is skin k + 3: lastUpgradeBuyed 5 uncovers skins 3 to 5, and the cap of 8 stops at
    // skin 11.
    for (int k = 0; k <= std::max(0, std::min(rows.lastUpgradeBuyed - 3, 8)); ++k)
      Uncover(At(ShopSkinsUnknownImages, k), At(ShopSkinsIcons, k));
    uncoveredSkins_ = rows.lastUpgradeBuyed;
  }
  for (int j = 0; j < ShopRows::kSkins; ++j) {
    const ShopSkinRow& row = rows.skins[j];
    ColorShopRow(ShopSkinsItemBackgrounds, j, row.state);
    if (j < 3) {
      SetText(At(DefaultSkinsCostsTexts, j), row.price);
      continue;
    }
    const int p = j - 3;
    if (Image* marker = At(SkinArrowOrLockImages, p)) {
      marker->sprite = ArrowOrLockSprites[row.unlocked ? 0 : 1];
      if (row.unlocked)
        marker->color = SkinShopArrowGreen;
    }
    SetText(At(ShopSkinsCostsTexts, p), row.price);
    SetText(At(ShopSkinsNamesTexts, p), row.name);
  }
  ShowBadge(rows.badge);
}

void ShopView::ShowHandProduction(std::string_view text) {
  SetText(At(ShopTpsTexts, 0), text);
}

void ShopView::ShowBadge(bool shown) {
  if (ShopAttention)
    ShopAttention->SetActive(shown);
}

bool ShopView::BadgeShown() const {
  return ShopAttention && ShopAttention->activeSelf();
}

}  // namespace quenvale
