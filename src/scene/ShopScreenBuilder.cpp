// The shop panel: two tabs over two scrolling lists, 41 item rows and 14 skin rows, each row a button
// whose pictures and texts the shop rebuild writes; the badge on the main screen's shop button; and the
// two stacked background pictures the skins fade between.

#include <string>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "economy/ShopDatas.h"
#include "economy/ShopGameHackNumbers.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/BackgroundLayer.h"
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
#include "scene/ShopIcons.h"
#include "scene/ShopView.h"
#include "scene/UiFactory.h"

namespace quenvale {
namespace {

using ui::Palette;

constexpr float kRowWidth = 880.0f;
constexpr float kRowHeight = 150.0f;
constexpr float kRowStep = 164.0f;
constexpr glm::vec2 kListSize{900.0f, 1270.0f};
const Color kHighlight = Color::FromHex("#2FAE5F");
constexpr int kLastUncoveredSkin = 11;

Color Tint(unsigned rgb) {
  auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f; };
  return {channel(16), channel(8), channel(0)};
}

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
  // A pale plate inside the frame, so that every icon's own colour reads on every frame colour.
  Picture(iconFrame.gameObject(), "Plate", {0.5f, 0.5f}, {0.0f, 0.0f}, {112.0f, 112.0f},
          Color::white.WithAlpha(0.6f), ui::RoundedSprite());
  Image& priceFrame = Picture(root, "PriceFrame", {1.0f, 0.5f}, {-140.0f, 0.0f}, {250.0f, 110.0f},
                              Palette::kPanel, ui::RoundedSprite());
  // Shown on rows that can be bought or are selected: a bright bar down the row's left edge.
  Picture(root, "Highlight", {0.0f, 0.5f}, {9.0f, 0.0f}, {14.0f, 118.0f}, kHighlight, ui::RoundedSprite());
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
  // The box grows with its text from its pivot: left-aligned texts grow rightwards from their left edge.
  if (alignment == TextAnchor::MiddleLeft) {
    label.gameObject().rect.pivot = {0.0f, 0.5f};
    label.gameObject().rect.anchoredPosition.x -= size.x * 0.5f;
  }
  return label;
}

Text& NameText(GameObject& row, std::string text) {
  Text& name = RowText(row, "Name", {0.0f, 0.5f}, {400.0f, 28.0f}, {440.0f, 60.0f}, std::move(text), 40.0f,
                       Palette::kInk, TextAnchor::MiddleLeft, true);
  name.fitMaxWidth = 425.0f;  // up to the price frame
  return name;
}

Text& PriceText(GameObject& row) {
  Text& price = RowText(row, "Price", {1.0f, 0.5f}, {-140.0f, 0.0f}, {230.0f, 90.0f}, "", 40.0f,
                        Palette::kInk, TextAnchor::MiddleCenter, true);
  price.fitMaxWidth = 226.0f;  // long amounts shrink to stay inside their frame
  return price;
}

Image& Icon(GameObject& row, std::string name, const shop_icons::ShopIcon& icon) {
  return Picture(row, std::move(name), {0.0f, 0.5f}, {85.0f, 13.0f}, {84.0f, 84.0f}, Tint(icon.tint),
                 ui::IconSprite(std::string(icon.name)));
}

// The lock of a skin still to buy, or the arrow of one that can be selected.
Image& Marker(GameObject& row, SpriteRef sprite, Color tint) {
  return Picture(row, "ArrowOrLock", {0.0f, 0.5f}, {205.0f, -32.0f}, {44.0f, 44.0f}, tint, std::move(sprite));
}

