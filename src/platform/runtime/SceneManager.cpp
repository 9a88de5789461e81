/*
 * Keeps the registry of scene builders and the list of live scenes, and carries out load and
 * unload requests at fixed points in the frame. Replacing loads and unloads are only recorded,
 * then done by ApplyPendingChanges; async loads wait in their own list for ActivateDueScenes. Both
 * paths create scenes through Build and destroy them through RemoveScenes, which also corrects the
 * queued requests that point at a removed scene.
 */
#include "platform/runtime/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Engine.h"

namespace quenvale {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  UnloadAll();
}

// Registering an index again replaces its entry. Loads look the entry up when they build, so a
// request already queued uses the new builder.
void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  auto it = std::find_if(registry_.begin(), registry_.end(),
                         [&](const Entry& e) { return e.buildIndex == buildIndex; });
  if (it != registry_.end()) {
    *it = Entry{buildIndex, std::move(name), std::move(builder)};
  } else {
    registry_.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
  }
}

bool SceneManager::IsRegistered(int buildIndex) const {
  return std::any_of(registry_.begin(), registry_.end(),
                     [&](const Entry& e) { return e.buildIndex == buildIndex; });
}

const SceneManager::Entry& SceneManager::EntryFor(int buildIndex) const {
  auto it = std::find_if(registry_.begin(), registry_.end(),
                         [&](const Entry& e) { return e.buildIndex == buildIndex; });
  if (it == registry_.end())
    throw std::out_of_range("no scene registered at build index " + std::to_string(buildIndex));
  return *it;
}

void SceneManager::LoadScene(int buildIndex) {
  // Called only for its exception, so an unknown index fails at the caller and not later at the
  // safe point. A second LoadScene before that point overwrites the first.
  EntryFor(buildIndex);
  pendingReplace_ = buildIndex;
  engine_.RequestSafePoint();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
  EntryFor(buildIndex);
  auto operation = std::make_shared<AsyncOperation>();
  // The frame number delays the build: a load requested in frame 7 is first considered in frame 8.
  asyncLoads_.push_back(AsyncLoad{operation, buildIndex, additive, engine_.time().frameCount});
  return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
  if (it == scenes_.end())
    throw std::invalid_argument("scene '" + scene.name() + "' is not managed here");
  auto operation = std::make_shared<AsyncOperation>();
  // Queued before the safe point is requested, because outside a frame the unload happens at once
  // and the returned operation is then already done.
  unloads_.push_back(Unload{operation, &scene});
  engine_.RequestSafePoint();
  return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  for (const auto& scene : scenes_) {
    // A scene that is built but still waiting for activation does not match.
    if (scene->buildIndex() == buildIndex && scene->isLoaded())
      return UnloadSceneAsync(*scene);
  }
  return nullptr;
}

Scene& SceneManager::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(engine_, std::move(name), -1));
  Scene& scene = *scenes_.back();
  scene.SetLoaded(true);
  return scene;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (const auto& scene : scenes_) {
    if (scene->buildIndex() == buildIndex)
      return scene.get();
  }
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& scene : scenes_) {
    if (scene->name() == name)
      return scene.get();
  }
  return nullptr;
}

Scene& SceneManager::Build(const Entry& entry) {
  // The entry is copied: a builder may register scenes.
  const Entry copy = entry;
  // The scene joins scenes_ before its builder runs and is not loaded yet. The reference below
  // stays valid if the builder adds scenes, since the vector holds pointers.
  scenes_.push_back(std::make_unique<Scene>(engine_, copy.name, copy.buildIndex));
  Scene& scene = *scenes_.back();
  if (copy.builder) {
    engine_.RunContained([&] { copy.builder(scene, engine_); },
                         [&] { return "builder of scene '" + copy.name + "'"; });
  }
  return scene;
}

