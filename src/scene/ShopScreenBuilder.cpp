// The shop panel: two tabs over two scrolling lists, 41 item rows and 14 skin rows, each row a button
// whose pictures and texts the shop rebuild writes; the badge on the main screen's shop button; and the
// two stacked background pictures the skins fade between.

#include <string>

#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "economy/ShopDatas.h"
#include "economy/ShopGameHackNumbers.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "scene/AnimatorPresets.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"

namespace quenvale {
namespace {

using ui::Palette;

constexpr float kRowWidth = 880.0f;
constexpr float kRowHeight = 150.0f;
constexpr float kRowStep = 164.0f;
constexpr glm::vec2 kListSize{900.0f, 1270.0f};

// Icons of the production items, in item order from item 2; the later pass gives each its own picture.
constexpr const char* kItemIcons[] = {"star-formation", "cardboard-box",       "barn",     "factory",
                                      "warehouse",      "open-treasure-chest", "sprout",   "hourglass",
                                      "time-trap",      "two-coins",           "gold-bar", "crown"};
constexpr const char* kSkinIcons[] = {"paint-bucket", "paint-brush", "feather", "paint-bucket"};

struct Row {
  GameObject* root;
  Image* background;
};

Image& Picture(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
               Color tint, SpriteRef sprite) {
  Image& image = ui::Panel(parent, std::move(name), anchor, position, size, tint, std::move(sprite));
  image.raycastTarget = false;
  return image;
}

// A row: the button face (background 3r), the icon frame (3r + 1), the price frame (3r + 2) and the buy
// highlight as the face's third child, then whatever the caller adds.
Row MakeRow(GameObject& content, int row, int pressIndex, std::vector<Image*>& backgrounds,
            GameManager& game) {
  const float y = -kRowStep * static_cast<float>(row) - kRowStep * 0.5f;
  Image& face = ui::Panel(content, "ShopRow_" + std::to_string(pressIndex), {0.5f, 1.0f}, {0.0f, y},
                          {kRowWidth, kRowHeight}, Palette::kQuiet, ui::RoundedSprite());
  GameObject& root = face.gameObject();
  Image& iconFrame = Picture(root, "IconFrame", {0.0f, 0.5f}, {85.0f, 0.0f}, {130.0f, 130.0f},
                             Palette::kPanel, ui::RoundedSprite());
  Image& priceFrame = Picture(root, "PriceFrame", {1.0f, 0.5f}, {-140.0f, 0.0f}, {250.0f, 110.0f},
                              Palette::kPanel, ui::RoundedSprite());
  Picture(root, "Highlight", {0.0f, 0.5f}, {10.0f, 0.0f}, {12.0f, 120.0f}, Palette::kAccent,
          ui::RoundedSprite());
  backgrounds.push_back(&face);
  backgrounds.push_back(&iconFrame);
  backgrounds.push_back(&priceFrame);
  Button& button = root.AddComponent<Button>();
  button.AddListener([&game, pressIndex](const std::string&) { game.OnShopButtonPressed(pressIndex); });
  return {&root, &face};
}

Text& RowText(GameObject& row, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
              std::string text, float fontSize, Color color, TextAnchor alignment, bool bold) {
  Text& label = ui::Label(row, std::move(name), anchor, position, size, std::move(text), fontSize, color,
                          alignment, bold);
  label.fitWidth = true;
  return label;
}

Text& NameText(GameObject& row, std::string text) {
  return RowText(row, "Name", {0.0f, 0.5f}, {400.0f, 28.0f}, {440.0f, 60.0f}, std::move(text), 44.0f,
                 Palette::kInk, TextAnchor::MiddleLeft, true);
}

Text& PriceText(GameObject& row) {
  return RowText(row, "Price", {1.0f, 0.5f}, {-140.0f, 0.0f}, {230.0f, 90.0f}, "", 40.0f, Palette::kInk,
                 TextAnchor::MiddleCenter, true);
}

Image& Icon(GameObject& row, std::string name, const std::string& icon, Color tint) {
  return Picture(row, std::move(name), {0.0f, 0.5f}, {85.0f, 6.0f}, {96.0f, 96.0f}, tint,
                 ui::IconSprite(icon));
}

// The scroll view with its content box tall enough for rows.
ScrollView& MakeList(GameObject& panel, std::string name, int rows, GameObject*& content) {
  GameObject& viewport =
      ui::Box(panel, std::move(name), {0.5f, 1.0f}, {0.0f, -290.0f - kListSize.y * 0.5f}, kListSize);
  GameObject& box = ui::Box(viewport, "Content", {0.5f, 1.0f}, {0.0f, 0.0f},
                            {kListSize.x, kRowStep * static_cast<float>(rows) + 20.0f});
  box.rect.pivot = {0.5f, 1.0f};
  ScrollView& scroll = viewport.AddComponent<ScrollView>();
  scroll.content = &box;
  content = &box;
  return scroll;
}

void BuildItemRows(GameObject& content, GameManager& game) {
  const SpriteRef unknown = ui::IconSprite("uncertainty");
  for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i) {
    GameObject& row = *MakeRow(content, i, i, game.ShopItemBackgrounds, game).root;
    if (i < 2) {
      NameText(row, std::string(ShopDatas::ITEM_NAMES[i]));
      Icon(row, "Icon", i == 0 ? "click" : "hand", Palette::kAccent);
    } else {
      game.ShopNamesTexts.push_back(&NameText(row, "?????"));
      Image& icon = Icon(row, "Icon", kItemIcons[(i - 2) % std::size(kItemIcons)], Palette::kAccent);
      icon.gameObject().SetActive(false);
      game.ShopIcons.push_back(&icon);
      Image& hidden = Icon(row, "Unknown", "uncertainty", Palette::kSoftInk);
      hidden.sprite = unknown;
      game.ShopUnknownImages.push_back(&hidden);
    }
    Text& production =
        RowText(row, "Production", {0.0f, 0.5f}, {400.0f, -32.0f}, {440.0f, 50.0f},
                i == 0 ? "Paper per tap x2" : "", 36.0f, Palette::kSoftInk, TextAnchor::MiddleLeft, false);
    if (i >= 1)
      game.ShopTpsTexts.push_back(&production);
    Text& level = RowText(row, "Level", {0.0f, 0.5f}, {85.0f, -52.0f}, {120.0f, 36.0f}, "0", 30.0f,
                          Palette::kInk, TextAnchor::MiddleCenter, true);
    game.ShopLevelTexts.push_back(&level);
    game.ShopCostsTexts.push_back(&PriceText(row));
    if (i == GameManager::SHOP_ITEM_COUNT - 1) {
      Text& digits = RowText(row, "GameHackNumbers", {0.5f, 0.0f}, {0.0f, 12.0f}, {kRowWidth - 60.0f, 22.0f},
                             "", 18.0f, Palette::kSoftInk, TextAnchor::MiddleCenter, false);
      digits.gameObject().AddComponent<ShopGameHackNumbers>();
    }
  }
}

void BuildSkinRows(GameObject& content, GameManager& game) {
  for (int j = 0; j < GameManager::SHOP_SKIN_COUNT; ++j) {
    GameObject& row = *MakeRow(content, j, 10000 + j, game.ShopSkinsItemBackgrounds, game).root;
    const std::string icon = kSkinIcons[j % 3 == 0 ? 0 : j % 3];
    if (j < 3) {
      NameText(row, std::string(ShopDatas::SKIN_ITEM_NAMES[j]));
      Icon(row, "Icon", icon, Palette::kAccent);
      RowText(row, "Price", {1.0f, 0.5f}, {-140.0f, 0.0f}, {230.0f, 90.0f}, "Free", 40.0f, Palette::kInk,
              TextAnchor::MiddleCenter, true);
      continue;
    }
    game.ShopSkinsNamesTexts.push_back(&NameText(row, "?????"));
    Image& shown = Icon(row, "Icon", icon, Palette::kAccent);
    shown.gameObject().SetActive(false);
    game.ShopSkinsIcons.push_back(&shown);
    game.ShopSkinsUnknownImages.push_back(&Icon(row, "Unknown", "uncertainty", Palette::kSoftInk));
    game.ShopSkinsCostsTexts.push_back(&PriceText(row));
    game.SkinArrowOrLockImages.push_back(&Picture(row, "ArrowOrLock", {0.0f, 0.5f}, {400.0f, -32.0f},
                                                  {44.0f, 44.0f}, Palette::kSoftInk,
                                                  game.ArrowOrLockSprites[1]));
  }
}

}  // namespace