std::string_view SkinCategory(int j) {
  if (j == 1 || j == 4 || j == 13)
    return "Roll";
  if (j == 2 || j == 5)
    return "Falling objects";
  return "Background";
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
  ShopView& view = ShopViewOf(game);
  for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i) {
    GameObject& row = *MakeRow(content, i, i, view.ShopItemBackgrounds, game).root;
    if (i < 2) {
      NameText(row, std::string(ShopDatas::ITEM_NAMES[i]));
      Icon(row, "Icon", shop_icons::kItems[i]);
    } else {
      view.ShopNamesTexts.push_back(&NameText(row, "?????"));
      Image& icon = Icon(row, "Icon", shop_icons::kItems[i]);
      icon.gameObject().SetActive(false);
      view.ShopIcons.push_back(&icon);
      view.ShopUnknownImages.push_back(&Icon(row, "Unknown", shop_icons::kUnknown));
    }
    Text& production =
        RowText(row, "Production", {0.0f, 0.5f}, {400.0f, -32.0f}, {440.0f, 50.0f},
                i == 0 ? "Paper per tap x2" : "", 36.0f, Palette::kSoftInk, TextAnchor::MiddleLeft, false);
    if (i >= 1)
      view.ShopTpsTexts.push_back(&production);
    Text& level = RowText(row, "Level", {0.0f, 0.5f}, {85.0f, -47.0f}, {120.0f, 34.0f}, "0", 30.0f,
                          Palette::kInk, TextAnchor::MiddleCenter, true);
    view.ShopLevelTexts.push_back(&level);
    view.ShopCostsTexts.push_back(&PriceText(row));
    if (i == GameManager::SHOP_ITEM_COUNT - 1) {
      Text& digits = RowText(row, "GameHackNumbers", {0.5f, 0.0f}, {0.0f, 12.0f}, {kRowWidth - 60.0f, 22.0f},
                             "", 18.0f, Palette::kSoftInk, TextAnchor::MiddleCenter, false);
      digits.gameObject().AddComponent<ShopGameHackNumbers>();
    }
  }
}

void BuildSkinRows(GameObject& content, GameManager& game) {
  ShopView& view = ShopViewOf(game);
  for (int j = 0; j < GameManager::SHOP_SKIN_COUNT; ++j) {
    GameObject& row = *MakeRow(content, j, 10000 + j, view.ShopSkinsItemBackgrounds, game).root;
    const shop_icons::ShopIcon& icon = shop_icons::kSkins[j];
    RowText(row, "Category", {0.0f, 0.5f}, {430.0f, -32.0f}, {380.0f, 50.0f}, std::string(SkinCategory(j)),
            34.0f, Palette::kSoftInk, TextAnchor::MiddleLeft, false);
    if (j < 3) {
      NameText(row, std::string(ShopDatas::SKIN_ITEM_NAMES[j]));
      Icon(row, "Icon", icon);
      Marker(row, view.ArrowOrLockSprites[0], view.SkinShopArrowGreen);
      view.DefaultSkinsCostsTexts.push_back(&RowText(row, "Price", {1.0f, 0.5f}, {-140.0f, 0.0f},
                                                     {230.0f, 90.0f}, "Select", 40.0f, Palette::kInk,
                                                     TextAnchor::MiddleCenter, true));
      continue;
    }
    view.ShopSkinsNamesTexts.push_back(&NameText(row, "?????"));
    Image& shown = Icon(row, "Icon", icon);
    view.ShopSkinsIcons.push_back(&shown);
    // The shop uncovers skin pictures only up to skin 11, so the rows after it have no unknown picture
    // and show their own from the start: otherwise a bought skin would keep its "?" for good.
    if (j > kLastUncoveredSkin) {
      view.ShopSkinsUnknownImages.push_back(nullptr);
    } else {
      shown.gameObject().SetActive(false);
      view.ShopSkinsUnknownImages.push_back(&Icon(row, "Unknown", shop_icons::kUnknown));
    }
    view.ShopSkinsCostsTexts.push_back(&PriceText(row));
    view.SkinArrowOrLockImages.push_back(&Marker(row, view.ArrowOrLockSprites[1], Palette::kSoftInk));
  }
}

}  // namespace

ShopView& ShopViewOf(GameManager& game) {
  ShopView* view = game.gameObject().GetComponent<ShopView>();
  if (!view) {
    view = &game.gameObject().AddComponent<ShopView>();
    game.SetShopView(view);
  }
  return *view;
}

