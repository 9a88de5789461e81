// The pools of the effects of taps and rewards, with their templates: the floating score texts on the
// canvas over the roll, the feathers and the small falling rolls in the world.

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
#include "effects/RotationEffect.h"
#include "effects/ToiletPaperPool.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"

namespace quenvale {
namespace {

constexpr int kScoreTextStartSize = 20;
constexpr int kFeatherStartSize = 20;
constexpr int kRollStartSize = 30;
// Feathers fly in a plane between the camera and the roll, so they pop out in front of it; the small rolls
// fall in the plane at depth 10 behind it.
constexpr float kFeatherPlaneZ = -3.0f;
// The picture sizes in pixels and the pixels per world unit that give each its size on screen.
constexpr glm::vec2 kRollPicture{128.0f, 128.0f};
constexpr float kRollPixelsPerUnit = 150.0f;
constexpr glm::vec2 kArtFeatherPicture{64.0f, 128.0f};
constexpr glm::vec2 kCurledFeatherPicture{88.0f, 128.0f};
constexpr float kBackgroundFeatherPixelsPerUnit = 110.0f;
constexpr float kPopOutFeatherPixelsPerUnit = 210.0f;
// A popped feather also turns about its quill, so it rocks edge-on as it drifts: about half a turn in its
// flight of under a second, slow enough to read as a feather and not as a propeller.
constexpr int kFeatherFlutterSpeed = 160;  // degrees per second

// A floating score text: the object that is placed, its child that rises and scales, the tick it plays.
// Idle texts are fully transparent.
GameObject& BuildScoreTextTemplate(GameObject& holder) {
  GameObject& text = ui::Box(holder, "IncreaseScoreText", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 120.0f});
  text.AddComponent<IncreaseScoreText>();
  AudioSource& tick = text.AddComponent<AudioSource>();
  tick.clip = "pop";
  tick.volume = 0.5f;
  Text& label = ui::Label(text, "ScoreText", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 120.0f}, "", 56.0f,
                          Color::white.WithAlpha(0.0f), TextAnchor::MiddleCenter, true);
  // White amounts over the white roll and the cream background need a dark edge to be read.
  label.shadowColor = ui::Palette::kInk.WithAlpha(0.55f);
  label.shadowOffset = {3.0f, -3.0f};
  return text;
}

}  // namespace

void BuildEffectPools(Scene& scene, GameObject& canvas, GameObject& world, GameManager& game) {
  // The templates are copied, never shown: they wait under an inactive holder.
  GameObject& templates = scene.CreateRoot("EffectTemplates");
  templates.SetActive(false);

  // Texts rise from around the roll's centre, in front of the main screen and behind every screen.
  GameObject& textTemplate = BuildScoreTextTemplate(templates);
  glm::vec2 rollOnCanvas = kCanvasReferenceSize * 0.5f;
  if (game.MainCamera && game.ToiletPaperModel)
    rollOnCanvas = game.MainCamera->WorldToCanvasPoint(game.ToiletPaperModel->WorldPosition());
  GameObject& textNode = ui::Box(canvas, "IncreaseScoreTextPool", {0.5f, 0.5f},
                                 rollOnCanvas - kCanvasReferenceSize * 0.5f, {0.0f, 0.0f});
  auto& texts = textNode.AddComponent<IncreaseScoreTextPool>();
  texts.Template = &textTemplate;
  texts.StartSize = kScoreTextStartSize;
  texts.willGrow = true;
  game.TheIncreaseScoretextPool = &texts;

  // Feathers and rolls are placed in world units: their pools sit at the world origin with unit scale.
  // A feather starts transparent and fades in; its child is the part that spins.
  GameObject& featherTemplate = templates.CreateChild("PopOutEffect");
  featherTemplate.SetActive(false);
  GameObject& featherChild = featherTemplate.CreateChild("Feather");
  SpriteRenderer& feather = featherChild.AddComponent<SpriteRenderer>(MakeSprite(
      sprite_names::Art(ProceduralArt::kFeather), kArtFeatherPicture, kPopOutFeatherPixelsPerUnit));
  feather.color = Color::FromHex("#FFFDF6").WithAlpha(0.0f);
  // The flutter is on the child the pop-out spins and resets at every Init, never on the feather itself,
  // whose own rotation would turn its drift.
  featherChild.AddComponent<RotationEffect>().Speed = kFeatherFlutterSpeed;
  featherTemplate.AddComponent<PopOutEffect>();
  GameObject& featherNode = world.CreateChild("PopOutEffectPool");
  featherNode.transform.localPosition = {0.0f, 0.0f, kFeatherPlaneZ};
  auto& feathers = featherNode.AddComponent<PopOutEffectPool>();
  feathers.Template = &featherTemplate;
  feathers.StartSize = kFeatherStartSize;
  feathers.willGrow = true;
  game.ThePopoutEffectPool = &feathers;

  GameObject& rollTemplate = templates.CreateChild("ToiletPaper");
  rollTemplate.SetActive(false);
  rollTemplate.AddComponent<SpriteRenderer>();
  rollTemplate.AddComponent<ToiletPaper>();
  auto& rolls = world.CreateChild("ToiletPaperPool").AddComponent<ToiletPaperPool>();
  rolls.Template = &rollTemplate;
  rolls.StartSize = kRollStartSize;
  rolls.willGrow = true;
  // [0] the small roll; [1] and [2] the two feathers of the feather skin.
  rolls.Sprites = {MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), kRollPicture, kRollPixelsPerUnit),
                   MakeSprite(sprite_names::Art(ProceduralArt::kFeather), kArtFeatherPicture,
                              kBackgroundFeatherPixelsPerUnit),
                   MakeSprite(sprite_names::Art(ProceduralArt::kFeatherCurled), kCurledFeatherPicture,
                              kBackgroundFeatherPixelsPerUnit)};
  game.GoldenTPColor = Color::FromHex("#F2B933");
  rolls.TheShop = &game.shop();
  game.TheToiletPaperPoolBackground = &rolls;
}

}  // namespace quenvale
