// One frame of the headless game scene while the player taps at the cap (a tap every frame at 60 fps).

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

void BM_GameFrameTappingAtTheCap(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("quenvale-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    GameServices services(folder);
    Engine engine(1);
    bench::PrepareHeadlessGame(services, engine);
    InstallGameScene(engine);
    engine.Step(1.0f / 60.0f);
    const glm::vec2 roll = GameManager::Instance->toiletPaperScreenPosition;

    int frame = 0;
    for (auto _ : state) {
      // Two fingers take turns so that a new touch begins in every frame.
      const int down = frame % 2;
      engine.input().ReleaseFinger(1 - down);
      engine.input().PressFinger(down, roll);
      engine.Step(1.0f / 60.0f);
      ++frame;
    }
    state.counters["paper"] = GameManager::Instance->totalToiletPaperCount.ToDouble();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GameFrameTappingAtTheCap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenvale
