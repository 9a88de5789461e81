/*
 * Builds the game scene and describes its state for the driver's dump. BuildGameScene makes the
 * controller first, then the world and the canvas screens; the builders store pointers to their
 * parts in GameManager, where later builders and the dump read them. Canvas children added later
 * are drawn in front, so the build order is also the layering. Buttons are wired last, by name,
 * once the screens exist. The dump contributor is registered once, with the scene, and looks up
 * the current GameManager at every dump, so it holds nothing from a scene that has gone.
 */
#include "scene/GameScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "core/ShrinkToFit.h"
#include "core/StoreKeys.h"
#include "economy/X3Drop.h"
#include "effects/CoverFade.h"
#include "effects/DisableMe.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
#include "effects/ToiletPaperPool.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "scene/AnimatorPresets.h"
#include "scene/DumpRegistry.h"
#include "scene/GameAssets.h"
#include "scene/ShopView.h"
#include "scene/SplashSceneBuilder.h"
#include "scene/StartupNotice.h"
#include "scene/UiFactory.h"
#include "screens/ButtonNames.h"

namespace quenvale {
namespace {

using ui::Palette;

// The world: the camera looks along +Z at the roll, which stands 8.5 units in front of it.
constexpr glm::vec3 kCameraPosition{0.0f, 0.0f, -10.0f};
constexpr glm::vec3 kRollPivot{0.0f, 0.35f, 0.0f};

// The booster button ends 230 units from the left edge, the help button starts 138 from the right one.
constexpr float kCounterWidth = 600.0f;
constexpr float kCounterFontSize = 120.0f;

// Must run before BuildBoosters and BuildEffectPools: they read the camera, the pivot and the roll
// model stored here, and the hands are not built at all without the first two. The returned root
// is the parent of the feather and roll pools.
GameObject& BuildWorld(Scene& scene, GameManager& game) {
  GameObject& cameraObject = scene.CreateRoot("Main Camera");
  cameraObject.transform.localPosition = kCameraPosition;
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.isMain = true;
  camera.fieldOfView = 60.0f;
  camera.backgroundColor = Palette::kBackground;
  game.MainCamera = &camera;

  GameObject& world = scene.CreateRoot("World");
  GameObject& pivot = world.CreateChild("HandBoosterPivot");
  pivot.transform.localPosition = kRollPivot;
  game.HandBoosterPivotTransform = &pivot;

  // Behind the roll: paper flecks whose density follows the production.
  GameObject& particles = world.CreateChild("TPParticleSystem");
  // The camera looks along +Z, so a larger z is farther away: the flecks start 11 units from the
  // camera and the roll stands at 8.5.
  particles.transform.localPosition = {kRollPivot.x, kRollPivot.y, 1.0f};
  ParticleEmitter& emitter = particles.AddComponent<ParticleEmitter>();
  emitter.emissionRate = 5.0f;
  emitter.startLifetime = {1.2f, 2.2f};
  emitter.startSpeed = {0.8f, 1.8f};
  emitter.startSize = {0.05f, 0.12f};
  emitter.shapeRadius = 1.2f;
  emitter.gravity = {0.0f, -0.6f, 0.0f};
  emitter.startColorA = Color::white;
  emitter.startColorB = Color::FromHex("#FFE9B0");
  game.TPParticleSystem = &emitter;

  // The roll: the model tilts toward the finger; its child squashes and wobbles.
  GameObject& model = world.CreateChild("ToiletPaperModel");
  // The camera is at z -10, so -1.5 gives the distance of 8.5. The model shares x and y with the
  // hands' pivot, which keeps the rings of hands centred on the roll.
  model.transform.localPosition = {kRollPivot.x, kRollPivot.y, -1.5f};
  model.transform.localRotation = GameManager::RestRotation();
  GameObject& roll = model.CreateChild("ToiletPaperTransform");
  auto material = std::make_shared<Material>("ToiletPaper");
  // Entry 0 of the textures has to be there by now; it is what the roll wears until another
  // texture is set on the material.
  material->SetMainTexture(game.ToiletPaperTextures[0]);
  roll.AddComponent<MeshRenderer>("ToiletPaperRoll", material);
  // The game keeps the same material the renderer was given, so a texture set through it shows on
  // the roll without touching the renderer. ShopDump reads the worn texture's name from here too.
  game.ToiletPaperMaterial = material;
  game.ToiletPaperModel = &model;
  game.ToiletPaperTransform = &roll;

  // A child of the squashing part and not of the model, so the outline follows the squash and
  // wobble as well as the tilt.
  GameObject& outline = roll.CreateChild("TheOutline");
  auto outlineMaterial = std::make_shared<Material>("Outline");
  outlineMaterial->SetColor(Color::FromHex("#FFFFFFC0"));
  outline.AddComponent<MeshRenderer>("ToiletPaperRollOutline", outlineMaterial);
  game.TheOutline = &outline;
  return world;
}

// The names given to the buttons here are not just labels: WireMainButtons later turns them into
// actions, so renaming one changes or breaks what it does.
void BuildMainScreen(GameObject& canvas, GameManager& game) {
  // The yellow flash of every counted tap; it never takes a touch.
  Image& flash = ui::Panel(canvas, "YellowFlash", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize,
                           Color::FromHex("#FFE45C00"));
  flash.raycastTarget = false;
  // The panel was made with alpha 00, which matches the controller's transparent "Idle" state, so
  // nothing shows before the first flash. A flash then climbs to alpha 0.35 and back within 0.25
  // s.
  game.FlashAnimator = &flash.gameObject().AddComponent<Animator>(MakeFlashController(0.35f, 0.25f));

  // A pale plate under the counter and the per-second figure, so that they read on every background.
  Image& plate =
      ui::Panel(canvas, "CounterPlate", {0.5f, 1.0f}, {0.0f, -300.0f}, {kCounterWidth + 40.0f, 250.0f},
                Color::white.WithAlpha(0.55f), ui::RoundedSprite());
  // Positions are box centres, measured from the top edge: the plate covers -175 to -425, the
  // counter's box -175 to -325, and the per-second box ends at -400. Moving one of them means
  // checking the other two.
  plate.raycastTarget = false;
  // The counter stays on one line between the booster button and the help button, above the per-second
  // text: long amounts ("999.999 Quintillion") get a smaller font instead of a second line.
  Text& counter =
      ui::Label(canvas, "TextTotalToiletPaperCounter", {0.5f, 1.0f}, {0.0f, -250.0f}, {kCounterWidth, 150.0f},
                "0", kCounterFontSize, Palette::kInk, TextAnchor::MiddleCenter, true);
  // Both limits are set before Fit() runs, since they bound the size it may choose: from 120 for a
  // short amount down to 48 for a very long one.
  ShrinkToFit& fit = counter.gameObject().AddComponent<ShrinkToFit>();
  fit.largestFontSize = kCounterFontSize;
  fit.smallestFontSize = 48.0f;
  fit.Fit();
  game.TextTotalToiletPaperCounter = &counter;
  Text& perSecond = ui::Label(canvas, "TextToiletPaperPerSecond", {0.5f, 1.0f}, {0.0f, -360.0f},
                              {900.0f, 80.0f}, "0.0/s", 56.0f, Palette::kSoftInk, TextAnchor::MiddleCenter);
  game.TextToiletPaperPerSecond = &perSecond;

  ui::IconButton(canvas, "OrderOfNumber", {1.0f, 1.0f}, {-90.0f, -250.0f}, 96.0f, "help", Palette::kQuiet,
                 Palette::kSoftInk);
  ui::IconButton(canvas, "SETTINGS", {1.0f, 1.0f}, {-90.0f, -100.0f}, 120.0f, "cog", Palette::kQuiet,
                 Palette::kInk);
  Button& shop = ui::TextButton(canvas, "SHOP", {0.0f, 0.0f}, {270.0f, 150.0f}, {440.0f, 150.0f}, "Shop",
                                Palette::kAccent, Palette::kAccentInk);
  // The badge is built under the shop button's own object, so it moves and hides with the button.
  BuildShopBadge(shop.gameObject(), game);
  ui::TextButton(canvas, "LEADERBOARD", {1.0f, 0.0f}, {-270.0f, 150.0f}, {440.0f, 150.0f}, "Ranks",
                 Palette::kAccent, Palette::kAccentInk);
  Text& hint = ui::Label(canvas, "TapHint", {0.5f, 0.0f}, {0.0f, 330.0f}, {900.0f, 60.0f}, "Tap the roll!",
                         44.0f, Color::white, TextAnchor::MiddleCenter, true);
  // White with a soft dark shadow, like the floating amounts: legible on light and dark backgrounds.
  hint.shadowColor = Color::black.WithAlpha(0.35f);
  hint.shadowOffset = {0.0f, -3.0f};
  game.TapHint = &hint.gameObject();
}

// Shows the start-up notice for a while, then fades it out; a tap on it hides it at once.
class FadingNotice : public ComponentBase<FadingNotice> {
 public:
  // Together these give the notice 11.5 seconds from its first update to its switch-off.
  static constexpr float kShownSeconds = 10.0f;
  static constexpr float kFadeSeconds = 1.5f;

