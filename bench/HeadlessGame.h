#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <utility>
#include <vector>

#include <time.h>

#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "scene/GameServices.h"

namespace quenvale::bench {

// A data folder of its own, empty at first, removed with everything in it when this goes.
struct DataFolder {
  explicit DataFolder(std::filesystem::path where) : path(std::move(where)) {
    std::filesystem::remove_all(path);
  }
  ~DataFolder() { std::filesystem::remove_all(path); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  std::filesystem::path path;
};

// Readies a fresh headless game at a phone's size, as one whose consent was given on an earlier start:
// its stores opened, the engine's log quiet, the services registered. The scene is the caller's to install.
inline void PrepareHeadlessGame(GameServices& services, Engine& engine) {
  services.secure->Init();
  services.secure->SetInt(keys::Initialized, 1);
  engine.log().SetSilent(true);
  engine.SetScreenSize({1080.0f, 1920.0f});
  services.Register(engine);
}

// The calling thread's own CPU time in seconds: unlike wall time, without the moments other processes ran.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The value below which a share p (0 to 1) of values lie; values must not be empty.
inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace quenvale::bench
