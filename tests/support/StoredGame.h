#pragma once

// What a headless driver reads back from a data folder, for the kill -9 harnesses: the amounts, the item
// levels and the identity as stored, and what those levels cost with the built-in balance.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BigRational.h"
#include "support/DriverProcess.h"
#include "wire/BalanceResponse.h"
#include "wire/BuiltInBalance.h"

namespace quenvale::testing {

// QUENVALE_KILL_TRIALS overrides a harness's number of trials (for a longer run by hand).
inline int KillTrials(int byDefault) {
  const char* text = std::getenv("QUENVALE_KILL_TRIALS");
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : byDefault;
}

inline constexpr int kShopItems = 41;

struct StoredGame {
  bool readable = false;
  BigRational paper;
  BigRational lifetime;
  std::array<int, kShopItems> levels{};
  int bought = 0;
  std::string playerId;
};

// Starts a driver on data, runs one frame and reads its dump; the driver is killed, so it saves nothing.
inline StoredGame ReadStoredGame(const std::filesystem::path& data) {
  DriverProcess reader(QUENVALE_HEADLESS_EXECUTABLE, data);
  reader.Send("frames 1\n");
  const nlohmann::json dump = reader.Dump();
  StoredGame stored;
  if (dump.is_null() || !dump.contains("stored"))
    return stored;
  const nlohmann::json& keys = dump["stored"];
  stored.readable = true;
  stored.paper = BigRational::Parse(keys.value("TotalPaperCount", "0"));
  stored.lifetime = BigRational::Parse(keys.value("OverallPaperCount", "0"));
  stored.playerId = keys.value("UniquePlayerID", "");
  for (int item = 0; item < kShopItems; ++item) {
    stored.levels[item] = std::stoi(keys.value("Item_" + std::to_string(item) + "_Level", "0"));
    stored.bought += stored.levels[item];
  }
  return stored;
}

// What the stored levels cost with the built-in balance, exactly.
inline BigRational PaidFor(const std::array<int, kShopItems>& levels) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  BigRational paid;
  for (int level = 0; level < levels[0]; ++level) {
    const std::size_t n = balance.Cost_double_tap.size();
    paid += level < static_cast<int>(n)
                ? BigRational::Parse(balance.Cost_double_tap[level])
                : BigRational::Parse(balance.Cost_double_tap[n - 1]) *
                      BigRational::Pow(BigRational(2), level - static_cast<int>(n) + 1);
  }
  for (int item = 1; item < kShopItems; ++item) {
    for (int level = 0; level < levels[item]; ++level) {
      paid += BigRational::Parse(balance.Cost[item - 1]) *
              BigRational::Pow(BigRational(61) / BigRational(50), level);
    }
  }
  return paid;
}

// Nothing but taps earns paper and nothing but purchases spends it, so a whole save has paper = lifetime
// total - the price of every stored level. The stored form keeps 100 digits after the point, so the two
// sides agree to far below the cheapest price.
inline bool PaidExactly(const StoredGame& stored) {
  const BigRational gap = stored.paper - (stored.lifetime - PaidFor(stored.levels));
  return stored.readable && gap < 1 && gap > -1;
}

}  // namespace quenvale::testing
