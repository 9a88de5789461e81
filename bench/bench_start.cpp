// A start of the game scene on the largest values its store may hold, side by side with a fresh start:
// every item at the highest level (so the most helper hands), every skin, and the largest amounts. The
// goal is a start whose work does not grow with a stored value: only the drawn hands (432 at most) are
// objects, the rest a count, so the largest start costs a bounded multiple of a fresh one (the prices of
// the highest levels are numbers of thousands of digits, which a fresh start does not make).

#include <functional>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "core/StoredRanges.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"
#include "wire/Limits.h"

namespace quenvale {
namespace {

// Each pass opens the stores, builds the scene and runs its first frame, where Init runs.
void TimeStarts(benchmark::State& state, const std::function<void(SecureStore&)>& fill) {
  bench::DataFolder folder(std::filesystem::temp_directory_path() /
                           ("quenvale-bench-start-" + std::to_string(::getpid())));
  {
    GameServices services(folder.path);
    services.secure->Init();
    services.secure->SetInt(keys::Initialized, 1);
    fill(*services.secure);
  }
  for (auto _ : state) {
    GameServices services(folder.path);
    Engine engine(1);
    bench::PrepareHeadlessGame(services, engine);
    InstallGameScene(engine);
    engine.Step(1.0f / 60.0f);
    state.counters["hands"] = GameManager::Instance->handClickerCount.ToDouble();
  }
}

void BM_StartFresh(benchmark::State& state) {
  TimeStarts(state, [](SecureStore&) {});
}
BENCHMARK(BM_StartFresh)->Unit(benchmark::kMillisecond);

void BM_StartWithTheLargestValues(benchmark::State& state) {
  TimeStarts(state, [](SecureStore& secure) {
    for (int item = 0; item < GameManager::SHOP_ITEM_COUNT; ++item)
      secure.SetInt(keys::ItemLevel(item), 2000000000);  // read as the highest level
    for (int skin = 0; skin < GameManager::SHOP_SKIN_COUNT; ++skin)
      secure.SetInt(keys::SkinUnlocked(skin), 1);
    const std::string largest(kMaxStoredAmountDigits, '9');
    secure.SetString(keys::TotalPaperCount, largest);
    secure.SetString(keys::OverallPaperCount, largest);
    secure.SetString(keys::Ad_Timer, "86400");
    secure.SetString(keys::Ad_Multiplicator, "3");
  });
}
BENCHMARK(BM_StartWithTheLargestValues)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenvale
