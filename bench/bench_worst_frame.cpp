// The worst frame of play: 432 hands (the cap), 251 falling rolls, an x3 booster, tapping at the cap with
// the score texts busy, and production in 200-digit amounts. One headless frame of game logic, as a
// median and 99th percentile over 10,000 frames; and the resident size over an hour of such play.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "WorstPlay.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The game in its worst state, on a fresh data folder that goes with it.
class WorstGame {
 public:
  WorstGame()
      : folder_(std::filesystem::temp_directory_path() / ("quenvale-worst-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    services_ = std::make_unique<GameServices>(folder_);
    services_->secure->Init();
    services_->secure->SetInt(keys::Initialized, 1);
    worst_play::StorePurchases(*services_->secure);
    engine_ = std::make_unique<Engine>(1);
    engine_->log().SetSilent(true);
    engine_->SetScreenSize({1080.0f, 1920.0f});
    services_->Register(*engine_);
    InstallGameScene(*engine_);
    engine_->Step(kDt);

    GameManager& game = *GameManager::Instance;
    worst_play::Apply(game, 1e8f);
    // Every roll of the pool is out, from the top of the screen to the bottom, and stays out.
    worst_play::KeepRollsFalling(game, true);
    roll_ = game.toiletPaperScreenPosition;
  }
  ~WorstGame() {
    engine_.reset();
    services_.reset();
    std::filesystem::remove_all(folder_);
  }

  // One frame with a new touch on the roll.
  void Frame() {
    worst_play::Tap(engine_->input(), roll_, frame_, 140.0f);
    engine_->Step(kDt);
    worst_play::KeepRollsFalling(*GameManager::Instance, false);
    ++frame_;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<Engine> engine_;
  glm::vec2 roll_{0.0f};
  long frame_ = 0;
};

void BM_WorstFrame(benchmark::State& state) {
  WorstGame game;
  for (int i = 0; i < 600; ++i)  // ten seconds in: pools grown, every text busy
    game.Frame();
  std::vector<double> micros;
  micros.reserve(10000);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const auto start = std::chrono::steady_clock::now();
      game.Frame();
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["median_us"] = bench::Percentile(micros, 0.5);
  state.counters["p99_us"] = bench::Percentile(micros, 0.99);
  state.counters["hands"] = static_cast<double>(GameManager::Instance->handBoosters.size());
  state.counters["rolls"] = GameManager::Instance->refs().roll.TheToiletPaperPoolBackground->BusyCount();
}
BENCHMARK(BM_WorstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// An hour of play at 60 fps in the worst state: the resident size after the first minute and at the end.
void BM_WorstHourResidentSize(benchmark::State& state) {
  WorstGame game;
  long afterMinute = 0;
  long atEnd = 0;
  for (auto _ : state) {
    for (int i = 0; i < 60 * 60; ++i)
      game.Frame();
    afterMinute = ResidentKiB();
    for (int i = 60 * 60; i < 60 * 60 * 60; ++i)
      game.Frame();
    atEnd = ResidentKiB();
  }
  state.counters["rss_minute_KiB"] = static_cast<double>(afterMinute);
  state.counters["rss_hour_KiB"] = static_cast<double>(atEnd);
  state.counters["growth_KiB"] = static_cast<double>(atEnd - afterMinute);
}
BENCHMARK(BM_WorstHourResidentSize)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quenvale
