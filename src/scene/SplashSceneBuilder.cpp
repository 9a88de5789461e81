/*
 * Assembles the intro scene and puts it under the engine's control. The builder makes three roots,
 * namely the video, a hidden canvas holding the logo, and an object with the SplashScene
 * component, and then hands the first two to that component, which drives them from its own
 * updates. Registration pairs the builder with its build index and adds a section to the state
 * dump, which looks the scene up afresh on each call because the splash unloads itself after the
 * hand-over.
 */
#include "scene/SplashSceneBuilder.h"

#include <nlohmann/json.hpp>

#include "art/IntroAnimation.h"
#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "platform/render/BackgroundLayer.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/DumpRegistry.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "screens/SplashScene.h"

namespace quenvale {
namespace {

// SplashScene loads the game by its own copy of this index, so a renumbering on one side alone has
// to stop the build.
static_assert(SplashScene::kGameSceneBuildIndex == kGameSceneBuildIndex);

using ui::Palette;

// The logo: the roll on a soft plate with the studio's name under it.
GameObject& BuildLogo(GameObject& canvas) {
  // The children below are anchored to the plate's centre, so their positions are offsets from it
  // and the logo moves as one piece with the plate.
  Image& plate = ui::Panel(canvas, "Vostrel", {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 520.0f},
                           Color::white.WithAlpha(0.92f), ui::RoundedSprite());
  plate.raycastTarget = false;
  GameObject& logo = plate.gameObject();
  Image& roll = ui::Panel(logo, "Roll", {0.5f, 0.5f}, {0.0f, 90.0f}, {230.0f, 230.0f}, Color::white,
                          MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), {256.0f, 256.0f}));
  roll.raycastTarget = false;
  ui::Label(logo, "Name", {0.5f, 0.5f}, {0.0f, -90.0f}, {720.0f, 150.0f}, "Quenvale", 132.0f, Palette::kInk,
            TextAnchor::MiddleCenter, true);
  ui::Label(logo, "Games", {0.5f, 0.5f}, {0.0f, -185.0f}, {720.0f, 60.0f}, "g a m e s", 40.0f,
            Palette::kAccent, TextAnchor::MiddleCenter, true);
  return logo;
}

// Does nothing without a DumpRegistry, so that service must exist before the scene is registered.
// The callback keeps a reference to the engine, which must outlive it.
void AddDumpContributor(Engine& engine) {
  auto* dump = engine.GetService<DumpRegistry>();
  if (!dump)
    return;
  dump->Add([&engine](nlohmann::json& out) {
    nlohmann::json scenes = nlohmann::json::array();
    for (const auto& scene : engine.sceneManager().scenes()) {
      if (scene->isLoaded())
        scenes.push_back(scene->name());
    }
    out["scenes"] = std::move(scenes);
    const Scene* scene = engine.sceneManager().GetSceneByBuildIndex(SplashScene::kSplashSceneBuildIndex);
    const GameObject* root = scene ? scene->FindRoot("SplashScene") : nullptr;
    const SplashScene* splash = root ? root->GetComponent<SplashScene>() : nullptr;
    const GameProcess* process = engine.GetService<GameProcess>();
    // Once the splash scene is gone, "scenes" is still written but the "splash" section is left
    // out.
    if (!splash)
      return;
    const VideoPlayer* video = splash->TheVideoPlayer;
    const GameObject* logo = splash->Vostrel.get();
    out["splash"] = {
        {"videoTime", video ? video->time() : 0.0},
        {"volume", video ? video->GetDirectAudioVolume(0) : 0.0f},
        {"skipped", splash->skipped},
        {"selfSkipped", splash->selfSkipped},
        {"sceneChanged", splash->sceneChanged},
        {"noSound", splash->noSound},
        {"logo", logo && logo->activeInHierarchy()},
        {"untilWhite", process && process->UntilWhite},
    };
  });
}

}  // namespace

void BuildSplashScene(Scene& scene, Engine&) {
  // Drawn behind the world: once the game scene runs on top, its background covers what is left of the
  // intro until the splash scene goes.
  GameObject& intro = scene.CreateRoot("Intro");
  intro.rect.size = kCanvasReferenceSize;
  intro.AddComponent<BackgroundLayer>();
  VideoPlayer& video = intro.AddComponent<VideoPlayer>();
  video.clip = IntroAnimation::kClip;
  video.length = IntroAnimation::kLength;
  // The clip is also its single audio track, index 0, which is the track SplashScene mutes or
  // fades.
  video.audioTracks = {IntroAnimation::kClip};

  GameObject& canvas = scene.CreateRoot("TheCanvas");
  canvas.rect.size = kCanvasReferenceSize;
  canvas.AddComponent<BackgroundLayer>();
  GameObject& logo = BuildLogo(canvas);
  // SplashScene enables the canvas first and the logo after a further delay. It takes an active
  // logo as already shown, so leaving this one on would keep the canvas from being scheduled.
  logo.SetActive(false);
  canvas.SetActive(false);

  // The dump finds this root by its name, so the two strings must stay equal.
  GameObject& root = scene.CreateRoot("SplashScene");
  SplashScene& splash = root.AddComponent<SplashScene>();
  splash.TheVideoPlayer = &video;
  splash.Vostrel = WeakRef<GameObject>(&logo);
  splash.TheCanvas = WeakRef<GameObject>(&canvas);
}

void RegisterSplashScene(Engine& engine) {
  // A second call stops here, which also keeps the dump callback from being added twice.
  if (engine.sceneManager().IsRegistered(SplashScene::kSplashSceneBuildIndex))
    return;
  engine.sceneManager().Register(SplashScene::kSplashSceneBuildIndex, "splash", BuildSplashScene);
  AddDumpContributor(engine);
}

void InstallSplashScene(Engine& engine) {
  // The game scene is registered before the splash loads, since the splash later asks for it by
  // build index.
  RegisterGameScene(engine);
  RegisterSplashScene(engine);
  engine.sceneManager().LoadScene(SplashScene::kSplashSceneBuildIndex);
}

}  // namespace quenvale
