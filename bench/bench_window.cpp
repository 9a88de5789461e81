// One frame of the desktop window (events, the engine's step, drawing, presenting) on SDL's software
// renderer at 540x960, the way a player without a graphics card meets it: the main screen left alone, the
// shop open over it, and the worst of play (432 bought hands tapping the roll, the pool's 251 rolls
// falling behind it, a tap at the cap every frame all over the roll so that it keeps turning, every
// pooled text in flight, a running x3 booster's countdown, 200-digit amounts).
//
// Each case runs twice: "cached" is the window as it ships (what did not change kept in textures, and on
// the software renderer sprites copied from turned pictures and the roll drawn from lit ones), "full"
// draws the roll, its glow and every sprite anew every frame, as the window did before.
//
// BM_WindowScreenOverHands takes each screen a player opens (main, shop, skins, settings, leaderboard, the
// big-number names, the consent popup on a fresh save and again from the settings, the offline-earnings
// popup) over 432 hands, 200-digit
// amounts and a running x3 booster, and reports "xMain": a frame of it over a frame of the main screen of a
// game without hands, measured just before it in the same round.
//
// SDL_VIDEODRIVER defaults to "offscreen" here; with SDL_RENDER_DRIVER=opengl (or opengles2) the same
// frames run on that renderer, where the machine has one.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "WorstPlay.h"

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/IncreaseScoreTextPool.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlSceneRenderer.h"
#include "numbers/MyUtils.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Touches land up to this far from the roll's centre, in pixels of the 540 wide window.
constexpr float kTapSpread = 70.0f;

enum class Case { MainScreen, ShopOpen, Busy };

