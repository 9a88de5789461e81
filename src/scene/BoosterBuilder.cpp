// The helper hands' pivot and template, the booster button and the two drops.

#include <cmath>

#include "core/GameManager.h"
#include "economy/HandBooster.h"
#include "economy/X3Drop.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"

namespace quenvale {
namespace {

using ui::Palette;

// The hands stand in front of the roll's face so their taps show over it.
constexpr float kHandPlaneZ = -2.6f;
// Canvas units per unit of the hands' plane: ring 1 (radius 67.75) just clears the roll's side.
constexpr float kHandPlaneCanvasScale = 6.3f;
// A hand's height in units of the hands' plane.
constexpr float kHandHeight = 22.0f;

// World units one canvas unit covers at a depth from a camera, on the reference 9:16 screen.
float WorldPerCanvasUnit(const Camera& camera, float depth) {
  return 2.0f * depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / kCanvasReferenceSize.y;
}

void BuildHands(Scene& scene, GameManager& game) {
  GameObject* pivot = game.HandBoosterPivotTransform;
  if (!pivot || !game.MainCamera)
    return;
  glm::vec3& position = pivot->transform.localPosition;
  position.z = kHandPlaneZ;
  const float depth = position.z - game.MainCamera->gameObject().transform.localPosition.z;
  pivot->transform.localScale =
      glm::vec3(kHandPlaneCanvasScale * WorldPerCanvasUnit(*game.MainCamera, depth));

  GameObject& templates = scene.CreateRoot("BoosterTemplates");
  templates.SetActive(false);
  GameObject& hand = templates.CreateChild("HandBooster");
  hand.AddComponent<HandBooster>();
  GameObject& tapping = hand.CreateChild("Hand");
  // Fingers toward the roll: the hand's local up axis points at the pivot.
  tapping.AddComponent<SpriteRenderer>(
      MakeSprite(ui::IconSprite("hand")->name, {512.0f, 512.0f}, 512.0f / kHandHeight));
  game.HandBoosterTemplate = &hand;
}

Text& BadgeLabel(GameObject& parent, std::string name, glm::vec2 position, std::string text, float size,
                 Color color) {
  Text& label = ui::Label(parent, std::move(name), {0.5f, 0.5f}, position, {220.0f, size * 1.3f},
                          std::move(text), size, color, TextAnchor::MiddleCenter, true);
  label.shadowColor = Palette::kInk.WithAlpha(0.45f);
  label.shadowOffset = {2.0f, -2.0f};
  return label;
}

// Why a video button cannot be used now, under it, white with a dark shadow that reads over every
// background.
Text& UnavailableLabel(GameObject& parent, std::string name, float y) {
  Text& label = BadgeLabel(parent, std::move(name), {0.0f, y}, "", 34.0f, Color::white);
  label.gameObject().rect.size.x = 300.0f;
  label.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.8f);
  label.gameObject().SetActive(false);
  return label;
}

Image& VideoSign(GameObject& parent, glm::vec2 position, float size) {
  Image& sign = ui::Panel(parent, "VideoAdImage", {0.5f, 0.5f}, position, {size, size}, Color::white,
                          ui::IconSprite("play-button"));
  sign.raycastTarget = false;
  return sign;
}

void BuildBoosterButton(GameObject& canvas, GameManager& game) {
  Image& face = ui::Panel(canvas, "BOOSTER_1", {0.0f, 1.0f}, {120.0f, -175.0f}, {190.0f, 190.0f},
                          Palette::kAccent, ui::RoundedSprite());
  GameObject& button = face.gameObject();
  button.AddComponent<Button>();
  game.BoosterMultiplicatorText =
      &BadgeLabel(button, "BoosterMultiplicatorText", {0.0f, 28.0f}, "x2", 84.0f, Palette::kAccentInk);
  Image& sign = VideoSign(button, {0.0f, -55.0f}, 62.0f);
  sign.gameObject().SetName("BoosterAdImage");
  game.BoosterAdImage = &sign;

  Text& active = BadgeLabel(button, "BoosterFinalMultiplicatorText", {0.0f, 28.0f}, "x2", 84.0f,
                            game.BoosterMultiplicatorColors[0]);
  active.gameObject().SetActive(false);
  game.BoosterFinalMultiplicatorText = &active;
  Text& timer = BadgeLabel(button, "BoosterTimerText", {0.0f, -55.0f}, "05:00", 44.0f, Palette::kAccentInk);
  timer.gameObject().SetActive(false);
  game.BoosterTimerText = &timer;
  game.BoosterUnavailableText = &UnavailableLabel(button, "BoosterUnavailableText", -125.0f);
}

// The notice a refused video press shows, over the bottom of the main screen.
void BuildVideoRefusedNotice(GameObject& canvas, GameManager& game) {
  Image& panel = ui::Panel(canvas, "VideoRefusedNotice", {0.5f, 0.0f}, {0.0f, 430.0f}, {900.0f, 100.0f},
                           Palette::kInk.WithAlpha(0.85f), ui::RoundedSprite());
  panel.raycastTarget = false;
  game.VideoRefusedText =
      &ui::Label(panel.gameObject(), "VideoRefusedText", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 90.0f}, "",
                 40.0f, Color::white, TextAnchor::MiddleCenter, true);
  panel.gameObject().SetActive(false);
  game.VideoRefusedNotice = &panel.gameObject();
}