  void Update() override {
    shown_ += engine().time().deltaTime;
    // The clamp holds alpha at 1 until the shown time is over, then lets it fall in a straight
    // line: at 10.75 s, 0.75 / 1.5 is 0.5, so alpha is 0.5, and from 11.5 s on it is 0.
    const float alpha = 1.0f - std::clamp((shown_ - kShownSeconds) / kFadeSeconds, 0.0f, 1.0f);
    // The fade multiplies the panel's own alpha instead of replacing it, so a translucent panel
    // does not jump to opaque on the first update: a panelAlpha of 0.8 gives 0.4 halfway through.
    if (auto* panel = gameObject().GetComponent<Image>())
      panel->color.a = panelAlpha * alpha;
    // Covers the direct children, which is where the notice's label is; a text nested deeper would
    // stay opaque. A label's alpha is overwritten, not scaled, so labels here are expected to
    // start opaque.
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
      if (auto* text = gameObject().child(i).GetComponent<Text>())
        text->color.a = alpha;
    }
    if (alpha <= 0.0f) {
      // The fade ends as the tap does: through the notice's switch-off.
      if (auto* hide = gameObject().GetComponent<DisableMe>())
        hide->DisableMeMethod();
      else
        gameObject().SetActive(false);
    }
  }

  // The panel's alpha before fading. It has to be copied in from the panel when the component is
  // added, because Update overwrites the panel's colour.
  float panelAlpha = 1.0f;