// The game in the offscreen window, from a fresh data folder; one Frame per iteration.
void RunWindow(benchmark::State& state, Case which, bool cached, int settleFrames = 60) {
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
    if (which == Case::Busy)
      worst_play::StorePurchases(*services.secure);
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
    for (int i = 0; i < 30; ++i)
      app->Frame(kFrame);
    GameManager& game = *GameManager::Instance;
    if (which == Case::ShopOpen)
      game.OnButtonPressed("SHOP");
    if (which == Case::Busy) {
      worst_play::Apply(game, 300.0f);
      worst_play::KeepRollsFalling(game, true);
    }
    const glm::vec2 roll = game.toiletPaperScreenPosition;
    long frame = 0;
    // Let the shop's opening and the blur's fade finish; in the busy scene every pooled text gets busy.
    for (int i = 0; i < settleFrames; ++i) {
      if (which == Case::Busy)
        worst_play::Tap(engine.input(), roll, frame++, kTapSpread);
      app->Frame(kFrame);
    }

    for (auto _ : state) {
      if (which == Case::Busy) {
        worst_play::KeepRollsFalling(game, false);
        worst_play::Tap(engine.input(), roll, frame++, kTapSpread);
      }
      app->Frame(kFrame);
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
    if (which == Case::Busy) {
      state.counters["hands"] = static_cast<double>(game.handBoosters.size());
      state.counters["rolls"] = game.TheToiletPaperPoolBackground->BusyCount();
      state.counters["texts"] = game.TheIncreaseScoretextPool->BusyCount();
    }
  }
  std::filesystem::remove_all(folder);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// --- every screen over the hands, beside the main screen without them ------------------------------------

// The screens a player opens, each over the worst state of the hands.
enum class Screen { Main, Shop, Skins, Settings, Leaderboard, Numbers, Consent, Privacy, Offline };
constexpr const char* kScreenNames[] = {"main",    "shop",    "skins",   "settings", "leaderboard",
                                        "numbers", "consent", "privacy", "offline"};
constexpr int kAnchorFrames = 120;

// A window on a game of its own, from a fresh data folder: consented or not (the consent popup then opens
// first), with the 432 hands bought or none.
class BenchWindow {
 public:
  BenchWindow(bool consented, bool hands)
      : folder_(std::filesystem::temp_directory_path() /
                ("quenvale-bench-screens-" + std::to_string(::getpid()))) {
    if (!std::getenv("SDL_VIDEODRIVER"))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::filesystem::remove_all(folder_);
    services_ = std::make_unique<GameServices>(folder_);
    SecureStore& store = *services_->secure;
    store.Init();
    if (consented) {
      store.SetInt(keys::Initialized, 1);
      store.SetString(keys::GDPR_ADS_ACCEPTED, "1");
      store.SetString(keys::GDPR_ANALYTICS_ACCEPTED, "1");
    }
    if (hands)
      worst_play::StorePurchases(store);
    Engine& engine = *engine_;
    engine.log().SetSilent(true);
    services_->Register(engine);
    SdlAppSettings settings;
    settings.iconSetFile = services_->assets.iconSet;
    settings.regularFont = services_->assets.regularFont;
    settings.boldFont = services_->assets.boldFont;
    app_ = std::make_unique<SdlApp>(engine, settings);  // throws SdlError without a window
    engine.SetService<ITextMeasurer>(&app_->fonts());
    if (app_->softwareRenderer())
      app_->sceneRenderer().SetRollSupersampling(1);
    InstallGameScene(engine);
    Frames(30);
    if (hands)
      worst_play::Apply(game(), 1e6f);
  }
  ~BenchWindow() {
    // As a scope would: the window, then the engine with its scene, then the stores it wrote to.
    app_.reset();
    engine_.reset();
    services_.reset();
    std::filesystem::remove_all(folder_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  GameManager& game() { return *GameManager::Instance; }
  SdlApp& app() { return *app_; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      app_->Frame(kFrame);
  }
  // Seconds of real time that count frames take.
  double TimeFrames(int count) {
    const auto start = std::chrono::steady_clock::now();
    Frames(count);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void Open(Screen screen) {
    GameManager& g = game();
    switch (screen) {
      case Screen::Main:
      case Screen::Consent:
        break;
      case Screen::Shop:
        g.OnButtonPressed("SHOP");
        break;
      case Screen::Skins:
        g.OnButtonPressed("SHOP");
        Frames(1);
        g.OnButtonPressed("SKINS");
        break;
      case Screen::Settings:
        g.OnButtonPressed("SETTINGS");
        break;
      case Screen::Leaderboard:
        g.OnButtonPressed("LEADERBOARD");
        break;
      case Screen::Numbers:
        g.OnButtonPressed("OrderOfNumber");
        break;
      case Screen::Privacy:
        // The consent popup again, from the settings: a fresh save, where it opens first, has no hands.
        g.OnButtonPressed("SETTINGS");
        Frames(1);
        g.OnSettingsButtonPressed("GDPR");
        break;
      case Screen::Offline:
        // As the first server answer after a day away shows it.
        g.CollectedText->SetText(
            "In the meantime you collected " +
            MyUtils::Format(g.additionalBoostersPerSecond * BigRational(86400), false, true, true) +
            "\nToilet Paper Rolls!");
        g.OfflineEarning->SetActive(true);
        break;
    }
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(1);
  std::unique_ptr<SdlApp> app_;
};

// One round: the main screen of a game without hands for kAnchorFrames, then the screen over 432 hands
// for the benchmark's frames; "xMain" is a frame of the screen over a frame of the main screen.
void BM_WindowScreenOverHands(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  try {
    double anchor = 0.0;
    {
      BenchWindow plain(true, false);
      plain.Frames(60);
      anchor = plain.TimeFrames(kAnchorFrames) / kAnchorFrames;
    }
    BenchWindow window(screen != Screen::Consent, true);
    window.Open(screen);
    // Lets the screen's opening and the blur's fade finish.
    window.Frames(90);
    // QUENVALE_BENCH_SHOTS=FOLDER keeps this frame, the same in every run, to compare.
    if (const char* shots = std::getenv("QUENVALE_BENCH_SHOTS")) {
      std::string error;
      window.app().SaveScreenshot(
          std::filesystem::path(shots) / (std::string("hands-") + kScreenNames[state.range(0)] + ".png"),
          error);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
      window.app().Frame(kFrame);
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    state.SetLabel(kScreenNames[state.range(0)]);
    state.counters["xMain"] = frame / anchor;
    state.counters["mainMs"] = anchor * 1e3;
    state.counters["hands"] = static_cast<double>(window.game().handBoosters.size());
  } catch (const SdlError& e) {
    state.SkipWithError(e.what());
  }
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
// The same after ten seconds of it, when the turned pictures of every sprite's sizes and turns are made.
void BM_WindowBusySettled(benchmark::State& state) {
  RunWindow(state, Case::Busy, true, 600);
}
BENCHMARK(BM_WindowMainScreen)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowShopOpen)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBusy)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowBusySettled)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
// --benchmark_filter=ScreenOverHands --benchmark_repetitions=5 gives each ratio's median and spread.
BENCHMARK(BM_WindowScreenOverHands)
    ->DenseRange(0, static_cast<int>(Screen::Offline))
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quenvale
