#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

// A pool of copies of one template object, each carrying a component T. The copies are made as children of
// the pool's own object, ahead of time (StartSize of them when the pool loads) and, while willGrow allows,
// one more whenever every copy is busy. Copies are never destroyed: they live as long as the pool's scene
// and become free again by their own doing. The base pool calls a copy free while its object is inactive;
// a concrete pool may test something else.
//
// A pool owns its copies through the scene and cannot itself be copied.
template <class T>
class SimplePool : public Component {
 public:
  SimplePool() = default;
  SimplePool(const SimplePool&) = delete;
  SimplePool& operator=(const SimplePool&) = delete;

  std::unique_ptr<Component> Clone() const override {
    throw std::logic_error("an object pool cannot be copied: it owns the copies it made");
  }

  // Set by the scene before the pool loads.
  GameObject* Template = nullptr;  // copied for every pooled object; must carry a T
  int StartSize = 0;
  bool willGrow = false;

  // Copies created so far, at load and on demand.
  int currentPoolSize = 0;
  // The T of every copy, in creation order; copies handed out stay in the list.
  std::vector<T*> pooledObjects;

  // The load step: the first StartSize copies. Throws std::logic_error when the template lacks its T, or
  // when StartSize asks for more copies than the pool will create.
  void Awake() override {
    mNode = &gameObject();
    pooledObjects.reserve(static_cast<std::size_t>(std::max(0, StartSize)));
    for (int i = 0; i < StartSize; ++i) {
      GameObject* copy = CreateNewObject();
      if (!copy)
        throw std::logic_error("a pool's start size exceeds what it may create");
      pooledObjects.push_back(ComponentOf(*copy));
    }
  }

  // A free pooled object, a new one when none is free and the pool may grow, or nullptr.
  virtual T* GetNextObject() {
    for (T* pooled : pooledObjects) {
      if (IsFree(*pooled))
        return pooled;
    }
    if (!willGrow)
      return nullptr;
    GameObject* copy = CreateNewObject();
    if (!copy)
      return nullptr;
    T* pooled = ComponentOf(*copy);
    pooledObjects.push_back(pooled);
    return pooled;
  }

  // Pooled objects handed out and not yet free again.
  int BusyCount() const {
    return static_cast<int>(std::count_if(pooledObjects.begin(), pooledObjects.end(),
                                          [this](const T* p) { return !IsFree(*p); }));
  }

  // One more copy of the template under the pool's object, in the template's own active state; nullptr
  // without a template. Only the load step and GetNextObject call it.
  virtual GameObject* CreateNewObject() {
    if (!Template || !mNode)
      return nullptr;
    ++currentPoolSize;
    return &GameObject::Instantiate(*Template, *mNode);
  }

 protected:
  // The free test of GetNextObject.
  virtual bool IsFree(const T& pooled) const { return !pooled.gameObject().activeSelf(); }

 private:
  static T* ComponentOf(const GameObject& copy) {
    T* pooled = copy.GetComponent<T>();
    if (!pooled)
      throw std::logic_error("a pooled object lacks the pool's component: " + copy.name());
    return pooled;
  }

  GameObject* mNode = nullptr;  // the pool's own object, the parent of every copy
};

}  // namespace quenvale
