#pragma once

#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "scene/GameServices.h"

namespace quenvale::bench {

// Readies a fresh headless game at a phone's size, as one whose consent was given on an earlier start:
// its stores opened, the engine's log quiet, the services registered. The scene is the caller's to install.
inline void PrepareHeadlessGame(GameServices& services, Engine& engine) {
  services.secure->Init();
  services.secure->SetInt(keys::Initialized, 1);
  engine.log().SetSilent(true);
  engine.SetScreenSize({1080.0f, 1920.0f});
  services.Register(engine);
}

}  // namespace quenvale::bench
