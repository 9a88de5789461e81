#pragma once

// What a headless driver reads back from a data folder, for the kill -9 harnesses: the amounts, the item
// levels, the skins and the identity as stored, and what those cost with the built-in balance.

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/ShopDatas.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"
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
inline constexpr int kShopSkins = 14;

struct StoredGame {
  bool readable = false;
  BigRational paper;
  BigRational lifetime;
  std::array<int, kShopItems> levels{};
  int bought = 0;
  std::array<bool, kShopSkins> skins{};  // unlocked
  int activeBackground = 0;
  int activeRoll = 0;
  int activeObjects = 0;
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
  for (int skin = 0; skin < kShopSkins; ++skin)
    stored.skins[skin] = keys.value("Skin_" + std::to_string(skin) + "_Unlocked", "0") == "1";
  stored.activeBackground = std::stoi(keys.value("Active_Background_Index", "0"));
  stored.activeRoll = std::stoi(keys.value("Active_ToiletPaper_Index", "0"));
  stored.activeObjects = std::stoi(keys.value("Active_BackgroundObjects_Index", "0"));
  return stored;
}

// A game that has consented, with paper to spend: the lifetime total counts it as earned. A test that
// calls it must wrap it in ASSERT_NO_FATAL_FAILURE.
inline void StartWithPaper(const std::filesystem::path& data) {
  DriverProcess first(QUENVALE_HEADLESS_EXECUTABLE, data);
  const std::string start = "1" + std::string(60, '0');
  first.Send("frames 2\nset secure TotalPaperCount string " + start +
             "\nset secure OverallPaperCount string " + start +
             "\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n");
  ASSERT_TRUE(first.Dump()["game"]["initialized"]);
}

// Taps between purchases, whose paper is saved with each purchase. The items come round in order, so each
// purchase uncovers the next ones.
inline std::string TapAndBuyScript() {
  std::string script;
  for (int i = 0; i < 60; ++i)
    script += "tap 540 1040\nshop " + std::to_string(i % kShopItems) + "\n";
  return script;
}

// Plays script in a driver on data and kills it with SIGKILL at a random moment of it. The moment is
// drawn from how long a whole script of this kind took (`span`, measured by MeasureScript), so the kills
// spread over the play however fast the driver runs (a sanitizer build is several times slower).
inline void PlayAndKill(const std::filesystem::path& data, const std::string& script, std::mt19937& random,
                        std::chrono::microseconds span, std::vector<std::string> options = {}) {
  DriverProcess player(QUENVALE_HEADLESS_EXECUTABLE, data, std::move(options));
  player.Dump();  // the driver is up and the save is open
  player.Send(script);
  std::this_thread::sleep_for(std::chrono::microseconds(
      std::uniform_int_distribution<std::int64_t>(0, std::max<std::int64_t>(span.count(), 1))(random)));
  player.Kill();
}

// How long a driver on data takes to play script to its end (one run, which also plays on the save).
inline std::chrono::microseconds MeasureScript(const std::filesystem::path& data, const std::string& script,
                                               std::vector<std::string> options = {}) {
  DriverProcess player(QUENVALE_HEADLESS_EXECUTABLE, data, std::move(options));
  player.Dump();
  const auto start = std::chrono::steady_clock::now();
  player.Send(script);
  player.Dump();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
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

// What the unlocked skins cost; the first three are free.
inline BigRational PaidForSkins(const std::array<bool, kShopSkins>& skins) {
  const BalanceResponse balance = *ReadBalanceResponse(BuiltInBalanceText());
  BigRational paid;
  for (int skin = 3; skin < kShopSkins; ++skin) {
    if (skins[skin])
      paid += BigRational::Parse(balance.SkinsCost[skin - 3]);
  }
  return paid;
}

// Nothing but taps earns paper and nothing but purchases spends it, so a whole save has paper = lifetime
// total - the price of every stored level and unlocked skin. The stored form keeps 100 digits after the
// point, so the two sides agree to far below the cheapest price.
inline bool PaidExactly(const StoredGame& stored) {
  const BigRational gap =
      stored.paper - (stored.lifetime - PaidFor(stored.levels) - PaidForSkins(stored.skins));
  return stored.readable && gap < 1 && gap > -1;
}

// When skins are bought in order of their index and never chosen again, the one shown in each category is
// the last bought: the highest unlocked skin of it. Skins 1, 4 and 13 are rolls (stored as 0, 1, 2), 2 and
// 5 the falling objects (0, 1), the rest backgrounds (their background number).
inline bool ShowsTheLastSkinBought(const StoredGame& stored) {
  int background = 0;
  int roll = 1;
  int objects = 2;
  for (int skin = 3; skin < kShopSkins; ++skin) {
    if (!stored.skins[skin])
      continue;
    int& last = skin == 4 || skin == 13 ? roll : skin == 5 ? objects : background;
    last = skin;
  }
  const int rollValue = roll == 1 ? 0 : roll == 4 ? 1 : 2;
  return stored.activeBackground == ShopDatas::GetBackgroundIndex(background, true) &&
         stored.activeRoll == rollValue && stored.activeObjects == (objects == 2 ? 0 : 1);
}

}  // namespace quenvale::testing