void BuildShopScreen(GameObject& canvas, GameManager& game) {
  ShopView& view = ShopViewOf(game);
  // Dim rows are greyed; rows that can be bought are a bright mint card with a green price frame; the
  // selected skin is blue.
  view.ShopItemsColors = {Color::FromHex("#CFCAC3"), Color::FromHex("#B9B3AB"), Color::FromHex("#E8F8EB"),
                          Color::FromHex("#A8E6B8"), Color::FromHex("#DDF1FF"), Color::FromHex("#86C5EE")};
  game.ButtonColors = {Palette::kQuiet, Palette::kAccent};
  view.SkinShopArrowGreen = Color::FromHex("#3FB36B");
  view.ArrowOrLockSprites = {ui::IconSprite("plain-arrow"), ui::IconSprite("padlock")};

  GameObject& root = ui::Box(canvas, "Shop", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  veil.raycastTarget = true;
  Image& panelImage = ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 1600.0f}, Palette::kPanel,
                                ui::RoundedSprite());
  GameObject& panel = panelImage.gameObject();
  ui::Label(panel, "Title", {0.5f, 1.0f}, {0.0f, -80.0f}, {800.0f, 90.0f}, "Shop", 64.0f, Palette::kInk,
            TextAnchor::MiddleCenter, true);
  ui::CloseOnEscapeWith(root, ui::IconButton(panel, "SHOP_EXIT", {1.0f, 1.0f}, {-70.0f, -70.0f}, 96.0f,
                                             "cancel", Palette::kQuiet, Palette::kSoftInk));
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
  GameObject& confetti = ui::Box(panel, "PurchaseConfetti", {0.5f, 0.5f}, {0.0f, 350.0f}, {10.0f, 10.0f});
  ParticleEmitter& emitter = confetti.AddComponent<ParticleEmitter>();
  emitter.onCanvas = true;
  emitter.playOnAwake = false;
  emitter.burstCount = 90;
  emitter.emissionRate = 0.0f;
  emitter.startLifetime = {1.1f, 1.7f};
  emitter.startSpeed = {450.0f, 1250.0f};
  emitter.startSize = {18.0f, 34.0f};
  emitter.shapeRadius = 40.0f;
  emitter.gravity = {0.0f, -1500.0f, 0.0f};
  emitter.startColorA = Color::FromHex("#FF4F6D");
  emitter.startColorB = Color::FromHex("#FFD23F");
  emitter.sprite = ui::RoundedSprite();
  game.PurchaseConfetti = &emitter;

  root.AddComponent<Animator>(MakePopupController());
  root.SetActive(false);
  game.TheShop = &root;
}

void BuildShopBadge(GameObject& shopButton, GameManager& game) {
  ShopView& view = ShopViewOf(game);
  Image& badge = Picture(shopButton, "ShopAttention", {1.0f, 1.0f}, {-24.0f, -24.0f}, {64.0f, 64.0f},
                         Color::FromHex("#E5484D"), ui::RoundedSprite());
  ui::Label(badge.gameObject(), "Mark", {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}, "!", 48.0f, Color::white,
            TextAnchor::MiddleCenter, true);
  badge.gameObject().SetActive(false);
  view.ShopAttention = &badge.gameObject();
}

void BuildBackgrounds(Scene& scene, GameManager& game) {
  // The nine background colours and the three roll textures the skins choose from.
  for (int n = 0; n < 9; ++n)
    game.BackgroundColorSprites.push_back(
        MakeSprite(sprite_names::Art("background-" + std::to_string(n)), {1080.0f, 1920.0f}));
  game.ToiletPaperTextures = {MakeSprite(sprite_names::Art(ProceduralArt::kRollWhite), {512.0f, 256.0f}),
                              MakeSprite(sprite_names::Art(ProceduralArt::kRollStellix), {512.0f, 256.0f}),
                              MakeSprite(sprite_names::Art(ProceduralArt::kRollGold), {512.0f, 256.0f})};

  // Two stacked pictures, the second in front, drawn behind the world so that the roll stands on them.
  GameObject& root = scene.CreateRoot("Background");
  root.rect.size = kCanvasReferenceSize;
  root.AddComponent<BackgroundLayer>();
  for (int k = 0; k < 2; ++k) {
    Image& image = ui::Panel(root, "BackgroundImage" + std::to_string(k), {0.5f, 0.5f}, {0.0f, 0.0f},
                             kCanvasReferenceSize, Color::white, game.BackgroundColorSprites[0]);
    image.raycastTarget = false;
    game.BackgroundImages[k] = &image;
  }
}

}  // namespace quenvale