 private:
  // Seconds of frame time added up by Update.
  float shown_ = 0.0f;
};

// The one-line notice of a save that was kept aside: a strip across the top of the screen, above the
// counter, over the tops of the corner buttons. It is drawn in front of everything, the consent popup too,
// so a tap on it only dismisses it: it never counts as a tap of the roll or presses a button.
void BuildStartupNotice(GameObject& canvas, GameManager& game, const StartupNotice* notice) {
  // The strip covers -6 to -70 from the top, and the settings button starts at -40, hence the
  // overlap with the corner buttons.
  Image& panel = ui::Panel(canvas, "StartupNotice", {0.5f, 1.0f}, {0.0f, -38.0f}, {1020.0f, 64.0f},
                           Palette::kPanel, ui::RoundedSprite());
  Button& dismiss = panel.gameObject().AddComponent<Button>();
  DisableMe& hide = panel.gameObject().AddComponent<DisableMe>();
  // Having a listener also keeps WireMainButtons away from this button, whose name is not meant to
  // be a main action. The reference to hide stays good because both components sit on the same
  // object.
  dismiss.AddListener([&hide](const std::string&) { hide.DisableMeMethod(); });
  FadingNotice& fade = panel.gameObject().AddComponent<FadingNotice>();
  // Taken after ui::Panel has set the colour, so the fade starts from the strip's real alpha.
  fade.panelAlpha = panel.color.a;
  Text& text = ui::Label(panel.gameObject(), "NoticeText", {0.5f, 0.5f}, {0.0f, 0.0f}, {980.0f, 56.0f},
                         notice ? notice->text : "", 30.0f, Palette::kInk, TextAnchor::MiddleCenter);
  game.NoticeText = &text;
  // The notice is a service and may be null. The strip is built even then, so that game.NoticeText
  // is set, and is switched on just when there is text to show.
  panel.gameObject().SetActive(notice && !notice->text.empty());
}

// The line that says the progress cannot be saved: a strip like the start-up notice's, just below it,
// shown for as long as saving fails. It takes no touches, so play goes on beneath it.
void BuildSaveFailedNotice(GameObject& canvas, GameManager& game) {
  // Covers -76 to -140 from the top, which leaves 6 units below the start-up notice's strip, so
  // both can be read at once.
  Image& panel = ui::Panel(canvas, "SaveFailedNotice", {0.5f, 1.0f}, {0.0f, -108.0f}, {1020.0f, 64.0f},
                           Palette::kPanel, ui::RoundedSprite());
  panel.raycastTarget = false;
  Text& text = ui::Label(panel.gameObject(), "SaveFailedText", {0.5f, 0.5f}, {0.0f, 0.0f}, {980.0f, 56.0f},
                         "", 30.0f, Palette::kInk, TextAnchor::MiddleCenter);
  game.SaveFailedNotice = &panel.gameObject();
  game.SaveFailedText = &text;
  // Starts hidden and without text; the two pointers kept in game are the way to fill it and
  // switch it on.
  panel.gameObject().SetActive(false);
}

void BuildBlur(GameObject& canvas, GameManager& game) {
  // The overlay and game.BlurMaterial share this one material, so changing its size or colour
  // through the game changes what the overlay draws.
  auto blur = std::make_shared<Material>("Blur", "blur");
  blur->SetColor(Color::white);
  blur->SetFloat("_Size", 0.0f);
  Image& overlay =
      ui::Panel(canvas, "BlurImage", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Color::white);
  overlay.material = blur;
  overlay.raycastTarget = false;  // only a look: the screens in front of it take the touches
  overlay.gameObject().SetActive(false);
  game.BlurMaterial = blur;
  game.BlurColor = Color::FromHex("#C9BFCF");
  game.BlurImage = &overlay.gameObject();
}

// "dim", "available" or "selected": which palette pair the row's face carries.
std::string RowState(const ShopView& view, const std::vector<Image*>& backgrounds, int row) {
  // A row takes three consecutive entries with its face first, so row 4 has its face at entry 12.
  // A row whose face was not built reports "none".
  const std::size_t face = 3 * static_cast<std::size_t>(row);
  if (face >= backgrounds.size() || !backgrounds[face])
    return "none";
  const Color& color = backgrounds[face]->color;
  // The state is read back from the face's exact colour. A colour that is neither palette entry 4
  // nor entry 2 reads as "dim", so tinting a face in another way changes what the dump says.
  if (color == view.ShopItemsColors[4])
    return "selected";
  return color == view.ShopItemsColors[2] ? "available" : "dim";
}

// Gives an empty string for an index outside the list or an empty slot, so the dump can ask for a
// row's text without checking first.
std::string TextOf(const std::vector<Text*>& texts, int index) {
  return index >= 0 && index < static_cast<int>(texts.size()) && texts[index] ? texts[index]->text() : "";
}

// Looks at the image's own switch and not at its parents', so an icon counts as showing while the
// shop panel is closed.
bool Showing(const std::vector<Image*>& images, int index) {
  return index >= 0 && index < static_cast<int>(images.size()) && images[index] &&
         images[index]->gameObject().activeSelf();
}

// Prices, levels and names come from the widgets, not from the shop's rules, so the dump reports
// what the rows display. Without a ShopView the result is an empty object.
nlohmann::json ShopDump(const GameManager& game) {
  const ShopView* found = game.gameObject().GetComponent<ShopView>();
  if (!found)
    return nlohmann::json::object();
  const ShopView& view = *found;
  const Shop& shop = game.shop();
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i) {
    nlohmann::json row = {{"index", i},
                          {"state", RowState(view, view.ShopItemBackgrounds, i)},
                          {"level", TextOf(view.ShopLevelTexts, i)},
                          {"price", TextOf(view.ShopCostsTexts, i)}};
    // The text lists leave out the rows that lack the part, so their indices are shifted:
    // production starts at row 1, names and icons at row 2. Row 5 therefore reads production entry
    // 4 and name entry 3.
    if (i >= 1)
      row["production"] = TextOf(view.ShopTpsTexts, i - 1);
    if (i >= 2) {
      row["name"] = TextOf(view.ShopNamesTexts, i - 2);
      row["icon"] = Showing(view.ShopIcons, i - 2);
    }
    items.push_back(std::move(row));
  }
  nlohmann::json skins = nlohmann::json::array();
  for (int j = 0; j < GameManager::SHOP_SKIN_COUNT; ++j) {
    nlohmann::json row = {{"index", j}, {"state", RowState(view, view.ShopSkinsItemBackgrounds, j)}};
    // The first three skins have no name, price, icon or marker in these lists, so skin 7 is entry
    // 4.
    if (j >= 3) {
      const int p = j - 3;
      row["name"] = TextOf(view.ShopSkinsNamesTexts, p);
      row["price"] = TextOf(view.ShopSkinsCostsTexts, p);
      row["icon"] = Showing(view.ShopSkinsIcons, p);
      const Image* marker =
          p < static_cast<int>(view.SkinArrowOrLockImages.size()) ? view.SkinArrowOrLockImages[p] : nullptr;
      // "lock" is also the answer when the marker is missing, not just when it carries the lock
      // sprite.
      row["marker"] = marker && marker->sprite == view.ArrowOrLockSprites[0] ? "arrow" : "lock";
    }
    skins.push_back(std::move(row));
  }
  // Either the material or its texture may be absent; rollTexture is then an empty string.
  const Material* roll = game.ToiletPaperMaterial.get();
  return {
      {"open", game.TheShop && game.TheShop->activeSelf()},
      {"upgradesTab", game.currentShopUpgradesActive},
      {"badge", view.BadgeShown()},
      {"items", std::move(items)},
      {"skins", std::move(skins)},
      {"lastItemBuyed", shop.lastItemBuyed()},
      {"lastUpgradeBuyed", shop.lastUpgradeBuyed()},
      {"nextNeededPapersForBuySomething", shop.nextNeededPapersForBuySomething().ToString()},
      {"paperPerPlayerClick", game.paperPerPlayerClick.ToString()},
      {"increaseTextString", game.increaseTextString},
      {"handClickerCount", game.handClickerCount.ToString()},
      {"purchases", shop.shopPurchases()},
      {"refusals", shop.shopRefusals()},
      {"activeSkins",
       {{"currentActiveColorIndex", shop.currentActiveColorIndex()},
        {"nextActiveColorIndex", shop.nextActiveColorIndex()},
        {"backgroundObjectsTextureIndex", shop.backgroundObjectsTextureIndex()},
        {"rollTexture", roll && roll->mainTexture() ? roll->mainTexture()->name : ""}}},
  };
}

