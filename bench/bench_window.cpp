// One frame of the desktop window (events, the engine's step, drawing, presenting) on SDL's software
// renderer at 540x960, the way a player without a graphics card meets it: the main screen left alone, the
// shop open over it, and a busy scene (hands circling the roll, rolls falling behind it, a tap at the cap
// every frame with every pooled text in flight, a running booster's countdown, 200-digit amounts).
//
// Each case runs twice: "cached" is the window as it ships (layers that did not change are kept in
// textures), "full" draws everything anew every frame, as the window did before.
//
// SDL_VIDEODRIVER defaults to "offscreen" here; with SDL_RENDER_DRIVER=opengl (or opengles2) the same
// frames run on that renderer, where the machine has one.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlSceneRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHands = 432;
constexpr int kFallingRolls = 251;

// Hands in rings of 36 around the roll, each pushing in and out on its own phase, the whole ring turning.
class CirclingHands : public ComponentBase<CirclingHands> {
 public:
  void Update() override {
    time_ += engine().time().deltaTime;
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
      GameObject& hand = gameObject().child(i);
      const int ring = static_cast<int>(i) / 36;
      const float angle = glm::radians(10.0f * static_cast<float>(i % 36) - 4.0f * ring) + time_ * 0.3f;
      const float push = 0.15f * std::sin(time_ * 6.28f + static_cast<float>(i));
      const float radius = (60.0f + 8.0f * ring - 0.25f * ring * ring) / 30.0f + push;
      hand.transform.localPosition = {radius * std::sin(angle), radius * std::cos(angle), -2.0f};
      hand.transform.localRotation = glm::angleAxis(-angle, glm::vec3(0.0f, 0.0f, 1.0f));
    }
  }

 private:
  float time_ = 0.0f;
};

// Small rolls falling behind the big one and spinning, wrapping round to the top.
class FallingRolls : public ComponentBase<FallingRolls> {
 public:
  void Update() override {
    const float dt = engine().time().deltaTime;
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
      GameObject& roll = gameObject().child(i);
      glm::vec3 p = roll.transform.localPosition;
      p.y -= dt * (2.0f + static_cast<float>(i % 7) * 0.3f);
      if (p.y < -9.0f)
        p.y += 18.0f;
      roll.transform.localPosition = p;
      roll.transform.localRotation =
          roll.transform.localRotation * glm::angleAxis(dt * 2.0f, glm::vec3(0.0f, 0.0f, 1.0f));
    }
  }
};

GameObject* FindRoot(Engine& engine, const std::string& name) {
  for (const auto& scene : engine.sceneManager().scenes()) {
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
      if (scene->root(i).name() == name)
        return &scene->root(i);
    }
  }
  return nullptr;
}

void AddBusyWorld(Engine& engine) {
  GameObject* world = FindRoot(engine, "World");
  if (!world)
    return;
  GameObject& hands = world->CreateChild("BenchHands");
  hands.transform.localPosition = {0.0f, 0.35f, 0.0f};
  const SpriteRef hand = MakeSprite(sprite_names::Icon("hand"), {64.0f, 64.0f});
  for (int i = 0; i < kHands; ++i) {
    auto& renderer = hands.CreateChild("Hand").AddComponent<SpriteRenderer>(hand);
    renderer.color = Color(0.6f + 0.4f * std::sin(i * 0.7f), 0.7f, 0.9f, 1.0f);
    renderer.sortingOrder = 5;
  }
  hands.AddComponent<CirclingHands>();

  GameObject& rolls = world->CreateChild("BenchRolls");
  const SpriteRef roll = MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), {96.0f, 96.0f});
  for (int i = 0; i < kFallingRolls; ++i) {
    GameObject& object = rolls.CreateChild("Roll");
    object.transform.localPosition = {-4.5f + 9.0f * static_cast<float>((i * 37) % 100) / 100.0f,
                                      -9.0f + 18.0f * static_cast<float>((i * 53) % 100) / 100.0f,
                                      4.0f + static_cast<float>(i % 5)};
    object.AddComponent<SpriteRenderer>(roll);
  }
  rolls.AddComponent<FallingRolls>();
}

