#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

class Engine;

// A playable setup the front ends can start by name: install registers its scenes with the engine's scene
// manager and loads the first one. Services (stores, device, http client...) are set on the engine before.
struct SceneDefinition {
  std::string name;
  std::function<void(Engine&)> install;
};

// Every setup that can be started, in a fixed order.
const std::vector<SceneDefinition>& BuiltInScenes();
// nullptr for an unknown name.
const SceneDefinition* FindScene(std::string_view name);
// The setup front ends start when none is named: the app as it opens, with the intro.
std::string_view DefaultSceneName();

}  // namespace quenvale
