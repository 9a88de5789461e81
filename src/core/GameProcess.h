#pragma once

#include <string>

#include "Config.h"
#include "platform/runtime/Engine.h"

namespace quenvale {

// What the game keeps for the life of the process, across every reload of the game scene (an import, a
// partner-event reset) and from the splash scene to the game scene. The front end owns one (in its game
// services) and registers it with the engine; every scene reads it from there. A component that finds none
// (a bare controller in a test) uses one of its own.
struct GameProcess {
  // The server's base URL: every request goes to it followed directly by the request type. A front end
  // may point the game at another server before the game scene starts.
  std::string SERVER_IP = config::kServerUrl;
  // Retries still allowed, shared by every request of every kind: a success sets it to 1.
  int Retry_Count = 1;
  // The player's sound and vibration settings, loaded from the store when the game scene starts.
  bool SOUNDS_ENABLED = true;
  bool HAPTIC_ENABLED = true;
  // The partner event's round counter of the last leaderboard answer, which a reset stores as pending.
  int LastEventCounterResponse = 0;
  // The splash scene's intro reached its white end, so the game scene starts under white.
  bool UntilWhite = false;
  // The helper hands take the hues of a 36-step circle in turn, the next hand the next step.
  int HandCounter = 0;
  // When the floating score texts last ticked (engine seconds): at most one tick per interval for all.
  float lastSoundTimePlayed = 1.0f;

  // The falling background rolls share the screen in world units at their depth, measured by the first
  // roll released (SCREEN_DOWN lies below the bottom edge, SCREEN_TOP inside the upper half of the
  // screen), and the next drawing order to hand out: each roll draws in front of every roll first released
  // before it.
  struct FallingRolls {
    bool initializedStatic = false;
    float SCREEN_LEFT = 0.0f;
    float SCREEN_RIGHT = 0.0f;
    float SCREEN_TOP = 0.0f;
    float SCREEN_DOWN = 0.0f;
    int layerCount = 0;
  };
  FallingRolls rolls;
};

// The engine's process values, or fallback when the engine has none (a component in a bare test scene).
inline GameProcess& ProcessOf(const Engine& engine, GameProcess& fallback) {
  GameProcess* process = engine.GetService<GameProcess>();
  return process ? *process : fallback;
}

}  // namespace quenvale