// Accepts null, so callers can ask about a label before knowing that it was built. It tests the
// label's own switch, as the booster button's labels are swapped by switching them one by one.
bool ShownText(const Text* text) {
  return text && text->gameObject().activeSelf();
}

nlohmann::json DropDump(const X3Drop* drop) {
  // A drop that was not built becomes a JSON null, which a script can tell from a drop that exists
  // but is inactive.
  if (!drop)
    return nullptr;
  const GameObject& object = drop->gameObject();
  // AmountText needs its check because BuildDrops gives one to the snack drop but not to the x3
  // drop.
  return {{"active", object.activeSelf()},
          {"amount", drop->amount.ToString()},
          {"amountText", drop->AmountText ? drop->AmountText->text() : ""},
          {"x", object.rect.anchoredPosition.x},
          {"y", object.rect.anchoredPosition.y},
          {"speed", drop->mSpeedDown}};
}

nlohmann::json BoosterDump(const GameManager& game) {
  // The two labels sit at the same place on the button. The dump's "label" takes the active one
  // when it is switched on, else the idle one, else stays empty.
  const Text* idle = game.BoosterMultiplicatorText;
  const Text* active = game.BoosterFinalMultiplicatorText;
  return {
      {"handClickerCount", game.handClickerCount.ToString()},
      {"handsPlaced", game.handBoosters.size()},
      {"ring", game.lastHandBoosterLayer},
      {"handTaps", game.handTaps},
      {"boosterPaperRollsToAdd", game.boosterPaperRollsToAdd.ToString()},
      {"additionalBoostersPerSecond", game.additionalBoostersPerSecond.ToString()},
      {"adMultiplicator", game.boosters().adMultiplicator().ToString()},
      {"adTimer", game.boosters().adTimer()},
      {"timerText", ShownText(game.BoosterTimerText) ? game.BoosterTimerText->text() : ""},
      {"label", ShownText(active) ? active->text() : (ShownText(idle) ? idle->text() : "")},
      {"videoSign", game.BoosterAdImage && game.BoosterAdImage->gameObject().activeSelf()},
      {"nextDropTimer", game.boosters().nextDropTimer()},
      {"dropSpecialItem", game.boosters().dropSpecialItem()},
      {"dropEvents", game.boosters().dropEvents()},
      {"x3DropsShown", game.boosters().x3DropsShown()},
      {"snackDropsShown", game.boosters().snackDropsShown()},
      {"x3Drop", DropDump(game.TheX3Drop)},
      {"snackDrop", DropDump(game.TheSnackDrop)},
  };
}