void BuildShopScreen(GameObject& canvas, GameManager& game) {
  game.ShopItemsColors = {Color::FromHex("#E9E2D8"), Color::FromHex("#D8CFC2"), Color::FromHex("#FFF7E6"),
                          Color::FromHex("#FFD98A"), Color::FromHex("#DDF3FF"), Color::FromHex("#7CC8EC")};
  game.ButtonColors = {Palette::kQuiet, Palette::kAccent};
  game.SkinShopArrowGreen = Color::FromHex("#3FB36B");
  game.ArrowOrLockSprites = {ui::IconSprite("plain-arrow"), ui::IconSprite("padlock")};

  GameObject& root = ui::Box(canvas, "Shop", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  veil.raycastTarget = true;
  Image& panelImage = ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 1600.0f}, Palette::kPanel,
                                ui::RoundedSprite());
  GameObject& panel = panelImage.gameObject();
  ui::Label(panel, "Title", {0.5f, 1.0f}, {0.0f, -80.0f}, {800.0f, 90.0f}, "Shop", 64.0f, Palette::kInk,
            TextAnchor::MiddleCenter, true);
  ui::IconButton(panel, "SHOP_EXIT", {1.0f, 1.0f}, {-70.0f, -70.0f}, 96.0f, "cancel", Palette::kQuiet,
                 Palette::kSoftInk);
  Button& upgrades = ui::TextButton(panel, "UPGRADES", {0.5f, 1.0f}, {-220.0f, -210.0f}, {400.0f, 110.0f},
                                    "Upgrades", Palette::kAccent, Palette::kInk);
  Button& skins = ui::TextButton(panel, "SKINS", {0.5f, 1.0f}, {220.0f, -210.0f}, {400.0f, 110.0f}, "Skins",
                                 Palette::kQuiet, Palette::kInk);
  game.UpgradesButtonImage = upgrades.gameObject().GetComponent<Image>();
  game.SkinsButtonImage = skins.gameObject().GetComponent<Image>();

  GameObject* itemContent = nullptr;
  GameObject* skinContent = nullptr;
  game.ScrollRects[0] = &MakeList(panel, "UpgradesList", GameManager::SHOP_ITEM_COUNT, itemContent);
  game.ScrollRects[1] = &MakeList(panel, "SkinsList", GameManager::SHOP_SKIN_COUNT, skinContent);
  BuildItemRows(*itemContent, game);
  BuildSkinRows(*skinContent, game);
  game.ScrollRects[1]->gameObject().SetActive(false);

  // Purchase feedback: the sound and the confetti over the panel.
  game.MyAudioSource = &root.AddComponent<AudioSource>();
  game.PurchaseClip = "purchase";
  GameObject& confetti = panel.CreateChild("PurchaseConfetti");
  ParticleEmitter& emitter = confetti.AddComponent<ParticleEmitter>();
  emitter.burstCount = 40;
  emitter.emissionRate = 0.0f;
  game.PurchaseConfetti = &emitter;

  root.AddComponent<Animator>(MakePopupController());
  root.SetActive(false);
  game.TheShop = &root;
}

