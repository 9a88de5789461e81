// The shop rebuild late in a game: every row uncovered and levels in the hundreds, so every price has
// well over a hundred digits. A purchase runs one rebuild; the goal is far below a frame (200 us). The
// rebuild keeps each row's price for its level, so it is timed three ways: with nothing changed, after a
// purchase (one row repriced) and after a new balance (every row repriced).

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"
#include "platform/runtime/Engine.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"

namespace quenvale {
namespace {

// The game scene on a store where every row is bought at a level in the hundreds (item i at 800 + i) and
// every skin is unlocked, with paper enough for half the items.
class LateShop {
 public:
  LateShop()
      : folder_(std::filesystem::temp_directory_path() /
                ("quenvale-bench-shop-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    services_.emplace(folder_);
    SecureStore& secure = *services_->secure;
    secure.Init();
    secure.SetInt(keys::Initialized, 1);
    for (int item = 0; item < GameManager::SHOP_ITEM_COUNT; ++item)
      secure.SetInt(keys::ItemLevel(item), kBaseLevel + item);
    for (int skin = 0; skin < GameManager::SHOP_SKIN_COUNT; ++skin)
      secure.SetInt(keys::SkinUnlocked(skin), 1);
    engine_.emplace(1);
    engine_->log().SetSilent(true);
    engine_->SetScreenSize({1080.0f, 1920.0f});
    services_->Register(*engine_);
    InstallGameScene(*engine_);
    engine_->Step(1.0f / 60.0f);
    game().totalToiletPaperCount = game().shop().ItemPrice(20, kBaseLevel + 20);
  }
  ~LateShop() {
    engine_.reset();
    services_.reset();
    std::filesystem::remove_all(folder_);
  }
  LateShop(const LateShop&) = delete;
  LateShop& operator=(const LateShop&) = delete;

  static constexpr int kBaseLevel = 800;
  GameManager& game() { return *GameManager::Instance; }
  double PriceDigits() {
    return static_cast<double>(game().shop().ItemPrice(40, kBaseLevel + 40).Round().ToString().size());
  }

 private:
  std::filesystem::path folder_;
  std::optional<GameServices> services_;
  std::optional<Engine> engine_;
};

// A rebuild where nothing changed since the last one, as a tab switch or the hint check runs it.
void BM_InitShopEveryRowVisible(benchmark::State& state) {
  LateShop shop;
  GameManager& game = shop.game();
  state.counters["priceDigits"] = shop.PriceDigits();
  for (auto _ : state)
    game.InitShop();
}
BENCHMARK(BM_InitShopEveryRowVisible)->Unit(benchmark::kMicrosecond);

// The rebuild after a purchase: one row's level has moved on since the last rebuild. Each pass takes the
// next row, one level up on one round over the rows and back down on the next, so every row and both
// directions take their turn.
void BM_InitShopAfterAPurchase(benchmark::State& state) {
  LateShop shop;
  GameManager& game = shop.game();
  game.InitShop();
  state.counters["priceDigits"] = shop.PriceDigits();
  long pass = 0;
  for (auto _ : state) {
    const int item = static_cast<int>(pass % GameManager::SHOP_ITEM_COUNT);
    const bool up = (pass / GameManager::SHOP_ITEM_COUNT) % 2 == 0;
    game.shop().TakeStoredLevel(item, LateShop::kBaseLevel + item + (up ? 1 : 0));
    game.InitShop();
    ++pass;
  }
}
BENCHMARK(BM_InitShopAfterAPurchase)->Unit(benchmark::kMicrosecond);

// The rebuild after a new balance: every row's price and texts are made again.
void BM_InitShopAfterANewBalance(benchmark::State& state) {
  LateShop shop;
  GameManager& game = shop.game();
  state.counters["priceDigits"] = shop.PriceDigits();
  for (auto _ : state) {
    game.shop().ForgetShopPrices();
    game.InitShop();
  }
}
BENCHMARK(BM_InitShopAfterANewBalance)->Unit(benchmark::kMicrosecond);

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
