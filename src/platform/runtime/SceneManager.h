#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Scene.h"

namespace quenvale {

class Engine;

// Progress of a scene load or unload started with LoadSceneAsync / UnloadSceneAsync.
struct AsyncOperation {
  float progress = 0.0f;  // 0.9 once the scene is built and waits for activation, 1 when done
  bool isDone = false;
  bool allowSceneActivation = true;  // while false, a built scene waits at 0.9
};

// Scenes by build index, and their loading.
//
// LoadScene replaces every scene at the end of the frame: old scenes' components get OnDisable and are
// destroyed, then the new scene is built and activated (Awake, then OnEnable, per component of each active
// object; Start comes before the first Update, in the next frame). LoadSceneAsync builds the scene in the
// next frame and activates it in the frame's scene-activation step once allowSceneActivation is set
// (replacing the other scenes then unless additive). Called outside a frame, LoadScene and unloads take
// effect at once.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&, Engine&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(int buildIndex, std::string name, Builder builder);
  bool IsRegistered(int buildIndex) const;

  // Throw std::out_of_range for an unregistered build index.
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = false);
  // Unloads at the next safe point; the operation is done once the scene is gone.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
  // The same for the loaded scene of that build index; nullptr when none is loaded.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  // An empty scene, loaded at once, for tools and tests that build objects by hand.
  Scene& CreateScene(std::string name);

  // Every scene, loaded or built and waiting for activation, in load order.
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  Scene* GetSceneByName(std::string_view name) const;

  // --- engine steps -----------------------------------------------------------------------------------
  // Builds due async loads and activates those allowed to.
  void ActivateDueScenes();
  bool HasPendingChanges() const;
  // Replacing loads and unloads (called at a safe point).
  void ApplyPendingChanges();
  // Every scene disabled and destroyed at once (engine shutdown).
  void UnloadAll();

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    Builder builder;
  };
  struct AsyncLoad {
    std::shared_ptr<AsyncOperation> operation;
    int buildIndex;
    bool additive;
    std::uint64_t requestedFrame;
    Scene* scene = nullptr;  // once built
  };
  struct Unload {
    std::shared_ptr<AsyncOperation> operation;
    Scene* scene;
  };
  const Entry& EntryFor(int buildIndex) const;
  Scene& Build(const Entry& entry);
  // Disables and destroys the scenes that match; pending loads into them are dropped.
  void RemoveScenes(const std::function<bool(const Scene&)>& which);

  Engine& engine_;
  std::vector<Entry> registry_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::optional<int> pendingReplace_;
  std::vector<AsyncLoad> asyncLoads_;
  std::vector<Unload> unloads_;
};

}  // namespace quenvale