// Over everything as the scene starts: white when the intro handed over at its white end (the controller
// colours it), so that the intro fades into the game; otherwise transparent, and gone at once.
void BuildSplashCover(GameObject& canvas, GameManager& game) {
  Image& cover = ui::Panel(canvas, "SplashImage", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize,
                           Color::white.WithAlpha(0.0f));
  // The cover spans the whole canvas in front of everything, so taking touches would block the
  // game for as long as it is there.
  cover.raycastTarget = false;
  cover.gameObject().AddComponent<CoverFade>();
  game.SplashImage = &cover.gameObject();
}

void AddDumpContributor(Engine& engine) {
  auto* dump = engine.GetService<DumpRegistry>();
  // The registry is there just under the headless driver; elsewhere nothing is registered and the
  // dump code never runs.
  if (!dump)
    return;
  // Registered once but run in whatever scene is loaded, so it captures the engine and fetches
  // GameManager::Instance at each call. Capturing the game would leave a dangling pointer after a
  // reload. With no GameManager it adds nothing.
  dump->Add([&engine](nlohmann::json& out) {
    const GameManager* game = GameManager::Instance;
    if (!game)
      return;
    if (const auto* notice = engine.GetService<StartupNotice>(); notice && !notice->text.empty()) {
      // Here the whole hierarchy counts: the strip is what gets switched off, and the text inside
      // it keeps its own switch on.
      const bool shown = game->NoticeText && game->NoticeText->gameObject().activeInHierarchy();
      out["notice"] = {{"text", notice->text}, {"keptAt", notice->keptAt}, {"shown", shown}};
    }
    if (game->SaveFailedNotice && game->SaveFailedText) {
      out["saveFailed"] = {{"shown", game->SaveFailedNotice->activeInHierarchy()},
                           {"text", game->SaveFailedText->text()}};
    }
    // traffic() may be null, and its counters are then given as 0, so these fields are present in
    // every dump that has a game.
    out["game"] = {
        {"initialized", game->initialized},
        {"totalToiletPaperCount", game->totalToiletPaperCount.ToString()},
        {"overallToiletPaperCount", game->overallToiletPaperCount.ToString()},
        {"currentPaperPerSecond", game->currentPaperPerSecond.ToString()},
        {"pointerDownCount", game->pointerDownCount},
        {"buttonPressed", game->buttonPressed},
        {"gdprStep", game->gdprStep},
        {"overallPlayTime", game->overallPlayTime},
        {"overallPlaytime2", game->overallPlaytime2},
        {"balanceRequestsPosted", game->traffic() ? game->traffic()->balanceRequestsPosted() : 0},
        {"gameStateUploadsPosted", game->traffic() ? game->traffic()->gameStateUploadsPosted() : 0},
        {"gameStateUploadsRefused", game->traffic() ? game->traffic()->gameStateUploadsRefused() : 0},
        {"lastExportFile", game->lastExportFile.filename().string()},
        {"saveTransferMessage", game->SaveTransferMessage ? game->SaveTransferMessage->text() : ""},
        {"importPending", game->pendingImport != nullptr},
    };
    // Created before the checks, so "pools" is an object even when no pool exists.
    out["pools"] = nlohmann::json::object();
    if (const IncreaseScoreTextPool* texts = game->TheIncreaseScoretextPool) {
      out["pools"]["increaseScoreTexts"] = texts->currentPoolSize;
      out["pools"]["increaseScoreTextsBusy"] = texts->BusyCount();
    }
    if (const PopOutEffectPool* feathers = game->ThePopoutEffectPool) {
      out["pools"]["popOutEffects"] = feathers->currentPoolSize;
      out["pools"]["popOutEffectsBusy"] = feathers->BusyCount();
    }
    if (const ToiletPaperPool* rolls = game->TheToiletPaperPoolBackground) {
      out["pools"]["toiletPapers"] = rolls->currentPoolSize;
      out["pools"]["toiletPapersBusy"] = rolls->BusyCount();
      const auto golden = std::count_if(
          rolls->pooledObjects.begin(), rolls->pooledObjects.end(), [game](const ToiletPaper* roll) {
            // Both tests are needed: the colour marks a roll as golden, and the switch leaves out
            // idle rolls in the pool that may still carry that colour.
            return roll->gameObject().activeSelf() && roll->color == game->GoldenTPColor;
          });
      out["pools"]["goldenToiletPapersBusy"] = golden;
    }
    out["shop"] = ShopDump(*game);
    out["boosters"] = BoosterDump(*game);
    // "stored" is left out altogether until the secure store is initialized.
    if (const SecureStore* store = engine.GetService<SecureStore>(); store && store->IsInitialized()) {
      // What the store holds, as it holds it: the game itself reads these through their ranges.
      nlohmann::json keys = nlohmann::json::object();
      for (const char* key :
           {keys::Initialized, keys::TotalPaperCount, keys::OverallPaperCount, keys::Overall_Playtime,
            keys::Country_Code, keys::UniquePlayerID, keys::Last_Running_Version, keys::Session_Count,
            keys::GDPR_ADS_ACCEPTED, keys::GDPR_ANALYTICS_ACCEPTED, keys::SOUNDS_ENABLED,
            keys::HAPTIC_ENABLED, keys::Flag_Index, keys::Balance, keys::Active_Background_Index,
            keys::Active_ToiletPaper_Index, keys::Active_BackgroundObjects_Index, keys::Ad_Timer,
            keys::Ad_Multiplicator}) {
        // A key that is absent is left out, while one that is present but yields no value appears
        // as an empty string, so the two cases can be told apart.
        if (store->HasKey(key))
          keys[key] = store->OpenStored(key).value_or("");
      }
      if (const PlainStore* plain = engine.GetService<PlainStore>()) {
        // The player's name is kept in the plain store and has a default, so it appears even when
        // nothing was saved.
        keys[keys::PlayerName] = plain->GetString(keys::PlayerName, "Player");
      }
      for (int i = 0; i < GameManager::SHOP_ITEM_COUNT; ++i) {
        if (const std::string key = keys::ItemLevel(i); store->HasKey(key))
          keys[key] = store->OpenStored(key).value_or("");
      }
      for (int j = 0; j < GameManager::SHOP_SKIN_COUNT; ++j) {
        if (const std::string key = keys::SkinUnlocked(j); store->HasKey(key))
          keys[key] = store->OpenStored(key).value_or("");
      }
      out["stored"] = std::move(keys);
    }
  });
}

}  // namespace

