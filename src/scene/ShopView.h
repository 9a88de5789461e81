#pragma once

#include <array>
#include <vector>

#include "economy/Shop.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class GameObject;
class Image;
class Text;

// The shop panel's rows as the shop builder made them; writes what a rebuild gives into them.
class ShopView : public ComponentBase<ShopView>, public IShopView {
 public:
  ShopView() = default;
  ShopView(const ShopView&) = delete;
  ShopView& operator=(const ShopView&) = delete;

  void ShowRows(const ShopRows& rows) override;
  void ShowHandProduction(std::string_view text) override;
  void ShowBadge(bool shown) override;
  bool BadgeShown() const override;

  std::vector<Image*> ShopItemBackgrounds;       // 3 per item row; the first one's third child: highlight
  std::vector<Text*> ShopLevelTexts;             // 41
  std::vector<Text*> ShopCostsTexts;             // 41
  std::vector<Text*> ShopTpsTexts;               // 40, row i at i - 1
  std::vector<Text*> ShopNamesTexts;             // 39, row i at i - 2
  std::vector<Image*> ShopIcons;                 // 39
  std::vector<Image*> ShopUnknownImages;         // 39
  std::vector<Image*> ShopSkinsItemBackgrounds;  // 3 per skin row
  std::vector<Text*> ShopSkinsCostsTexts;        // 11, skin j at j - 3
  std::vector<Text*> DefaultSkinsCostsTexts;     // 3, the skins every player owns
  std::vector<Text*> ShopSkinsNamesTexts;        // 11
  std::vector<Image*> SkinArrowOrLockImages;     // 11
  std::vector<Image*> ShopSkinsIcons;            // 11
  std::vector<Image*> ShopSkinsUnknownImages;    // 11; null for rows that have none
  std::array<SpriteRef, 2> ArrowOrLockSprites;   // [0] arrow, [1] lock
  Color SkinShopArrowGreen = Color::white;
  // [0] dim background, [1] dim frame, [2] available background, [3] available frame, [4] selected
  // background, [5] selected frame.
  std::array<Color, 6> ShopItemsColors{Color::white, Color::white, Color::white,
                                       Color::white, Color::white, Color::white};
  GameObject* ShopAttention = nullptr;

 private:
  void ColorShopRow(const std::vector<Image*>& backgrounds, int row, ShopRowState state);
  // Icons already uncovered: items up to this row, skins up to this lastUpgradeBuyed.
  int uncoveredItems_ = -1;
  int uncoveredSkins_ = -1;
};

}  // namespace quenvale
