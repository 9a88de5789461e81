#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/runtime/Task.h"
#include "platform/runtime/Timers.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Engine;
class GameObject;
class Scene;

// Base of every behaviour attached to a GameObject. The engine calls the lifecycle hooks below on the main
// thread; an exception escaping one of them abandons that call only (the engine logs it and goes on).
//
// Delayed calls and coroutine tasks started through a component belong to it: they end when the component
// is destroyed. Delayed calls still run while its object is inactive in the hierarchy; tasks are stopped
// when the object becomes inactive, and none can be started while it is inactive. Its Trackable token is
// what they, and the UI event system, watch to see it gone.
class Component : public Trackable {
 public:
  ~Component() override;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  // The engine of the scene the object is in; throws std::logic_error outside any scene.
  Engine& engine() const;

  // Copy of this component for a copy of its object (Instantiate). The copy keeps plain settings and
  // drops delayed calls and tasks; references to other objects are re-found in the copy's Awake.
  virtual std::unique_ptr<Component> Clone() const = 0;

  // --- lifecycle, overridden as needed --------------------------------------------------------------
  // Once, when the object first becomes part of an active scene (scene load, or AddComponent/Instantiate
  // into an active scene).
  virtual void Awake() {}
  // Once, before the first Update this component receives.
  virtual void Start() {}
  // Every frame while the object is active in the hierarchy.
  virtual void Update() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}

  // --- delayed calls --------------------------------------------------------------------------------
  // Calls fn after delay seconds of frame time: in the first later frame at or after it (never in the
  // current frame, even for a delay of 0). Runs while the object is inactive; not once it is destroyed.
  TimerHandle Invoke(std::function<void()> fn, float delaySeconds);
  template <class T>
  TimerHandle Invoke(void (T::*method)(), float delaySeconds) {
    T* self = static_cast<T*>(this);
    return Invoke([self, method] { (self->*method)(); }, delaySeconds);
  }
  void CancelInvoke(TimerHandle handle);
  void CancelInvoke();  // every delayed call of this component
  bool IsInvoking(TimerHandle handle) const;

  // --- coroutine tasks ------------------------------------------------------------------------------
  // Runs task up to its first wait now, then resumes it frame by frame. On an object inactive in the
  // hierarchy the task is dropped (with a warning) and the handle is empty.
  TaskHandle StartCoroutine(Task task);
  void StopCoroutine(TaskHandle handle);
  void StopAllCoroutines();
  bool IsRunning(TaskHandle handle) const;

 protected:
  Component() = default;
  // Only Clone() copies a component: the copy has no owner, has not woken or started, and owns no timers
  // or tasks. Derived classes keep their default copy constructors.
  Component(const Component&) : Component() {}

 private:
  friend class GameObject;
  friend class Engine;
  // The engine of the owner's scene, or nullptr outside any scene.
  Engine* FindEngine() const;

  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_ = false;  // OnEnable was called without a matching OnDisable
};

// CRTP helper that implements Clone() by copy-constructing the derived component. A component that must
// stay unique (a scene's one controller, which holds raw pointers into its scene) deletes its copy
// constructor; copying an object that carries it is then a logic error.
template <class Derived>
class ComponentBase : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      throw std::logic_error("a component of this kind cannot be copied");
    }
  }
};

}  // namespace quenvale