void BuildGameScene(Scene& scene, Engine& engine) {
  // Folders registered as a service win over a search of the machine. The value is copied, so both
  // cases end in the same local.
  const GameAssets* found = engine.GetService<GameAssets>();
  const GameAssets assets = found ? *found : GameAssets::Find();

  GameObject& controller = scene.CreateRoot("GameManager");
  // The requests to the server, found by the controller on its own object.
  controller.AddComponent<ServerTraffic>();
  GameManager& game = controller.AddComponent<GameManager>();
  ShopViewOf(game);
  // The x2 and x3 earnings multipliers, and the gains made under them.
  game.BoosterMultiplicatorColors = {Color::FromHex("#FFB020"), Color::FromHex("#E0409A")};

  // Comes after the multiplier colours are set; BuildBoosters reads both of them for its label and
  // the x3 card.
  BuildBackgrounds(scene, game);
  GameObject& world = BuildWorld(scene, game);

  // The order of the calls below is the layering: main screen, boosters and score texts first,
  // then the blur over them, then the screens and popups that must stay sharp in front of it.
  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.rect.size = kCanvasReferenceSize;
  canvas.AddComponent<UiEvents>();
  BuildMainScreen(canvas, game);
  BuildLiveRank(canvas, game);
  BuildBoosters(scene, canvas, game);
  BuildEffectPools(scene, canvas, world, game);
  BuildBlur(canvas, game);
  BuildLeaderboardScreen(canvas, game);
  BuildOfflineEarningPopup(canvas, game);
  BuildRewardVideoParts(controller, canvas, game);
  BuildShopScreen(canvas, game);
  BuildSettingsScreen(canvas, game, assets.flags);
  BuildImportPopup(canvas, game);
  BuildCreditsPopup(canvas, game);
  BuildOrderOfNumberPopup(canvas, game);
  BuildRequireUpdatePopup(canvas, game);
  BuildConsentPopup(canvas, game);
  BuildQuitPopup(canvas, game);
  // Last, so that it shows over the blur and the consent popup of the new game that follows it.
  BuildStartupNotice(canvas, game, engine.GetService<StartupNotice>());
  BuildSaveFailedNotice(canvas, game);
  BuildSplashCover(canvas, game);

  // Has to come after every builder, since it wires just the buttons that exist by now and leaves
  // alone those that already have a listener.
  WireMainButtons(canvas, game);
}

