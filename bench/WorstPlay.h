#pragma once

// The worst state of play, shared by the headless frame's benchmark and the window's: 432 hands bought
// (the cap), the largest producer bought, 200-digit amounts, an x3 booster running, every falling roll of
// the pool out, and a new touch on the roll in every frame, all over it.

#include <cmath>
#include <cstddef>
#include <string>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/ToiletPaperPool.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/storage/SecureStore.h"

namespace quenvale::worst_play {

// Before the game starts: the hands are placed in their rings by the shop's rebuild, as in a saved game.
inline void StorePurchases(SecureStore& store) {
  store.SetInt(keys::ItemLevel(1), GameManager::MAX_HAND_OBJECTS);
  store.SetInt(keys::ItemLevel(40), 3);
}

// Once the game runs: the amounts, the booster (its countdown shown for boosterSeconds) and no drops.
inline void Apply(GameManager& game, float boosterSeconds) {
  game.totalToiletPaperCount = BigRational::Parse("1" + std::string(199, '0'));
  game.overallToiletPaperCount = game.totalToiletPaperCount;
  game.additionalBoostersPerSecond = BigRational::Parse("7" + std::string(199, '3') + ".25");
  game.boosters().StartBooster(BigRational(3), boosterSeconds);
  game.InitBoosterButton();
  game.boosters().SetNextDropIn(1e9f);
}

// Releases every free roll of the background pool (the pool holds at most 251); returns how many.
inline int ReleaseFreeRolls(GameManager& game) {
  int released = 0;
  if (!game.TheToiletPaperPoolBackground)
    return released;
  while (ToiletPaper* roll = game.TheToiletPaperPoolBackground->GetNextObject()) {
    roll->gameObject().SetActive(true);
    ++released;
  }
  return released;
}

// Every roll of the background pool out, spread from the top to the bottom of their fall the first time
// so that the screen is as full of them as it stays: each roll that falls out is released again at the top.
inline void KeepRollsFalling(GameManager& game, bool spread) {
  ReleaseFreeRolls(game);
  if (!spread || !game.TheToiletPaperPoolBackground)
    return;
  const auto& rolls = game.TheToiletPaperPoolBackground->pooledObjects;
  for (std::size_t i = 0; i < rolls.size(); ++i) {
    glm::vec3 p = rolls[i]->gameObject().transform.localPosition;
    const GameProcess::FallingRolls& shared = game.process().rolls;
    p.y = shared.SCREEN_TOP +
          (shared.SCREEN_DOWN - shared.SCREEN_TOP) * static_cast<float>(i) / static_cast<float>(rolls.size());
    rolls[i]->gameObject().transform.localPosition = p;
  }
}

// A new touch on the roll in every frame, two fingers taking turns, each somewhere else on it (within
// spread pixels of its centre), so that the roll keeps turning towards the touches.
inline void Tap(Input& input, glm::vec2 roll, long frame, float spread) {
  const int down = static_cast<int>(frame % 2);
  const float turn = 2.4f * static_cast<float>(frame);
  input.ReleaseFinger(1 - down);
  input.PressFinger(down, roll + spread * glm::vec2(std::cos(turn), std::sin(turn)));
}

}  // namespace quenvale::worst_play