X3Drop& BuildDrop(GameObject& canvas, const GameManager& game, std::string name, std::string pressName,
                  Color face) {
  Image& panel = ui::Panel(canvas, std::move(name), {0.0f, 0.0f}, {0.0f, 0.0f}, {210.0f, 230.0f}, face,
                           ui::RoundedSprite());
  GameObject& object = panel.gameObject();
  object.AddComponent<Button>().SetName(std::move(pressName));
  X3Drop& drop = object.AddComponent<X3Drop>();
  drop.VideoAdImage = &VideoSign(object, {0.0f, -72.0f}, 60.0f);
  drop.MainCamera = game.MainCamera;
  drop.RollPivot = game.HandBoosterPivotTransform;
  object.SetActive(false);
  return drop;
}

void BuildDrops(GameObject& canvas, GameManager& game) {
  X3Drop& x3 = BuildDrop(canvas, game, "TheX3Drop", "BOOSTER_2", game.BoosterMultiplicatorColors[1]);
  BadgeLabel(x3.gameObject(), "Label", {0.0f, 25.0f}, "x3", 96.0f, Color::white);
  game.TheX3Drop = &x3;
  game.DropUnavailableTexts[0] = &UnavailableLabel(x3.gameObject(), "DropUnavailableText", -145.0f);

  // A coloured card like the x3 drop's: the video sign is white while a video is available, so a light
  // card would hide it.
  X3Drop& snack = BuildDrop(canvas, game, "TheSnackDrop", "BOOSTER_3", Palette::kAccent);
  Image& box = ui::Panel(snack.gameObject(), "Package", {0.5f, 0.5f}, {0.0f, 45.0f}, {96.0f, 96.0f},
                         Palette::kAccentInk, ui::IconSprite("cardboard-box-closed"));
  box.raycastTarget = false;
  snack.AmountText =
      &BadgeLabel(snack.gameObject(), "AmountText", {0.0f, -18.0f}, "", 40.0f, Palette::kAccentInk);
  game.TheSnackDrop = &snack;
  game.DropUnavailableTexts[1] = &UnavailableLabel(snack.gameObject(), "DropUnavailableText", -145.0f);
}

}  // namespace

void BuildBoosters(Scene& scene, GameObject& canvas, GameManager& game) {
  BuildHands(scene, game);
  BuildBoosterButton(canvas, game);
  BuildDrops(canvas, game);
  BuildVideoRefusedNotice(canvas, game);
}

}  // namespace quenvale