void RegisterGameScene(Engine& engine) {
  // A second call does nothing. Without this check the dump contributors would be added again and
  // run twice per dump.
  if (engine.sceneManager().IsRegistered(kGameSceneBuildIndex))
    return;
  engine.sceneManager().Register(kGameSceneBuildIndex, "game", BuildGameScene);
  AddDumpContributor(engine);
  AddLeaderboardDump(engine);
}

void InstallGameScene(Engine& engine) {
  RegisterGameScene(engine);
  // The partner-event reset goes back through the splash scene.
  RegisterSplashScene(engine);
  // Both scenes are registered before the game scene is loaded, so that the way back to the splash
  // scene exists from the start.
  engine.sceneManager().LoadScene(kGameSceneBuildIndex);
}

namespace {

// Walks the tree depth first, parent before children. It does not test whether objects are active,
// so buttons in popups that start hidden are visited too.
template <class Visit>
void ForEachButton(GameObject& root, const Visit& visit) {
  if (auto* button = root.GetComponent<Button>())
    visit(*button);
  for (std::size_t i = 0; i < root.childCount(); ++i)
    ForEachButton(root.child(i), visit);
}

}  // namespace

void WireMainButtons(GameObject& root, GameManager& game) {
  ForEachButton(root, [&game](Button& button) {
    if (!button.onClick.empty())
      return;  // already wired by its screen (settings, update-now)
    // The name is turned into an action once, while the scene is built, and the listener carries
    // the action. Renaming a button afterwards does not change what it does.
    const MainButton action = RequireMainButton(button.name());
    // Holds the game by reference, so the GameManager must live as long as the buttons can be
    // pressed.
    button.AddListener([&game, action](const std::string&) { game.OnButtonPressed(action); });
  });
}

// Has to run on the settings screen before WireMainButtons reaches it: that pass looks up every
// unwired button as a main action, and the settings' own names belong to a different set.
void WireSettingsButtons(GameObject& root, GameManager& game) {
  ForEachButton(root, [&game](Button& button) {
    // Makes a repeated call harmless: a button gets one listener from here, not two, so a press is
    // not handled twice.
    if (!button.onClick.empty())
      return;
    // Left without a listener on purpose, which is what lets WireMainButtons pick it up later.
    if (FindMainButton(button.name()))
      return;  // the screen's exit goes to the main dispatcher
    const SettingsButton action = RequireSettingsButton(button.name());
    button.AddListener([&game, action](const std::string&) { game.OnSettingsButtonPressed(action); });
  });
}

}  // namespace quenvale
