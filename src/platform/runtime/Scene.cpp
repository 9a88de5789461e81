/*
 * Owns a scene's root objects, finds objects among them by name or path, and switches the whole
 * scene between loaded and unloaded. Lookups try roots in creation order and return the first
 * match.
 */
#include "platform/runtime/Scene.h"

#include "platform/runtime/Engine.h"

namespace quenvale {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  roots_.clear();
}

GameObject& Scene::CreateRoot(std::string name) {
  auto root = std::make_unique<GameObject>(std::move(name));
  root->scene_ = this;
  roots_.push_back(std::move(root));
  GameObject::NoteHierarchyChange();
  return *roots_.back();
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (const auto& root : roots_) {
    if (root->name() == name)
      return root.get();
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  // "Canvas/Shop" looks up root "Canvas", then "Shop" below it; without a slash the root itself is
  // the answer.
  if (!root || slash == std::string_view::npos)
    return root;
  return root->Find(path.substr(slash + 1));
}

GameObject* Scene::FindDeep(std::string_view name) const {
  for (const auto& root : roots_) {
    if (GameObject* found = root->FindDeep(name))
      return found;
  }
  return nullptr;
}

void Scene::SetLoaded(bool loaded) {
  if (loaded_ == loaded)
    return;
  loaded_ = loaded;
  GameObject::NoteHierarchyChange();
  Engine::BusyScope busy(engine_);
  // Reconcile can run component callbacks, and a root created there may reallocate roots_. The
  // copied pointers survive that, and the new root is not visited by this loop.
  std::vector<GameObject*> roots;
  roots.reserve(roots_.size());
  for (auto& root : roots_)
    roots.push_back(root.get());
  for (GameObject* root : roots)
    root->Reconcile(&engine_);
}

}  // namespace quenvale
