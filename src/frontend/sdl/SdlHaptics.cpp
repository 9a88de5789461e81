/*
 * Picks one rumbling device at construction and sends every later pulse to it. Game controllers
 * are tried only when no haptic device could be set up, so at most one of the two handles is held.
 * Play looks up a strength and duration for the impact type, then passes them to that device.
 */
#include "frontend/sdl/SdlHaptics.h"

namespace quenvale {

namespace {

struct Impact {
  float strength;  // 0..1
  Uint32 milliseconds;
};

// Short pulses, felt as taps rather than buzzes.
Impact ImpactOf(HapticType type) {
  switch (type) {
    case HapticType::Light:
      return {0.25f, 15};
    case HapticType::Medium:
      return {0.55f, 25};
    case HapticType::Heavy:
      return {1.0f, 40};
  }
  return {0.25f, 15};
}

}  // namespace

SdlHaptics::SdlHaptics() : subsystems_(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) {
  if (!subsystems_.ok())
    return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    HapticPtr haptic(SDL_HapticOpen(i));
    // A device that fails a test closes as its pointer leaves scope, and the search goes on.
    if (haptic && SDL_HapticRumbleSupported(haptic.get()) == SDL_TRUE &&
        SDL_HapticRumbleInit(haptic.get()) == 0)
      haptic_ = std::move(haptic);
  }
  if (haptic_)
    return;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i))
      continue;
    ControllerPtr controller(SDL_GameControllerOpen(i));
    if (controller && SDL_GameControllerHasRumble(controller.get()) == SDL_TRUE)
      controller_ = std::move(controller);
  }
}

SdlHaptics::~SdlHaptics() {
  // The devices close before their subsystem stops.
  haptic_.reset();
  controller_.reset();
}

void SdlHaptics::Play(HapticType type) {
  const Impact impact = ImpactOf(type);
  if (haptic_) {
    SDL_HapticRumblePlay(haptic_.get(), impact.strength, impact.milliseconds);
  } else if (controller_) {
    // Motor levels are 16-bit: 0.55 becomes 36044 and 1.0 becomes 65535.
    const auto level = static_cast<Uint16>(impact.strength * 0xFFFF);
    SDL_GameControllerRumble(controller_.get(), level, level, impact.milliseconds);
  }
}

}  // namespace quenvale
