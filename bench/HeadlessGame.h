#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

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

// The value below which a share p (0 to 1) of values lie; values must not be empty.
inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace quenvale::bench
