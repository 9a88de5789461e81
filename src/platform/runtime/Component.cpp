/*
 * Forwards delayed calls and coroutines to the engine's timers and tasks, passing this component
 * as their owner so that they can be ended together. The engine is found through the owning object
 * and its scene. Starting work goes through engine() and throws outside a scene, while cancelling
 * and querying use FindEngine and then do nothing or answer false.
 */
#include "platform/runtime/Component.h"

#include <stdexcept>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace quenvale {

// Timers and tasks hold weak references to the Trackable token; they see the owner gone once it dies.
Component::~Component() = default;

Engine* Component::FindEngine() const {
  // An owner may exist without a scene, so either step can end in null.
  Scene* scene = owner_ ? owner_->scene() : nullptr;
  return scene ? &scene->engine() : nullptr;
}

Engine& Component::engine() const {
  Engine* engine = FindEngine();
  if (!engine)
    throw std::logic_error("component is not in a scene, so it has no engine");
  return *engine;
}

TimerHandle Component::Invoke(std::function<void()> fn, float delaySeconds) {
  return engine().timers().Add(std::move(fn), delaySeconds, *this, Engine::Describe(*this));
}

void Component::CancelInvoke(TimerHandle handle) {
  if (Engine* engine = FindEngine())
    engine->timers().Cancel(handle);
}

void Component::CancelInvoke() {
  if (Engine* engine = FindEngine())
    engine->timers().CancelOwner(*this);
}

bool Component::IsInvoking(TimerHandle handle) const {
  Engine* engine = FindEngine();
  return engine && engine->timers().IsPending(handle);
}

TaskHandle Component::StartCoroutine(Task task) {
  Engine& e = engine();
  // engine() above has already thrown if there is no owner, so owner_ is not null here.
  if (!owner_->activeInHierarchy()) {
    e.log().Warn("coroutine not started: " + Engine::Describe(*this) + " is inactive");
    return {};
  }
  return e.tasks().Start(std::move(task), *this, Engine::Describe(*this));
}

void Component::StopCoroutine(TaskHandle handle) {
  if (Engine* engine = FindEngine())
    engine->tasks().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (Engine* engine = FindEngine())
    engine->tasks().StopOwner(*this);
}

bool Component::IsRunning(TaskHandle handle) const {
  Engine* engine = FindEngine();
  return engine && engine->tasks().IsRunning(handle);
}

}  // namespace quenvale
