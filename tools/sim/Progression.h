#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "sim/Strategy.h"
#include "wire/BalanceResponse.h"

namespace quenvale::sim {

// How the simulated player plays.
struct PlayOptions {
  double hours = 24.0;
  // Taps the player makes a second; the game counts at most its cap of them.
  double tapsPerSecond = 5.0;
  Strategy strategy = Strategy::Cheapest;
  // Hours a day the game is closed (the last ones of each day), credited as the offline share.
  double awayHoursPerDay = 0.0;
  // The player catches every drop, and keeps an x2 booster running (a video each time one ends).
  bool drops = true;
  bool boosters = true;
  // The game's frame time: purchases fall at the end of a frame, and the helper hands tap once per cycle of
  // whole frames. Positive.
  float frameTime = 1.0f / 60.0f;
  // Frames the hands' clock has run when the player starts.
  long handClockFrames = 0;
  // The game's cap on counted taps a second.
  int clicksPerSecondLock = 60;
  // A balance with free or cheapening items would buy without end: the run stops at this many purchases.
  std::size_t maxPurchases = 200'000;
};

// One level bought.
struct Purchase {
  double time = 0.0;
  int item = 0;
  // The level the item has after the purchase.
  int level = 0;
  double price = 0.0;
};

// The state at one moment: after a purchase, or a regular sample between them.
struct Sample {
  double time = 0.0;
  double paper = 0.0;
  double lifetime = 0.0;
  // Paper per second at that moment, booster included.
  double rate = 0.0;
  // The purchase made at that moment, or -1.
  int item = -1;
  int level = 0;
};

// What one simulated run gives.
struct Progression {
  PlayOptions options;
  std::vector<Sample> samples;
  std::vector<Purchase> purchases;
  // First time the lifetime paper reached 10^(3k), for k = 1, 2, ...; negative when not reached.
  std::vector<double> milestones;
  // Paper per second each item gave at the end, before any booster: [0] the taps, [1] the hands.
  std::array<double, Shop::SHOP_ITEM_COUNT> productionAtEnd{};
  std::array<int, Shop::SHOP_ITEM_COUNT> levelsAtEnd{};
  // What drops and boosters brought, in expectation.
  double dropsShown = 0.0;
  double x3Boosters = 0.0;
  double x2Boosters = 0.0;
  double dropPaper = 0.0;
  double offlinePaper = 0.0;
  double paper = 0.0;
  double lifetime = 0.0;
  // The run ended at the purchase limit, before its time.
  bool stoppedAtPurchaseLimit = false;
};

// Reports how far a long run has come: simulated seconds so far and of the whole run.
using ProgressReport = std::function<void(double done, double total, std::size_t purchases)>;

// Plays one player forward under a balance that passed its checks, from a fresh game. Production is
// constant between events, so the run jumps from one event to the next: a purchase becoming affordable, a
// drop, a booster's end, the daily absence. Drops and boosters count at their expected rates.
Progression Simulate(const BalanceResponse& balance, const PlayOptions& options,
                     const ProgressReport& progress = {});

}  // namespace quenvale::sim
