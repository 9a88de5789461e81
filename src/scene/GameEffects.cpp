// The pools of the effects of taps and rewards, with their templates: the floating score texts on the
// canvas over the roll, the feathers and the small falling rolls in the world.

#include "core/GameManager.h"
#include "effects/IncreaseScoreTextPool.h"
#include "effects/PopOutEffectPool.h"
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
  GameObject& featherTemplate = templates.CreateChild("PopOutEffect");
  featherTemplate.SetActive(false);
  featherTemplate.CreateChild("Feather");
  featherTemplate.AddComponent<PopOutEffect>();
  auto& feathers = world.CreateChild("PopOutEffectPool").AddComponent<PopOutEffectPool>();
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
  game.TheToiletPaperPoolBackground = &rolls;
}

}  // namespace quenvale