void SceneManager::ActivateDueScenes() {
  const std::uint64_t frame = engine_.time().frameCount;
  // Indices: builders and wake-up callbacks may start more loads (those wait for a later frame).
  for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
    // An empty operation marks an entry that is finished or dropped; it stays in place until the
    // loop ends so that the indices hold.
    if (!asyncLoads_[i].operation || asyncLoads_[i].requestedFrame >= frame)
      continue;
    if (!asyncLoads_[i].scene) {
      Scene& built = Build(EntryFor(asyncLoads_[i].buildIndex));
      asyncLoads_[i].scene = &built;
      asyncLoads_[i].operation->progress = 0.9f;
    }
    // A load held back here keeps its built scene and progress 0.9, and is checked again on each
    // call.
    if (!asyncLoads_[i].operation->allowSceneActivation)
      continue;
    Scene* scene = asyncLoads_[i].scene;
    if (!asyncLoads_[i].additive) {
      // Only loaded scenes are replaced; others still waiting for activation stay.
      RemoveScenes([scene](const Scene& s) { return &s != scene && s.isLoaded(); });
    }
    // Taken out before SetLoaded, whose callbacks may start loads and reallocate asyncLoads_. This
    // also marks the entry as finished.
    std::shared_ptr<AsyncOperation> operation = std::move(asyncLoads_[i].operation);
    scene->SetLoaded(true);
    operation->progress = 1.0f;
    operation->isDone = true;
  }
  std::erase_if(asyncLoads_, [](const AsyncLoad& load) { return !load.operation; });
}

bool SceneManager::HasPendingChanges() const {
  return pendingReplace_.has_value() || !unloads_.empty();
}

void SceneManager::ApplyPendingChanges() {
  if (pendingReplace_) {
    const int buildIndex = *pendingReplace_;
    // Reset before building, so that a LoadScene called by the old scene's callbacks or the new
    // builder is kept as a fresh request.
    pendingReplace_.reset();
    RemoveScenes([](const Scene& s) { return s.isLoaded(); });
    Build(EntryFor(buildIndex)).SetLoaded(true);
  }
  std::vector<Unload> unloads;
  // Requests made by callbacks during this pass land in the emptied unloads_ and wait for the next
  // one.
  unloads.swap(unloads_);
  for (Unload& unload : unloads) {
    if (unload.scene) {
      // Copied because the loop below also clears unload.scene itself.
      Scene* target = unload.scene;
      // A scene asked to unload more than once goes once; the other requests just complete.
      for (Unload& other : unloads) {
        if (other.scene == target)
          other.scene = nullptr;
      }
      RemoveScenes([target](const Scene& s) { return &s == target; });
    }
    unload.operation->progress = 1.0f;
    unload.operation->isDone = true;
  }
}

void SceneManager::RemoveScenes(const std::function<bool(const Scene&)>& which) {
  // Victims are chosen before any is disabled, since disabling makes isLoaded() false and a test
  // based on it would stop matching.
  std::vector<Scene*> victims;
  for (const auto& scene : scenes_) {
    if (which(*scene))
      victims.push_back(scene.get());
  }
  if (victims.empty())
    return;
  // Disable first: OnDisable may still look at other objects of the scene.
  for (Scene* scene : victims)
    scene->SetLoaded(false);
  auto isVictim = [&](const Scene* s) {
    return std::find(victims.begin(), victims.end(), s) != victims.end();
  };
  for (Unload& unload : unloads_) {
    if (isVictim(unload.scene))
      unload.scene = nullptr;  // already gone: the unload just completes
  }
  for (AsyncLoad& load : asyncLoads_) {
    // Without its operation the entry is skipped and later erased by ActivateDueScenes, so its
    // dangling scene pointer is not used.
    if (load.scene && isVictim(load.scene))
      load.operation.reset();
  }
  // Ownership moves out first and the scenes die in clear(), so scenes_ no longer lists them while
  // their objects are being destroyed.
  std::vector<std::unique_ptr<Scene>> removed;
  std::erase_if(scenes_, [&](std::unique_ptr<Scene>& s) {
    if (!isVictim(s.get()))
      return false;
    removed.push_back(std::move(s));
    return true;
  });
  removed.clear();
}

void SceneManager::UnloadAll() {
  pendingReplace_.reset();
  RemoveScenes([](const Scene&) { return true; });
  // Cleared after the removal, which drops requests that callbacks queued while the scenes were
  // being disabled.
  asyncLoads_.clear();
  unloads_.clear();
}

}  // namespace quenvale