void BuildShopBadge(GameObject& shopButton, GameManager& game) {
  Image& badge = Picture(shopButton, "ShopAttention", {1.0f, 1.0f}, {-24.0f, -24.0f}, {64.0f, 64.0f},
                         Color::FromHex("#E5484D"), ui::RoundedSprite());
  ui::Label(badge.gameObject(), "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}, "!", 48.0f, Color::white,
            TextAnchor::MiddleCenter, true);
  badge.gameObject().SetActive(false);
  game.ShopAttention = &badge.gameObject();
}

void BuildBackgrounds(Scene& scene, GameManager& game) {
  // The nine background colours and the three roll textures the skins choose from.
  for (int n = 0; n < 9; ++n)
    game.BackgroundColorSprites.push_back(
        MakeSprite(sprite_names::Art("background-" + std::to_string(n)), {1080.0f, 1920.0f}));
  game.ToiletPaperTextures = {MakeSprite(sprite_names::Art("roll-paper"), {512.0f, 256.0f}),
                              MakeSprite(sprite_names::Art("roll-stellix"), {512.0f, 256.0f}),
                              MakeSprite(sprite_names::Art("roll-gold"), {512.0f, 256.0f})};

  // Two stacked pictures, the second in front. The canvas draws over the world, so they stay out of the
  // drawing and the camera's colour shows behind the roll; the fade runs on them all the same.
  GameObject& root = scene.CreateRoot("Background");
  root.rect.size = kCanvasReferenceSize;
  for (int k = 0; k < 2; ++k) {
    Image& image = ui::Panel(root, "BackgroundImage" + std::to_string(k), {0.5f, 0.5f}, {0.0f, 0.0f},
                             kCanvasReferenceSize, Color::white, game.BackgroundColorSprites[0]);
    image.raycastTarget = false;
    game.BackgroundImages[k] = &image;
  }
  root.SetActive(false);
}

}  // namespace quenvale