enum class Case { MainScreen, ShopOpen, Busy };

// The game in the offscreen window, from a fresh data folder; one Frame per iteration.
void RunWindow(benchmark::State& state, Case which, bool cached) {
  if (!std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const auto folder =
      std::filesystem::temp_directory_path() / ("quenvale-bench-window-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    GameServices services(folder);
    services.secure->Init();
    services.secure->SetInt(keys::Initialized, 1);
    services.secure->SetString(keys::GDPR_ADS_ACCEPTED, "1");
    services.secure->SetString(keys::GDPR_ANALYTICS_ACCEPTED, "1");
    Engine engine(1);
    engine.log().SetSilent(true);
    services.Register(engine);
    SdlAppSettings settings;
    settings.iconSetFile = services.assets.iconSet;
    settings.regularFont = services.assets.regularFont;
    settings.boldFont = services.assets.boldFont;
    std::unique_ptr<SdlApp> app;
    try {
      app = std::make_unique<SdlApp>(engine, settings);
    } catch (const SdlError& e) {
      state.SkipWithError(e.what());
      return;
    }
    engine.SetService<ITextMeasurer>(&app->fonts());
    // As the interactive loop does on the processor.
    if (app->softwareRenderer())
      app->sceneRenderer().SetRollSupersampling(1);
    app->sceneRenderer().SetCaching(cached);
    InstallGameScene(engine);
    if (which == Case::Busy)
      AddBusyWorld(engine);
    for (int i = 0; i < 30; ++i)
      app->Frame(kFrame);
    GameManager& game = *GameManager::Instance;
    if (which == Case::ShopOpen)
      game.OnButtonPressed("SHOP");
    if (which == Case::Busy) {
      game.totalToiletPaperCount = BigRational::Parse(std::string(200, '7'));
      if (game.BoosterTimerText) {
        game.BoosterTimerText->gameObject().SetActive(true);
        game.BoosterTimerText->SetText("05:00");
      }
    }
    // Let the shop's opening and the blur's fade finish.
    for (int i = 0; i < 60; ++i)
      app->Frame(kFrame);

    const glm::vec2 roll = game.toiletPaperScreenPosition;
    int frame = 0;
    for (auto _ : state) {
      if (which == Case::Busy) {
        // Two fingers take turns so that a new touch begins in every frame.
        const int down = frame % 2;
        engine.input().ReleaseFinger(1 - down);
        engine.input().PressFinger(down, roll);
      }
      app->Frame(kFrame);
      ++frame;
    }
    // QUENVALE_BENCH_SHOTS=FOLDER keeps the last frame of each case, to look at.
    if (const char* shots = std::getenv("QUENVALE_BENCH_SHOTS")) {
      static const char* const kNames[] = {"main", "shop", "busy"};
      std::string error;
      app->SaveScreenshot(std::filesystem::path(shots) / (std::string(kNames[static_cast<int>(which)]) +
                                                          (cached ? "-cached.png" : "-full.png")),
                          error);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(app->renderer(), &info);
    state.SetLabel(std::string(info.name ? info.name : "?") + (cached ? " cached" : " full"));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  std::filesystem::remove_all(folder);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_WindowMainScreen(benchmark::State& state) {
  RunWindow(state, Case::MainScreen, state.range(0) != 0);
}
void BM_WindowShopOpen(benchmark::State& state) {
  RunWindow(state, Case::ShopOpen, state.range(0) != 0);
}
void BM_WindowBusy(benchmark::State& state) {
  RunWindow(state, Case::Busy, state.range(0) != 0);
}
BENCHMARK(BM_WindowMainScreen)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowShopOpen)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBusy)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quenvale
