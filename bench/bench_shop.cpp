// The shop rebuild late in a game: every row uncovered and levels in the hundreds, so every price has
// well over a hundred digits. A purchase runs one rebuild; the goal is far below a frame (200 us).

#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/BigRational.h"
#include "core/GameManager.h"
#include "core/MyUtils.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

void BM_InitShopEveryRowVisible(benchmark::State& state) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("quenvale-bench-shop-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    GameServices services(folder);
    services.secure->Init();
    services.secure->SetInt(keys::Initialized, 1);
    for (int item = 0; item < GameManager::SHOP_ITEM_COUNT; ++item)
      services.secure->SetInt(keys::ItemLevel(item), 800 + item);
    for (int skin = 0; skin < GameManager::SHOP_SKIN_COUNT; ++skin)
      services.secure->SetInt(keys::SkinUnlocked(skin), 1);
    Engine engine(1);
    engine.log().SetSilent(true);
    engine.SetScreenSize({1080.0f, 1920.0f});
    services.Register(engine);
    InstallGameScene(engine);
    engine.Step(1.0f / 60.0f);
    GameManager& game = *GameManager::Instance;
    game.totalToiletPaperCount = game.ItemPrice(20, 820);
    state.counters["priceDigits"] = static_cast<double>(game.ItemPrice(40, 840).Round().ToString().size());
    for (auto _ : state)
      game.InitShop();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InitShopEveryRowVisible)->Unit(benchmark::kMicrosecond);

// One display text of a price like those above (the dearest item's base times 1.22^840, an exact fraction
// with well over a thousand digits in numerator and denominator): the rebuild's cost in units of this.
void BM_FormatOneLatePrice(benchmark::State& state) {
  const BigRational price = BigRational::Parse("4864233492987442740238929210490780") *
                            BigRational::Pow(BigRational::Parse("1.22"), 840);
  state.counters["priceDigits"] = static_cast<double>(price.Round().ToString().size());
  for (auto _ : state)
    benchmark::DoNotOptimize(MyUtils::Format(price, false, true, true));
}
BENCHMARK(BM_FormatOneLatePrice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenvale
