#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"

namespace quenvale {

class Engine;

// A scene: a name, a build index and the root objects it owns, in order. Its objects are active in the
// hierarchy only once the scene is loaded (activated); a scene being built by a load that waits for
// activation holds its objects asleep. Scenes are made and removed by the SceneManager.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Activated: its objects take part in frames.
  bool isLoaded() const { return loaded_; }
  Engine& engine() const { return engine_; }

  GameObject& CreateRoot(std::string name);
  std::size_t rootCount() const { return roots_.size(); }
  GameObject& root(std::size_t index) const { return *roots_.at(index); }
  GameObject* FindRoot(std::string_view name) const;
  // "/"-separated path from a root's name down ("Canvas/Shop/Content"), or nullptr.
  GameObject* Find(std::string_view path) const;
  // Depth-first search through every root for an object of that name, or nullptr.
  GameObject* FindDeep(std::string_view name) const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Engine;
  // Loads or unloads the scene: components wake/enable or disable as their objects' activity changes.
  void SetLoaded(bool loaded);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  bool unloadRequested_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace quenvale
